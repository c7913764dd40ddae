// Painting: the latest frame's draw list (the core's, or the first screen
// the build put in the page) drawn on the canvas in an animation frame, and
// only when it differs from the one painted; then only the area of the ops
// that changed (the main menu's turning icon, a countdown's digits), as the
// window draws. A text waits for its face, so
// that it is never painted in a fallback; each picture is drawn once at the
// canvas's scale and kept. Once painted, the screen view follows (whenShown).
import { coreRunning } from './core.js';
import { $ } from './dom.js';
import { imageFile, pictureOf, requestImage, sizeOf, whenPictureArrives } from './pictures.js';
import { canvasScale, designSize, whenLaidOut } from './stage.js';
import { paletteOf, tone } from './theme.js';

const FONT = 'PelmoraSans';
const CONDENSED_FONT = 'PelmoraSansCondensed';
const LINE_HEIGHT = 1.2;

// The core's font roles (frame/fonts.hpp): each role's size and its face
// as the canvas names it; and the placeholder a missing picture is drawn
// as. The build puts them in the page beside the first screen.
let fontSizes = [];
let fontRoles = [];
let fontFaces = [];
let bodyRole = 0;
let placeholder = { width: 0, height: 0, longest_label: 0, font: 0, long_font: 0 };

export function useFonts(fonts, box) {
  if (!Array.isArray(fonts) || !box) return;
  fontSizes = fonts.map((face) => face.size);
  fontRoles = fonts.map((face) => face.role);
  fontFaces = fonts.map((face) => (face.bold ? 'bold ' : '') + face.size + 'px ' + (face.condensed ? CONDENSED_FONT : FONT));
  bodyRole = Math.max(0, fonts.findIndex((face) => face.role === 'body'));
  placeholder = box;
}

// A role the page has no face for is drawn as body text, as the core says.
const roleOf = (role) => (role in fontFaces ? role : bodyRole);
const faceOf = (role) => fontFaces[roleOf(role)];
// The screen view measures a text at its size in the regular face.
const plainFaceOf = (role) => fontSizes[roleOf(role)] + 'px ' + FONT;
const placeholderSize = () => [placeholder.width, placeholder.height];
const placeholderFontOf = (text) => (text.length <= placeholder.longest_label ? placeholder.font : placeholder.long_font);

const canvas = $('screen');
const context = canvas.getContext('2d');
let lastDrawList = '[]';
let lastFocus = '{"screen":0,"focus":null,"back":null,"buttons":[]}';
let lastReading = '{"screen":0,"items":[]}';
let painted = '';
let viewed = '';
let firstPaint = null;
let firstPaintAt = null;
let shown = () => {};

// The faces the first paint draws in, loaded before it: body text and the
// two labels'.
export const firstFaces = () => fontFaces.filter((face, role) => ['body', 'label', 'small_label']
  .includes(fontRoles[role]));

// The frame to show next, as the core sent it: its draw list, its focus and
// its reading order (frame/draw_list_json.hpp, app/app_state_json.hpp), all JSON.
export function showFrame(list, focus, reading) {
  lastDrawList = list;
  if (focus !== undefined) lastFocus = focus;
  if (reading !== undefined) lastReading = reading;
}

export const frameText = () => lastDrawList;
export const frameFocus = () => JSON.parse(lastFocus);
export const frameReading = () => JSON.parse(lastReading);
const viewKey = () => lastFocus + lastReading;
export const isPainted = () => painted === lastDrawList;
export const firstPainted = () => firstPaint;
// The moment of the first paint (performance.now()), or null before it.
export const firstPaintMoment = () => firstPaintAt;

// The canvas is painted again at the next paint, whatever it shows.
export function repaint() {
  painted = '';
}

// Called after each paint with the draw list's ops, the focus and the reading order.
export function whenShown(callback) {
  shown = callback;
}

whenPictureArrives(repaint);
whenLaidOut((anew) => {
  if (anew) painted = '';
  if (coreRunning() || lastDrawList !== '[]') askPaint();
});

// Only the lines on the screen are drawn; the core has already cut each
// to what could stand across it.
function drawLines(op) {
  const size = fontSizes[roleOf(op.font)];
  context.font = faceOf(op.font);
  context.fillStyle = op.colour === 'white' ? tone('text-white') : tone('text');
  context.textAlign = op.align === 'left' ? 'left' : 'center';
  context.textBaseline = 'top';
  const lines = op.text.split(/\r\n/);
  for (let i = 0; i < lines.length; i++) {
    const top = op.y + i * size * LINE_HEIGHT;
    if (top >= designSize().height) break;
    if (top + size * LINE_HEIGHT > 0) context.fillText(lines[i], op.x, top);
  }
}

