// Runs the page's core in Node as a first visit would (nothing stored yet),
// one frame, and writes the pictures that frame draws, one a line: the page
// carries those inside images.json, so that its first paint waits for no
// picture of its own. It also writes the texts the first paint draws (the
// frame's texts, the words the page puts on its pictures, the app bar's
// labels) as a JSON list: the fonts' first parts hold just their characters.
//   node first_screen.mjs CORE_CJS STORE_JS PAGE_JS OUT_PICTURES OUT_TEXTS
//   (PAGE_JS: pelmora.js, whose LABELS give the pictures' words; acorn is
//   found through NODE_PATH)
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const [coreFile, storeFile, pageFile, out, textsOut] = process.argv.slice(2);
const require = createRequire(import.meta.url);

// The words the page draws on each picture: the LABELS object of pelmora.js.
function pictureWords() {
  const acorn = require('acorn');
  const walk = require('acorn-walk');
  let labels = null;
  walk.simple(acorn.parse(readFileSync(pageFile, 'utf8'), { ecmaVersion: 'latest' }), {
    VariableDeclarator(node) {
      if (node.id.type !== 'Identifier' || node.id.name !== 'LABELS') return;
      if (!node.init || node.init.type !== 'ObjectExpression') throw new Error(`${pageFile}: LABELS is not an object`);
      labels = {};
      for (const property of node.init.properties) {
        const key = property.key && (property.key.type === 'Identifier' ? property.key.name : property.key.value);
        if (property.type !== 'Property' || property.computed || property.value.type !== 'Literal' ||
            typeof property.value.value !== 'string') {
          throw new Error(`${pageFile}: LABELS holds something other than a word for each picture (${key})`);
        }
        labels[key] = property.value.value;
      }
    },
  });
  if (!labels) throw new Error(`${pageFile}: no LABELS`);
  return labels;
}

class EmptyStorage {
  constructor() {
    this.items = new Map();
  }
  getItem(key) {
    return this.items.has(key) ? this.items.get(key) : null;
  }
  setItem(key, value) {
    this.items.set(key, String(value));
  }
  removeItem(key) {
    this.items.delete(key);
  }
}

await import(pathToFileURL(storeFile).href);
let drawList = null;
// The page's services as a first visit meets them, before any answer.
const services = {
  store: globalThis.pelmoraMakeStore(new EmptyStorage()),
  social: { init() {}, status: () => 'IDLE', requestLogin() {}, post: () => true },
  ads: { init() {}, addBanner() {}, loadInterstitial() {}, ready: () => false, showInterstitial() {} },
  click() {},
  now: () => 46000, // a day in 2025 as a date-time number
  ask() {},
  message() {},
  debugLog() {},
  openLink() {},
  keepAwake() {},
  schedule() {},
  random: () => 0,
  isIos: () => false,
  setFullVersionLink() {},
  frameDone(list) {
    drawList = list;
  },
};
// A service this runner does not know stops the build with its name.
const strict = (object, path) => new Proxy(object, {
  get(target, name) {
    if (typeof name === 'symbol' || name === 'then') return target[name];
    if (!(name in target)) {
      throw new Error(`the core asked for pelmoraWeb.${path}${String(name)}, which first_screen.mjs does not answer`);
    }
    const value = target[name];
    return value && typeof value === 'object' && !Array.isArray(value) && name !== 'store'
      ? strict(value, `${path}${name}.`) : value;
  },
});
globalThis.pelmoraWeb = strict(services, '');

try {
  const words = pictureWords();
  const core = await require(coreFile)();
  core._pelmora_start();
  core._pelmora_frame();
  if (drawList === null) throw new Error('the first frame drew nothing');
  const ops = JSON.parse(drawList);
  const pictures = [...new Set(ops.filter((op) => op.op === 'image')
    .map((op) => (op.frames > 1 ? `${op.name}_${op.frame}` : op.name)))];
  writeFileSync(out, pictures.join('\n') + '\n');
  const state = JSON.parse(core.UTF8ToString(core._pelmora_state()));
  const texts = [...ops.filter((op) => op.op === 'text').map((op) => op.text),
    ...ops.filter((op) => op.op === 'image' && words[op.name]).map((op) => words[op.name]),
    ...state.appbar.map((button) => button.label)];
  writeFileSync(textsOut, JSON.stringify([...new Set(texts)], null, 1) + '\n');
} catch (e) {
  console.error(`first_screen: ${e.message}`);
  process.exit(1);
}
