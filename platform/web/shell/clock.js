// The frame clock. Frames fall due at the core's pace, counted from the
// first frame, and each tick runs those due since the one before. A timer
// wakes the page when the next is due: an animation-frame loop would have
// the browser run its rendering steps 60 times a second even while nothing
// changes. The canvas is painted in an animation frame (paint.js), and only
// when the core sent a draw list that differs from the painted one.
//
// The clock runs on while the tab is hidden, whose timers the browser slows
// or stops: each tick, or the first after the tab's return, runs the frames
// it missed, so a rest countdown counts on as it would on a phone's screen.
// After a longer absence it runs the core's catch-up of them and lets the
// rest of the time go.

let frameMs = null;
let catchUpFrames = 0;
let clockStart = null;
let framesTaken = 0;
// run(count) runs count frames and tells whether the screen changed;
// show() asks for the frame to be painted.
let run = () => false;
let show = () => {};

// The clock starts when the first screen is painted, before the core runs:
// the painted main menu is the core's first frame, so its arming counts from
// what the user saw, and the core runs the frames owed since as soon as it
// runs, by the same rule as after a hidden tab.
export function startClockAt(moment) {
  if (clockStart === null) clockStart = moment;
}

// The core's pace and catch-up (pelmora_constants), and what a tick does.
export function setUpClock(constants, runFrames, askPaint) {
  frameMs = 1000 / constants.frames_per_second;
  catchUpFrames = constants.catch_up_frames;
  run = runFrames;
  show = askPaint;
}

function framesDue(now) {
  if (clockStart === null) clockStart = now;
  const owed = Math.floor((now - clockStart) / frameMs) + 1 - framesTaken;
  if (owed <= 0) return 0;
  if (owed > catchUpFrames) {
    clockStart = now;
    framesTaken = 1;
    return catchUpFrames;
  }
  framesTaken += owed;
  return owed;
}

// The frames due now; the first call starts the clock.
export const takeDueFrames = () => framesDue(performance.now());
// The frames due by a moment gone by: a press made before the core ran
// lands in the frame it would have landed in then.
export const takeFramesDueBy = (moment) => framesDue(moment);
// The next frame, if it is due now.
export function takeOneDueFrame() {
  if (clockStart === null || Math.floor((performance.now() - clockStart) / frameMs) + 1 <= framesTaken) return 0;
  framesTaken++;
  return 1;
}
// The core's first frame, due when the clock started (or now, starting it).
export const takeFirstFrame = () => framesDue(clockStart === null ? performance.now() : clockStart);

// When the last frame taken was due (performance.now()'s clock), whenever it
// ran: a frame run late in a hidden tab was still due at its own moment.
export const lastFrameDueMs = () => clockStart + (framesTaken - 1) * frameMs;
export const frameLengthMs = () => frameMs;

// A screen that has shown the same for a second and a half (a record
// page, the settings) still runs 30 frames a second of the app's time,
// but the page wakes for them only four times a second and runs them
// together: waking 30 times a second for nothing costs a phone about a
// percent of a core. Any press, key or answer first runs the frames owed
// up to its moment, so that it lands in the frame it would have landed in
// (arming counts frames), and the clock keeps the frames' pace again.
const QUIET_AFTER_FRAMES = 45;
const QUIET_WAKE_MS = 250;
let unchangedFrames = 0;
let tickTimer = null;
let wakes = 0;

function runDueFrames(moment = performance.now()) {
  const due = framesDue(moment);
  if (due > 0) {
    if (run(due)) unchangedFrames = 0;
    else unchangedFrames += due;
  }
  show();
}

// The timer for the next tick; the first call starts the ticks.
export function scheduleTick() {
  if (tickTimer !== null) clearTimeout(tickTimer);
  // Timers take whole milliseconds and may round a fraction down: waking
  // before the next frame is due would cost a wake for nothing.
  const next = clockStart + framesTaken * frameMs;
  let wait = Math.max(0, Math.ceil(next - performance.now()));
  if (unchangedFrames >= QUIET_AFTER_FRAMES) wait = Math.max(wait, QUIET_WAKE_MS);
  tickTimer = setTimeout(tick, wait);
}

function tick() {
  wakes++;
  tickTimer = null;
  runDueFrames();
  scheduleTick();
}

// Before the core takes a press, a key or an answer: the frames owed up to
// its moment (now, unless told).
export function beforeInput(moment) {
  if (clockStart === null) return;
  runDueFrames(Math.min(moment ?? Infinity, performance.now()));
  unchangedFrames = 0;
  scheduleTick();
}

export const wakesTaken = () => wakes;
