// Writes the built index.html with the page's style sheet, its script and
// its first screen (the pictures, draw list and design size that
// image_sizes.mjs writes) inside it: the first paint then waits on no
// request but the faces'. The faces' unicode-ranges come from the font
// cutter's report. The core's loader, which only the core needs, is written
// beside it. The build hands over the style sheet minified and the script
// as one bundle of the page's modules (both by esbuild); the script and the
// loader are minified here with Debian's terser (found through NODE_PATH),
// whose output is smaller than esbuild's (brotli'd, 4 % for the script and
// 17 % for the loader), and the page's own comments are left out: a first
// visit on a phone's network waits for every byte of this file before it
// asks for anything else.
//   node inline_page.mjs SHELL_DIR STYLE_CSS SCRIPT_JS CORE_LOADER_JS FONT_REPORT FIRST_SCREEN_JSON OUT_HTML OUT_LOADER
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

let terser;
try {
  terser = createRequire(import.meta.url)('terser');
} catch (e) {
  console.error('inline_page: terser not found (apt-get install node-terser; NODE_PATH=/usr/share/nodejs)');
  process.exit(1);
}

const [shell, styleFile, scriptFile, loader, reportFile, firstScreenFile, out, loaderOut] = process.argv.slice(2);
if (!loaderOut) {
  console.error('usage: node inline_page.mjs SHELL_DIR STYLE_CSS SCRIPT_JS CORE_LOADER_JS FONT_REPORT FIRST_SCREEN_JSON OUT_HTML OUT_LOADER');
  process.exit(2);
}
const report = JSON.parse(readFileSync(reportFile, 'utf8'));
// The page's comments are for its readers; none is a conditional comment.
let html = readFileSync(join(shell, 'index.html'), 'utf8').replace(/<!--[\s\S]*?-->\n?/g, '');

function replaceOnce(tag, replacement) {
  const at = html.indexOf(tag);
  if (at < 0 || html.indexOf(tag, at + 1) >= 0) {
    console.error(`inline_page: index.html should hold ${tag} once`);
    process.exit(1);
  }
  html = html.slice(0, at) + replacement + html.slice(at + tag.length);
}

// Each part of a face is used for exactly the characters it holds.
const ranges = {
  FIRST_CHARACTERS: report.first_range,
  LATER_CHARACTERS: report.later_range,
  MARGIN_CHARACTERS: report.margin_range,
};
const css = readFileSync(styleFile, 'utf8').trimEnd().replace(/\b(FIRST|LATER|MARGIN)_CHARACTERS\b/g, (name) => ranges[name]);
replaceOnce('<link rel="stylesheet" href="pelmora.css">', `<style>\n${css.replace(/<\/style/gi, '<\\/style')}\n</style>`);
// Names inside the script's own scope are shortened; the globals the page
// shares with the core's loader (pelmoraWeb, createPelmoraCore) stay.
async function minified(name, text) {
  try {
    const result = await terser.minify(text, { compress: { passes: 2 }, mangle: true });
    return result.code;
  } catch (e) {
    console.error(`inline_page: ${name}: ${e.message}${e.line ? ` (line ${e.line})` : ''}`);
    process.exit(1);
  }
}
const inlineScript = (text) => `<script>${text.trimEnd().replace(/<\/script/gi, '<\\/script')}</script>`;
replaceOnce('<script src="pelmora.js"></script>', inlineScript(await minified('the page\'s script', readFileSync(scriptFile, 'utf8'))));
// Every '<' of the JSON is written as its escape, so that no text of it
// can end the element it stands in.
const first = JSON.parse(readFileSync(firstScreenFile, 'utf8'));
const firstScreen = JSON.stringify(first).replace(/</g, '\\u003c');
// The loading line shows before any script runs; it is the core's text too.
const escaped = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;');
replaceOnce('<p id="loading" role="status"></p>', `<p id="loading" role="status">${escaped(first.texts.loading)}</p>`);
replaceOnce('<script id="first-screen" type="application/json">{}</script>',
  `<script id="first-screen" type="application/json">${firstScreen}</script>`);
writeFileSync(out, html);
writeFileSync(loaderOut, (await minified('the core\'s loader', readFileSync(loader, 'utf8'))) + '\n');
