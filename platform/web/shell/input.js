// Input: touches and clicks on the game area as presses in design units,
// the screen view's buttons activated or focused, the keys the core's focus
// takes, and the browser's Back button as the screen's way back. Every one
// first wakes the audio (its click comes a frame later) and runs the frames
// owed up to its moment.
import { beforeInput, takeFramesDueBy, takeOneDueFrame } from './clock.js';
import { activate, coreRunning, focusKey, pressDown, pressUp, runFrames } from './core.js';
import { dialogKey, dialogOpen, escapeDialog } from './dialogs.js';
import { $ } from './dom.js';
import { firstPainted } from './paint.js';
import { focusSpot, spotIndex, viewElement } from './screen_view.js';
import { holdSounds, wakeAudio } from './sound.js';
import { pageToDesign } from './stage.js';

const ARROWS = { ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right' };
let focusKeys = [];
let startRoom = null;
let room = null;

// The core's focus keys, in the order pelmora_key numbers them, and the
// room it starts in.
export function useCoreNames(constants) {
  focusKeys = constants.focus_keys;
  startRoom = constants.start_room;
}

// The room the core's last frame is in.
export function takeRoom(name) {
  room = name;
}

// A key the core's focus takes: arrows move along the buttons, Escape
// takes the screen's way back. Tab and Shift+Tab are the browser's own.
function screenKey(name) {
  if (!coreRunning()) return;
  wakeAudio();
  beforeInput();
  const now = focusKey(focusKeys.indexOf(name), spotIndex(document.activeElement));
  if (name !== 'escape') focusSpot(now);
}

// A press goes down here and counts as it is let go (the core's rule); the
// pointer is followed to its release wherever on the page that is.
let heldPointer = null;

// Presses on the first screen painted while the core is on its way, each
// going down and, once let go, its release, with their moments: kept, not
// dropped, and handed to the core at their frames.
const keptPresses = [];
let keptHeld = null;

// A press lands in the frame after the one it was let go in: a page busy
// starting up may handle it a good while later.
function onPointerDown(event) {
  event.preventDefault();
  wakeAudio();
  const at = pageToDesign(event.clientX, event.clientY);
  if (!at || !event.isPrimary) return;
  if (!coreRunning()) {
    keptHeld = null;
    if (firstPainted()) {
      keptHeld = { pointer: event.pointerId, x: at.x, y: at.y, moment: event.timeStamp, up: null };
      keptPresses.push(keptHeld);
    }
    return;
  }
  beforeInput(event.timeStamp);
  heldPointer = event.pointerId;
  pressDown(at.x, at.y);
}

function onPointerUp(event) {
  const at = event.type === 'pointerup' ? pageToDesign(event.clientX, event.clientY) : null;
  if (keptHeld && event.pointerId === keptHeld.pointer) {
    keptHeld.up = { at, moment: event.timeStamp };
    keptHeld = null;
    return;
  }
  if (event.pointerId !== heldPointer) return;
  heldPointer = null;
  beforeInput(event.timeStamp);
  pressUp(at);
}

function runFramesDueBy(moment) {
  const due = takeFramesDueBy(moment);
  if (due > 0) runFrames(due);
}

// As the core starts: the frames owed up to each kept press's moments are
// run and the press handed over, so it acts or only clicks as it would have
// at its moment (the main menu arms on its 15th frame), and the last one's
// frame. Their sounds are long past and stay quiet. A press still held
// is let go as any other. The frames owed since are left to the clock's
// first tick, so that a press the busy page has yet to hand out still finds
// its own frame to come.
export function handKeptPresses() {
  if (!keptPresses.length) return;
  holdSounds(true);
  try {
    for (const kept of keptPresses.splice(0)) {
      runFramesDueBy(kept.moment);
      pressDown(kept.x, kept.y);
      if (kept.up) {
        runFramesDueBy(kept.up.moment);
        pressUp(kept.up.at);
      } else {
        heldPointer = kept.pointer;
      }
    }
    keptHeld = null;
    if (takeOneDueFrame()) runFrames(1);
  } finally {
    holdSounds(false);
  }
}

// A pointer's press goes to the spot under it; the click that follows it
// (which counts its clicks in detail) is not a second press, on whichever
// spot it lands: a tap's click goes where the finger lifts, maybe on a spot
// made since, as the core started. A click without one (Enter, Space, a
// screen reader: detail 0) is a press at the button's centre.
function onSpotClick(event) {
  if (event.detail > 0) return;
  const spot = event.target.closest('.spot');
  if (!spot) return;
  wakeAudio();
  beforeInput();
  activate(Number(spot.dataset.index));
}

// ---- the browser's Back button ----------------------------------------------

// On every screen but the main menu one history entry of the page's own
// stands in front: Back takes it and acts as Escape, and the entry is put
// back, so Back never leaves the app from inside it.
let trapped = false;
let ignoredPops = 0;

// Called after each paint: the entry stands in front on the inner screens.
export function followHistory() {
  const inner = room !== null && room !== startRoom;
  if (inner && !trapped) {
    history.pushState({ pelmora: 'inner' }, '');
    trapped = true;
  } else if (!inner && trapped) {
    trapped = false;
    ignoredPops++;
    history.back();
  }
}

// Back is Escape: the overlay on show takes it first, as the core decides.
function onPopState() {
  if (ignoredPops > 0) {
    ignoredPops--;
    return;
  }
  if (!trapped) return;
  trapped = false;
  if (dialogOpen()) escapeDialog();
  else if (coreRunning()) {
    beforeInput();
    focusKey(focusKeys.indexOf('escape'), -1);
  }
  history.pushState({ pelmora: 'inner' }, '');
  trapped = true;
}

export function wireInput() {
  const canvas = $('screen');
  const view = viewElement();
  canvas.addEventListener('pointerdown', onPointerDown);
  view.addEventListener('pointerdown', onPointerDown);
  view.addEventListener('click', onSpotClick);
  view.addEventListener('focusin', (event) => {
    const index = spotIndex(event.target);
    if (coreRunning() && index >= 0) {
      beforeInput();
      focusKey(-1, index);
    }
  });
  // A long press opens no menu. Pinch-zoom stays the browser's
  // (touch-action in the style sheet keeps a tap a tap).
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  view.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('popstate', onPopState);
  document.addEventListener('pointerup', onPointerUp);
  document.addEventListener('pointercancel', onPointerUp);
  document.addEventListener('pointerdown', wakeAudio, { capture: true, passive: true });
  document.addEventListener('keydown', (e) => {
    if (dialogKey(e)) return;
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    // Escape is the screen's way back, or leaves the history view, wherever
    // the page's focus is.
    if (e.key === 'Escape') {
      e.preventDefault();
      screenKey('escape');
      return;
    }
    const onScreen = spotIndex(document.activeElement) >= 0 || document.activeElement === document.body;
    if (onScreen && ARROWS[e.key]) {
      e.preventDefault();
      screenKey(ARROWS[e.key]);
    }
  });
}
