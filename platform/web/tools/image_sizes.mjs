// Writes the page's images.json for the SVGs in a folder:
//   {"sizes": {"<file name without .svg>": [width, height], ...},
//    "inline": {"<file name>": "<the SVG's text>", ...}}
// Each image's size in design units is its viewBox's. The pictures named in
// FIRST (one a line: those the first screen draws) travel inside the file,
// so the first paint waits for no picture of its own; the others are
// fetched when a screen draws them.
//   node image_sizes.mjs FOLDER OUT [FIRST]
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [folder, out, firstList] = process.argv.slice(2);
const sizes = {};
const texts = {};
for (const file of readdirSync(folder).filter((f) => f.endsWith('.svg')).sort()) {
  const text = readFileSync(join(folder, file), 'utf8');
  const root = text.match(/<svg\b[^>]*>/s);
  const box = root && root[0].match(/viewBox\s*=\s*["']\s*([-\d.eE]+)[\s,]+([-\d.eE]+)[\s,]+([-\d.eE]+)[\s,]+([-\d.eE]+)\s*["']/);
  if (!box) {
    console.error(`image_sizes: ${file} has no viewBox; drawn as a placeholder`);
    continue;
  }
  sizes[file.slice(0, -4)] = [Number(box[3]), Number(box[4])];
  texts[file.slice(0, -4)] = text;
}
const inline = {};
const first = firstList ? readFileSync(firstList, 'utf8').split('\n').filter(Boolean) : [];
for (const name of first) {
  if (name in texts) inline[name] = texts[name];
  else console.error(`image_sizes: the first screen draws ${name}, which has no picture; drawn as a placeholder`);
}
writeFileSync(out, JSON.stringify({ sizes, inline }) + '\n');