// Each picture is drawn once at the canvas's scale and kept: an SVG drawn
// on the canvas draws every one of its shapes again, at every paint, and
// that is most of a paint's work. The kept drawings take at most a few
// screenfuls of pixels, the least recently drawn going first.
const rasters = new Map(); // file -> its drawing, the last drawn last
const RASTER_SCREENFULS = 3;
let rasterPixels = 0;

function rasterOf(file, picture, w, h, scale) {
  let drawn = rasters.get(file);
  if (drawn && drawn.scale === scale) {
    rasters.delete(file);
    rasters.set(file, drawn);
    return drawn;
  }
  if (drawn) {
    rasters.delete(file);
    rasterPixels -= drawn.width * drawn.height;
  }
  drawn = document.createElement('canvas');
  drawn.width = Math.max(1, Math.ceil(w * scale));
  drawn.height = Math.max(1, Math.ceil(h * scale));
  drawn.scale = scale;
  const g = drawn.getContext('2d');
  g.setTransform(scale, 0, 0, scale, 0, 0);
  if (picture.sprite) g.drawImage(picture.sprite, 0, picture.top, w, h, 0, 0, w, h);
  else g.drawImage(picture, 0, 0, w, h);
  rasters.set(file, drawn);
  rasterPixels += drawn.width * drawn.height;
  const budget = RASTER_SCREENFULS * canvas.width * canvas.height;
  for (const [name, old] of rasters) {
    if (rasterPixels <= budget || name === file) break;
    rasters.delete(name);
    rasterPixels -= old.width * old.height;
  }
  return drawn;
}

// The kept drawings are dropped, for another theme's pictures.
export function forgetRasters() {
  rasters.clear();
  rasterPixels = 0;
  painted = '';
}

// The pictures of a draw list that have come, drawn at the canvas's scale
// ahead of its paint.
export function prepareImagesOf(drawList) {
  const scale = canvasScale();
  for (const op of JSON.parse(drawList)) {
    if (op.op !== 'image') continue;
    const file = imageFile(op);
    const picture = pictureOf(file);
    const size = sizeOf(file);
    if (picture && picture.naturalWidth > 0 && size) rasterOf(file, picture, size[0], size[1], scale);
  }
}

function drawImage(op) {
  const file = imageFile(op);
  const picture = requestImage(file);
  // A picture still on its way is drawn when it arrives, not as a placeholder.
  if (picture && !picture.complete) return;
  const [w, h] = sizeOf(file) || placeholderSize();
  const left = op.x - w / 2;
  const top = op.y - h / 2;
  if (picture && picture.complete && picture.naturalWidth > 0) {
    // The kept drawing is laid on whole pixels of the canvas, one to one.
    const scale = canvasScale();
    const drawn = rasterOf(file, picture, w, h, scale);
    context.drawImage(drawn, Math.round(left * scale) / scale, Math.round(top * scale) / scale,
      drawn.width / scale, drawn.height / scale);
  } else {
    context.fillStyle = tone('placeholder-fill');
    context.fillRect(left, top, w, h);
    context.strokeStyle = tone('placeholder-edge');
    context.lineWidth = 2;
    context.strokeRect(left + 1, top + 1, w - 2, h - 2);
  }
  const drawn = picture && picture.naturalWidth > 0;
  const label = labelOf(op, drawn);
  if (label) {
    // A selectable button's frame 0 is the selected one, drawn dark.
    const selected = drawn && op.frames > 1 && op.frame === 0;
    context.fillStyle = selected ? tone('selected-label') : tone('label');
    context.fillText(label.text, label.x, placeLabel(label).baseline);
  }
}

// A label's line is set as the desktop sets a line: the middle between the
// face's ascent and its descent on the label's y. The context is left with
// the label's face and alignment; a browser that gives no face metrics
// takes the middle of the em square.
function placeLabel(label) {
  context.font = label.font;
  context.textAlign = 'center';
  context.textBaseline = 'alphabetic';
  const metrics = context.measureText(label.text);
  if (metrics.fontBoundingBoxAscent === undefined) {
    context.textBaseline = 'middle';
    return { baseline: label.y, metrics: context.measureText(label.text) };
  }
  return { baseline: label.y + (metrics.fontBoundingBoxAscent - metrics.fontBoundingBoxDescent) / 2, metrics };
}

// The box a button's label inks over its art, in design units: left, top,
// right, bottom.
export function labelInk(op) {
  const label = labelOf(op, true);
  const { baseline, metrics } = placeLabel(label);
  return [label.x - metrics.actualBoundingBoxLeft, baseline - metrics.actualBoundingBoxAscent,
    label.x + metrics.actualBoundingBoxRight, baseline + metrics.actualBoundingBoxDescent];
}

