// The app bar above the game area, built from the core's own list of its
// buttons (app/app_bar.hpp); a press goes to the core at once, waiting for
// no frame, and the bar shows which of its views is open.
import { beforeInput } from './clock.js';
import { coreRunning, coreState, pressAppBar } from './core.js';
import { $ } from './dom.js';
import { wakeAudio } from './sound.js';

let barState = '';

export function buildAppBar() {
  const bar = $('appbar-buttons');
  bar.textContent = '';
  const state = coreState();
  for (const button of state ? state.appbar : []) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = button.label;
    element.setAttribute('aria-label', button.name);
    element.setAttribute('aria-pressed', 'false');
    element.dataset.label = button.label;
    element.addEventListener('click', () => press(button.label));
    bar.appendChild(element);
  }
}

// An open dialog answers first (the core leaves the screen under it as it is).
function press(label) {
  if (!coreRunning()) return;
  wakeAudio();
  beforeInput();
  pressAppBar(label);
}

// The app bar shows what the screen shows: it can only change with it.
export function updateAppBar() {
  const shown = coreState().appbar;
  const text = JSON.stringify(shown);
  if (text === barState) return;
  barState = text;
  for (const button of shown) {
    const element = $('appbar-buttons').querySelector(`[data-label="${button.label}"]`);
    if (element) element.setAttribute('aria-pressed', button.open ? 'true' : 'false');
  }
}
