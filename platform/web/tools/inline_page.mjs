// Writes the built index.html with the page's style sheet and its own
// scripts inside it: the first paint then waits on no request for them, and
// the requests it does wait on (the core, the faces, images.json) go out side
// by side without queueing for the browser's few connections to a host.
//   node inline_page.mjs SHELL_DIR OUT_HTML
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [shell, out] = process.argv.slice(2);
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

replaceOnce('<link rel="stylesheet" href="pelmora.css">', `<style>\n${read('pelmora.css').replace(/<\/style/gi, '<\\/style')}\n</style>`);
for (const script of ['store.js', 'pelmora.js']) {
  replaceOnce(`<script src="${script}"></script>`, `<script>\n${read(script).replace(/<\/script/gi, '<\\/script')}\n</script>`);
}
writeFileSync(out, html);