// A button's label where the core laid it out: over its art, or over the
// placeholder where the art is missing, in the middle; a picture's
// placeholder shows the file's name. The line stands centred on (x, y).
export function labelOf(op, drawn) {
  if (op.label && drawn) return { text: op.label, font: faceOf(op.label_font), x: op.label_x, y: op.label_y };
  if (op.label) return { text: op.label, font: faceOf(op.placeholder_font), x: op.x, y: op.y };
  if (drawn) return null;
  const file = imageFile(op);
  return { text: file, font: faceOf(placeholderFontOf(file)), x: op.x, y: op.y };
}

// Where an op draws, in design units: a text's lines in its face, a
// picture at its size (a placeholder's where it has none).
export function extentOf(op) {
  if (op.op === 'text') {
    const size = fontSizes[roleOf(op.font)];
    context.font = plainFaceOf(op.font);
    const lines = op.text.split(/\r\n/);
    const w = Math.max(...lines.map((line) => context.measureText(line).width));
    const h = lines.length * size * LINE_HEIGHT;
    return { x: op.align === 'left' ? op.x : op.x - w / 2, y: op.y, w, h };
  }
  const [w, h] = sizeOf(imageFile(op)) || placeholderSize();
  return { x: op.x - w / 2, y: op.y - h / 2, w, h };
}

// The texts an op draws, each with the fonts it may be drawn in: a label
// over its art or its placeholder, and a picture's file name where the
// picture failed.
function textsOf(op) {
  if (op.op === 'text') return [[op.text, [plainFaceOf(op.font)]]];
  if (op.op !== 'image') return [];
  if (op.label) return [[op.label, [faceOf(op.label_font), faceOf(op.placeholder_font)]]];
  const picture = pictureOf(imageFile(op));
  const failed = picture && picture.complete && picture.naturalWidth === 0;
  const label = failed && labelOf(op, false);
  return label ? [[label.text, [label.font]]] : [];
}

// A text is never painted in a fallback face: while a part of its face is
// on its way (the faces come in parts, see pelmora.css) the screen stays
// as it was, and it is painted once the part is here. A part that cannot
// come, or a character no part holds, is drawn as the browser can.
const faceLoads = new Map(); // font and text -> whether its load has ended
function facesReady(ops) {
  if (!document.fonts) return true;
  let ready = true;
  for (const op of ops) {
    for (const [text, fonts] of textsOf(op)) {
      for (const font of fonts) {
        const key = font + '\n' + text;
        if (faceLoads.get(key) === true) continue;
        // A face once here stays: the main menu's ten paints a second need
        // not ask again.
        if (document.fonts.check(font, text)) {
          faceLoads.set(key, true);
          continue;
        }
        ready = false;
        if (!faceLoads.has(key)) {
          faceLoads.set(key, false);
          document.fonts.load(font, text).catch(() => {}).then(() => {
            faceLoads.set(key, true);
            painted = '';
          });
        }
      }
    }
  }
  return ready;
}

function drawOp(op) {
  if (op.op === 'text') {
    drawLines(op);
  } else if (op.op === 'rect') {
    context.fillStyle = paletteOf(op);
    context.fillRect(op.x, op.y, op.w, op.h);
  } else if (op.op === 'line') {
    context.strokeStyle = paletteOf(op);
    context.lineWidth = op.width;
    context.lineCap = 'square';
    context.beginPath();
    context.moveTo(op.x1, op.y1);
    context.lineTo(op.x2, op.y2);
    context.stroke();
  } else {
    drawImage(op);
  }
}

// ---- only what changed --------------------------------------------------------

// The ops on the canvas, each as its JSON, and the canvas pixels each may
// ink: left, top, right, bottom, whole pixels. Null: the whole canvas is to
// be painted (a new size, a face or picture come since).
let shownOps = null;
let shownBoxes = [];
let shownScale = 0;
// Ink reaches past an op's box by a little (antialiasing, a glyph's
// overhang, a line's square cap): each box takes this many design units
// more, and a text a part of its size more.
const INK_MARGIN = 3;
const TEXT_INK_MARGIN = 0.25;

