// The design space letterboxed into the window: the game area's place and
// scale, the canvas's pixels, and the mapping between design units and the
// page. The design size is the core's: the build writes it into the page for
// the first paint (tools/first_screen.mjs), and the core gives it again once
// it runs.
import { $ } from './dom.js';

// The app bar takes the space above the game area, at least this much.
const APP_BAR_HEIGHT = 48;

const stage = $('stage');
const canvas = $('screen');
let design = null; // { width, height } in design units
let renewed = () => {};

export function useDesignSize(width, height) {
  design = { width, height };
}

export const designSize = () => design;

// The canvas's pixels to a design unit.
export const canvasScale = () => canvas.width / design.width;

// Called after every layout, told whether the canvas was made anew.
export function whenLaidOut(callback) {
  renewed = callback;
}

// The game area stays centred in the window; it shrinks only where the
// space above it would be less than the app bar (on a 390 × 844 phone
// the 76 px above it are already there).
export function layout() {
  if (!design) return;
  // The layout viewport's size, which a pinch-zoom leaves as it is.
  const width = document.documentElement.clientWidth || window.innerWidth;
  const height = document.documentElement.clientHeight || window.innerHeight;
  const unit = Math.min(width / design.width, (height - 2 * APP_BAR_HEIGHT) / design.height);
  const w = design.width * unit;
  const h = design.height * unit;
  const left = (width - w) / 2;
  const top = (height - h) / 2;
  Object.assign(stage.style, {
    left: left + 'px',
    top: top + 'px',
    width: w + 'px',
    height: h + 'px',
  });
  $('appbar').style.height = top + 'px';
  Object.assign($('appbar-buttons').style, { left: left + 'px', width: w - 8 + 'px' });
  stage.style.setProperty('--u', unit + 'px');
  const ratio = window.devicePixelRatio || 1;
  const pixelWidth = Math.round(w * ratio);
  const pixelHeight = Math.round(h * ratio);
  // A canvas given its size again is emptied and made anew, which a phone
  // pays for in a screenful of pixels: the resize that every page load
  // brings leaves it alone. Until its first paint the canvas holds no
  // pixels at all, and the white page shows through it: a canvas with
  // pixels costs every frame of the page's loading a screenful more.
  const anew = canvas.width !== pixelWidth || canvas.height !== pixelHeight;
  if (anew) {
    canvas.width = pixelWidth;
    canvas.height = pixelHeight;
  }
  renewed(anew);
}

// A point of the page in design units; null outside the game area.
export function pageToDesign(clientX, clientY) {
  const box = canvas.getBoundingClientRect();
  const x = ((clientX - box.left) / box.width) * design.width;
  const y = ((clientY - box.top) / box.height) * design.height;
  if (x < 0 || x > design.width || y < 0 || y > design.height) return null;
  return { x, y };
}

export function designToPage(x, y) {
  const box = canvas.getBoundingClientRect();
  return { x: box.left + (x / design.width) * box.width, y: box.top + (y / design.height) * box.height };
}
