// The theme the page paints in: the browser's light or dark preference
// (prefers-color-scheme), followed as it changes, unless a theme is chosen.
// The style sheet holds each theme's colours (pelmora.css, the same as
// frame/theme.cpp's); the canvas reads them from it, and the pictures come
// from the theme's own folder, only that one fetched.
const query = typeof matchMedia === 'function' ? matchMedia('(prefers-color-scheme: dark)') : null;
const FOLDERS = { light: 'images', dark: 'images/dark', black: 'images/black' };
let chosen = 'system';
let shown = null;
let colours = {};
let changed = () => {};

// System follows the browser, light where it tells nothing; any other
// choice stands for itself (the rule of frame/theme.hpp).
function themeFor(choice) {
  if (choice in FOLDERS) return choice;
  return query && query.matches ? 'dark' : 'light';
}

export const shownTheme = () => shown || themeFor(chosen);
export const artFolder = () => FOLDERS[shownTheme()];

// A colour of the shown theme, by its name in the style sheet (--NAME).
export function tone(name) {
  if (!(name in colours)) {
    colours[name] = getComputedStyle(document.documentElement).getPropertyValue('--' + name).trim();
  }
  return colours[name];
}

// The palette's colour of a rect or a line: the core's own in the light
// theme, else the theme's.
export const paletteOf = (op) => (shownTheme() === 'light' ? op.rgb : tone('palette-' + op.colour) || op.rgb);

function apply() {
  const now = themeFor(chosen);
  document.documentElement.dataset.theme = now;
  if (now === shown) return;
  const before = shown;
  shown = now;
  colours = {};
  if (before !== null) changed(now);
}

// Sets the theme going and calls back each time it changes.
export function followTheme(callback) {
  changed = callback;
  apply();
  if (query) query.addEventListener('change', apply);
}

// What the user chose: 'system', 'light', 'dark' or 'black'.
export function chooseTheme(choice) {
  chosen = choice in FOLDERS ? choice : 'system';
  apply();
}