function inkBox(op, scale) {
  let x0, y0, x1, y1;
  if (op.op === 'line') {
    const half = op.width / 2;
    x0 = Math.min(op.x1, op.x2) - half;
    x1 = Math.max(op.x1, op.x2) + half;
    y0 = Math.min(op.y1, op.y2) - half;
    y1 = Math.max(op.y1, op.y2) + half;
  } else if (op.op === 'rect') {
    [x0, y0, x1, y1] = [op.x, op.y, op.x + op.w, op.y + op.h];
  } else if (op.op === 'text') {
    const size = fontSizes[roleOf(op.font)];
    context.font = faceOf(op.font);
    const lines = op.text.split(/\r\n/);
    const w = Math.max(...lines.map((line) => context.measureText(line).width));
    const grow = size * TEXT_INK_MARGIN;
    x0 = (op.align === 'left' ? op.x : op.x - w / 2) - grow;
    x1 = x0 + w + 2 * grow;
    y0 = op.y - grow;
    y1 = op.y + lines.length * size * LINE_HEIGHT + grow;
  } else {
    // A picture, its label inside it; or its placeholder, whose file name
    // may stand wider than it.
    const { x, y, w, h } = extentOf(op);
    const label = labelOf(op, false);
    let wide = w;
    if (label) {
      context.font = label.font;
      wide = Math.max(w, context.measureText(label.text).width);
    }
    [x0, y0, x1, y1] = [x - (wide - w) / 2, y, x + w + (wide - w) / 2, y + h];
  }
  return [Math.floor((x0 - INK_MARGIN) * scale), Math.floor((y0 - INK_MARGIN) * scale),
    Math.ceil((x1 + INK_MARGIN) * scale), Math.ceil((y1 + INK_MARGIN) * scale)];
}

const overlap = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
const holds = (a, b) => a[0] <= b[0] && a[1] <= b[1] && a[2] >= b[2] && a[3] >= b[3];
const unite = (a, b) => (a ? [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])] : b.slice());

// The area to paint afresh: the old and new boxes of the ops that changed,
// grown until every op it touches lies wholly inside, since an op cut by its
// edge is drawn whole around it; null where the lists differ in length (a
// new screen) or the area is most of the canvas.
function changedArea(ops, texts, boxes) {
  if (!shownOps || shownOps.length !== ops.length) return null;
  let area = null;
  for (let i = 0; i < ops.length; i++) {
    if (texts[i] === shownOps[i]) continue;
    area = unite(unite(area, shownBoxes[i]), boxes[i]);
  }
  if (!area) return [0, 0, 0, 0];
  for (let grown = true; grown;) {
    grown = false;
    for (const box of boxes) {
      if (overlap(area, box) && !holds(area, box)) {
        area = unite(area, box);
        grown = true;
      }
    }
  }
  area = [Math.max(0, area[0]), Math.max(0, area[1]), Math.min(canvas.width, area[2]), Math.min(canvas.height, area[3])];
  return (area[2] - area[0]) * (area[3] - area[1]) * 2 > canvas.width * canvas.height ? null : area;
}

function paintOps(ops) {
  const scale = canvasScale();
  const texts = ops.map((op) => JSON.stringify(op));
  const boxes = ops.map((op, i) => (shownOps && texts[i] === shownOps[i] ? shownBoxes[i] : inkBox(op, scale)));
  const area = shownScale === scale ? changedArea(ops, texts, boxes) : null;
  if (area) {
    // On whole pixels, so that every pixel inside comes out as a whole paint
    // would draw it.
    context.save();
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.beginPath();
    context.rect(area[0], area[1], area[2] - area[0], area[3] - area[1]);
    context.clip();
  }
  context.setTransform(scale, 0, 0, scale, 0, 0);
  context.fillStyle = tone('page');
  context.fillRect(0, 0, designSize().width, designSize().height);
  ops.forEach((op, i) => {
    if (!area || overlap(area, boxes[i])) drawOp(op);
  });
  if (area) context.restore();
  paintedArea = area ? area.slice() : [0, 0, canvas.width, canvas.height];
  shownOps = texts;
  shownBoxes = boxes;
  shownScale = scale;
}

// The canvas pixels the last paint drew afresh: left, top, right, bottom.
let paintedArea = null;
export const lastPaintedArea = () => paintedArea;

export function paint() {
  if (painted === lastDrawList && viewed === viewKey()) return;
  const ops = JSON.parse(lastDrawList);
  // The screen for keyboards waits with the canvas, so that the two agree.
  if (!facesReady(ops)) return;
  if (painted !== lastDrawList) {
    if (painted === '') shownOps = null;
    painted = lastDrawList;
    paintOps(ops);
  }
  // Marked once the first screen is on the canvas, as the floor page marks
  // its line once it is drawn.
  if (!firstPaint && ops.length) {
    firstPaint = ops;
    firstPaintAt = performance.now();
    performance.mark('pelmora-first-paint');
  }
  viewed = viewKey();
  shown(ops, JSON.parse(lastFocus), JSON.parse(lastReading));
}

// A paint in the browser's next animation frame, if the frame to show is
// not the one on the canvas.
let paintAsked = false;
export function askPaint() {
  if (paintAsked || (painted === lastDrawList && viewed === viewKey())) return;
  paintAsked = true;
  requestAnimationFrame(() => {
    paintAsked = false;
    paint();
  });
}

// A face's margin part is fetched only when a text first needs it; the
// screen is painted again once it is there.
export function wirePainting() {
  if (document.fonts) {
    document.fonts.addEventListener('loadingdone', () => {
      painted = '';
    });
  }
}
