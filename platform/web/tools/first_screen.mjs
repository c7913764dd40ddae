// Runs the page's core in Node as a first visit would (nothing stored yet),
// one frame, and writes the pictures that frame draws, one a line: the page
// carries those inside images.json, so that its first paint waits for no
// picture of its own. It also writes the texts the first paint draws (the
// frame's texts, its buttons' labels, the app bar's labels) and the page's
// own texts as a JSON list:
// the fonts' first parts hold just their characters. And it writes that
// frame's draw list as the core gave it, with the core's design size:
//   {"frame": "<the draw list>", "design": {"width": ..., "height": ...},
//    "reading": {...}, "texts": {"loading": ..., ...}, "fonts": [...], "placeholder": {...},
//    "languages": [...]}
// The page paints it while the core is still on its way, and the core's
// own first frame, drawn from the same start, then leaves the canvas as it
// is. Beside it go the frame's reading order as the core gives it, the
// texts of the page's own elements (pelmora_texts: the loading line and the
// one for a core that cannot start show before the core runs), and the font
// roles' faces and the placeholder, for the same paint, and the languages
// besides English, for which the page holds that English paint back.
//   node first_screen.mjs CORE_CJS STORE_JS OUT_PICTURES OUT_TEXTS OUT_FRAME
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const [coreFile, storeFile, out, textsOut, frameOut] = process.argv.slice(2);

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

const { makeStore } = await import(pathToFileURL(storeFile).href);
let drawList = null;
let reading = null;
// The page's services as a first visit meets them, before any answer.
const services = {
  store: makeStore(new EmptyStorage()),
  social: { keptLogin: () => null, keepLogin() {}, post: () => true },
  adUnits() {},
  play() {},
  announce() {},
  now: () => 46000, // a day in 2025 as a date-time number
  debugLog() {},
  openLink() {},
  keepAwake() {},
  schedule() {},
  random: () => 0,
  isIos: () => false,
  frameDone(list, focus, room, overlays, order) {
    drawList = list;
    reading = JSON.parse(order);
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
  const core = await createRequire(import.meta.url)(coreFile)();
  core._pelmora_start();
  core._pelmora_frames(1);
  if (drawList === null) throw new Error('the first frame drew nothing');
  const ops = JSON.parse(drawList);
  const pictures = [...new Set(ops.filter((op) => op.op === 'image')
    .map((op) => (op.frames > 1 ? `${op.image}_${op.frame}` : op.image)))];
  writeFileSync(out, pictures.join('\n') + '\n');
  const state = JSON.parse(core.UTF8ToString(core._pelmora_state()));
  const pageTexts = JSON.parse(core.UTF8ToString(core._pelmora_texts()));
  // The page's own texts (the loading line shows from its first moment, the
  // others once the core runs) are carried by the first parts as well.
  const texts = [...ops.filter((op) => op.op === 'text').map((op) => op.text),
    ...ops.filter((op) => op.op === 'image' && op.label).map((op) => op.label),
    ...state.appbar.map((button) => button.label),
    ...Object.entries(pageTexts).filter(([role]) => role !== 'start_failed').map(([, text]) => text)];
  writeFileSync(textsOut, JSON.stringify([...new Set(texts)], null, 1) + '\n');
  const constants = JSON.parse(core.UTF8ToString(core._pelmora_constants()));
  const design = { width: constants.design_width, height: constants.design_height };
  if (!(design.width > 0 && design.height > 0)) throw new Error(`the core gives no design size (${JSON.stringify(design)})`);
  // The faces of the font roles and the placeholder, which the first paint
  // draws in before the core is there to say.
  const { fonts, placeholder, languages } = constants;
  if (!Array.isArray(fonts) || !fonts.length || !placeholder) throw new Error('the core gives no font roles');
  writeFileSync(frameOut, JSON.stringify({ frame: drawList, design, reading, texts: pageTexts, fonts, placeholder, languages }) + '\n');
} catch (e) {
  console.error(`first_screen: ${e.message}`);
  process.exit(1);
}
