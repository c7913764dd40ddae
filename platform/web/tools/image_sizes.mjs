// Writes the page's images.json for the SVGs in a folder:
//   {"sizes": {"<file name without .svg>": [width, height], ...}}
// Each image's size in design units is its viewBox's; a screen's pictures
// are fetched when it draws them. With FIRST (one a line: the pictures the
// first screen draws) and FRAME (that screen's draw list and the design
// size, which first_screen.mjs writes) it also writes FIRST_OUT, which the
// page carries inside itself so that its first paint waits for no file of
// its own:
//   {"sizes": {...of the first screen's pictures},
//    "sprite": "<one SVG holding them all, one under the other>",
//    "places": {"<file name>": <its top in the sprite>, ...},
//    "frame": "<the first frame's draw list, as the core gives it>",
//    "design": {"width": ..., "height": ...},
//    "fonts": [<the core's font roles>], "placeholder": {<its placeholder>}}
// One SVG, not one a picture: a browser makes a whole document of each SVG
// it decodes, and on a phone the first screen's seven cost more than the
// rest of its first paint.
//   node image_sizes.mjs FOLDER OUT [FIRST FRAME FIRST_OUT]
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [folder, out, firstList, frameFile, firstOut] = process.argv.slice(2);
if (firstList && !(frameFile && firstOut)) {
  console.error('usage: node image_sizes.mjs FOLDER OUT [FIRST FRAME FIRST_OUT]');
  process.exit(2);
}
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
writeFileSync(out, JSON.stringify({ sizes }) + '\n');
// A picture as a part of the sprite: its root placed at y, its ids (and
// what refers to them) made its own. Our pictures refer to their ids only
// through url(#…) and href; one that styles or scripts them would need more.
function spritePart(name, text, index, y) {
  if (/<(style|script)\b/i.test(text)) {
    console.error(`image_sizes: ${name} has a <style> or <script>, which the first screen's sprite cannot take`);
    process.exit(1);
  }
  const [w, h] = sizes[name];
  const prefix = `p${index}-`;
  let body = text.replace(/<\?xml[^>]*\?>/g, '').replace(/<!--[\s\S]*?-->/g, '').trim();
  body = body.replace(/\bid="([^"]+)"/g, (m, id) => `id="${prefix}${id}"`)
    .replace(/url\(#([^)]+)\)/g, (m, id) => `url(#${prefix}${id})`)
    .replace(/\b((?:xlink:)?href)="#([^"]+)"/g, (m, attribute, id) => `${attribute}="#${prefix}${id}"`);
  const root = body.match(/^<svg\b[^>]*>/);
  const box = root[0].match(/viewBox\s*=\s*["'][^"']*["']/)[0];
  return `<svg x="0" y="${y}" width="${w}" height="${h}" ${box}>` + body.slice(root[0].length);
}

if (firstList) {
  const firstSizes = {};
  const places = {};
  const parts = [];
  let height = 0;
  let width = 0;
  for (const name of readFileSync(firstList, 'utf8').split('\n').filter(Boolean)) {
    if (!(name in texts)) {
      console.error(`image_sizes: the first screen draws ${name}, which has no picture; drawn as a placeholder`);
      continue;
    }
    firstSizes[name] = sizes[name];
    places[name] = height;
    parts.push(spritePart(name, texts[name], parts.length, height));
    width = Math.max(width, Math.ceil(sizes[name][0]));
    // A gap, so that no picture's edge takes in its neighbour's.
    height += Math.ceil(sizes[name][1]) + 4;
  }
  const sprite = `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ` +
    `width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">${parts.join('')}</svg>`;
  const { frame, design, reading, texts: pageTexts, fonts, placeholder, languages } = JSON.parse(readFileSync(frameFile, 'utf8'));
  writeFileSync(firstOut, JSON.stringify({ sizes: firstSizes, sprite, places, frame, design, reading, texts: pageTexts, fonts, placeholder, languages }) + '\n');
}
