// Writes {"<file name without .svg>": [width, height], ...} for the SVGs in a
// folder to OUT (or prints it): each image's size in design units is its
// viewBox's.
//   node image_sizes.mjs FOLDER [OUT]
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [folder, out] = process.argv.slice(2);
const sizes = {};
for (const file of readdirSync(folder).filter((f) => f.endsWith('.svg')).sort()) {
  const text = readFileSync(join(folder, file), 'utf8');
  const root = text.match(/<svg\b[^>]*>/s);
  const box = root && root[0].match(/viewBox\s*=\s*["']\s*([-\d.eE]+)[\s,]+([-\d.eE]+)[\s,]+([-\d.eE]+)[\s,]+([-\d.eE]+)\s*["']/);
  if (!box) {
    console.error(`image_sizes: ${file} has no viewBox; drawn as a placeholder`);
    continue;
  }
  sizes[file.slice(0, -4)] = [Number(box[3]), Number(box[4])];
}
const text = JSON.stringify(sizes) + '\n';
if (out) writeFileSync(out, text);
else process.stdout.write(text);
