// Writes the built index.html with the page's style sheet, its own scripts
// and its first screen (the pictures and draw list that image_sizes.mjs
// writes) inside it: the first paint then waits on no request but the
// faces'. The faces' unicode-ranges come from the font cutter's report. The
// core's loader, which only the core needs, is written beside it. The
// scripts are minified (Debian's terser, found through NODE_PATH): a first
// visit on a phone's network waits for every byte of this file before it
// asks for anything else.
//   node inline_page.mjs SHELL_DIR CORE_LOADER_JS FONT_REPORT FIRST_SCREEN_JSON OUT_HTML OUT_LOADER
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

const [shell, loader, reportFile, firstScreenFile, out, loaderOut] = process.argv.slice(2);
if (!loaderOut) {
  console.error('usage: node inline_page.mjs SHELL_DIR CORE_LOADER_JS FONT_REPORT FIRST_SCREEN_JSON OUT_HTML OUT_LOADER');
  process.exit(2);
}
const report = JSON.parse(readFileSync(reportFile, 'utf8'));
let html = readFileSync(join(shell, 'index.html'), 'utf8');
const read = (file) => readFileSync(join(shell, file), 'utf8').trimEnd();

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
const css = read('pelmora.css').replace(/\b(FIRST|LATER|MARGIN)_CHARACTERS\b/g, (name) => ranges[name]);
replaceOnce('<link rel="stylesheet" href="pelmora.css">', `<style>\n${css.replace(/<\/style/gi, '<\\/style')}\n</style>`);
// Names inside each script's own scope are shortened; the globals the
// scripts share (pelmoraWeb, createPelmoraCore, pelmoraMakeStore) stay.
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
for (const script of ['store.js', 'pelmora.js']) {
  replaceOnce(`<script src="${script}"></script>`, inlineScript(await minified(script, read(script))));
}
// Every '<' of the JSON is written as its escape, so that no text of it
// can end the element it stands in.
const firstScreen = JSON.stringify(JSON.parse(readFileSync(firstScreenFile, 'utf8'))).replace(/</g, '\\u003c');
replaceOnce('<script id="first-screen" type="application/json">{}</script>',
  `<script id="first-screen" type="application/json">${firstScreen}</script>`);
writeFileSync(out, html);
writeFileSync(loaderOut, (await minified('the core\'s loader', readFileSync(loader, 'utf8'))) + '\n');
