// Writes the built index.html with the page's style sheet, its own scripts
// and the core's loader inside it: the first paint then waits on no request
// for them, and the requests it does wait on (the core's WebAssembly, the
// faces, images.json) go out side by side without queueing for the
// browser's few connections to a host. The faces' unicode-ranges come from
// the font cutter's report.
//   node inline_page.mjs SHELL_DIR CORE_LOADER_JS FONT_REPORT OUT_HTML
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [shell, loader, reportFile, out] = process.argv.slice(2);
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
const css = read('pelmora.css').replace(/APP_CHARACTERS|MARGIN_CHARACTERS/g,
  (name) => (name === 'APP_CHARACTERS' ? report.range : report.margin_range));
replaceOnce('<link rel="stylesheet" href="pelmora.css">', `<style>\n${css.replace(/<\/style/gi, '<\\/style')}\n</style>`);
const inlineScript = (text) => `<script>\n${text.trimEnd().replace(/<\/script/gi, '<\\/script')}\n</script>`;
for (const script of ['store.js', 'pelmora.js']) {
  replaceOnce(`<script src="${script}"></script>`, inlineScript(read(script)));
}
replaceOnce('<script src="pelmora-core.js"></script>', inlineScript(readFileSync(loader, 'utf8')));
writeFileSync(out, html);
