// The app's core: its WebAssembly compiled as it arrives, its loader run,
// and every call the page makes into it. Before the core runs, a call does
// nothing (the presses on the painted first screen are kept by input.js
// and handed over as it starts); the core's calls out go through
// window.pelmoraWeb (boot.js).

const CORE_WASM = 'pelmora-core.wasm';
let core = null;

export const coreRunning = () => core !== null;

// The core's WebAssembly is compiled as it arrives, instead of after the
// last byte. A host that sends it with another type than application/wasm
// (or an older browser) gets the whole-buffer compile, and the console
// says why. The download itself started in the page's head.
function instantiateCore(imports, receive, failed) {
  const download = window.pelmoraCoreDownload || fetch(CORE_WASM, { credentials: 'same-origin' });
  const whole = (why) => {
    console.warn('pelmora: the core is compiled after its download, not while it arrives: ' + why);
    return fetch(CORE_WASM, { credentials: 'same-origin' })
      .then((response) => {
        if (!response.ok) throw new Error(CORE_WASM + ': ' + response.status);
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.instantiate(bytes, imports));
  };
  const made = typeof WebAssembly.instantiateStreaming === 'function'
    ? WebAssembly.instantiateStreaming(download, imports).catch(whole)
    : whole('this browser has no WebAssembly.instantiateStreaming');
  made.then((result) => receive(result.instance, result.module), failed);
  return {};
}

// Runs the core's loader (fetched since the page's head) on the WebAssembly
// on its way; settles once the core can be called, or with why it cannot.
export function loadCore() {
  let failed = null;
  const failure = new Promise((resolve, reject) => {
    failed = reject;
  });
  const loaded = new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'pelmora-core.js';
    script.onload = () => resolve(createPelmoraCore({
      instantiateWasm: (imports, receive) => instantiateCore(imports, receive, failed),
    }));
    script.onerror = () => reject(new Error('pelmora-core.js could not be loaded'));
    document.body.appendChild(script);
  });
  return Promise.race([loaded, failure]).then((module) => {
    core = module;
  });
}

const json = (pointer) => JSON.parse(core.UTF8ToString(pointer));

function withCoreText(text, use) {
  const bytes = core.lengthBytesUTF8(text) + 1;
  const copy = core._malloc(bytes);
  core.stringToUTF8(text, copy, bytes);
  try {
    use(copy);
  } finally {
    core._free(copy);
  }
}

// The rules the page shares with the core (web_main.cpp's pelmora_constants).
export const coreConstants = () => json(core._pelmora_constants());
// The texts of the page's own elements by their roles (pelmora_texts).
export const coreTexts = () => json(core._pelmora_texts());
// The frames run, the room, the live kinds, the app bar's buttons
// (app/app_state_json.hpp); null before the core runs.
export const coreState = () => (core ? json(core._pelmora_state()) : null);
// The overlays as they show now; null before the core runs.
export const coreOverlays = () => (core ? json(core._pelmora_overlays()) : null);
// The house interstitial's status text.
export const advertStatus = () => (core ? core.UTF8ToString(core._pelmora_advert_status()) : '');

// A sound's samples at a rate as the core rendered them, signed 16-bit: a
// copy out of the core's memory; null before the core runs or where it has
// none at that rate.
export function soundSamples(id, rate) {
  if (!core) return null;
  const length = core._pelmora_sound_length(id, rate);
  const at = core._pelmora_sound_samples(id, rate);
  return at && length > 0 ? new Int16Array(core.HEAPU8.buffer, at, length).slice() : null;
}

export const startCore = () => core._pelmora_start();

// A change whose save failed (the storage was full) is tried once more as
// the page goes; it can no longer show a message, so the console says when
// that try fails too.
export function wireLastSave() {
  window.addEventListener('pagehide', () => {
    if (core && !core._pelmora_save_pending()) {
      console.warn('pelmora: your last changes could not be saved as the page closed');
    }
  });
}
export const runFrames = (count) => core._pelmora_frames(count);

// A press held on the game area, and where it is let go (null: off the
// game area, or taken by the browser), where the core decides whether it counts.
export function pressDown(x, y) {
  if (core) core._pelmora_press_down(x, y);
}

export function pressUp(at) {
  if (!core) return;
  if (at) core._pelmora_press_up(at.x, at.y);
  else core._pelmora_press_cancelled();
}

// A focus key by its place in the core's order, with the control of the top
// layer (the overlay on show, else the screen) the page's focus is on (-1:
// none); the control focused afterwards, or -1.
export const focusKey = (index, focused) => (core ? core._pelmora_key(index, focused) : -1);

export function activate(index) {
  if (core) core._pelmora_activate(index);
}

// The question answered with what the page's own field holds.
export function answerTyped(text) {
  if (core) withCoreText(text, (copy) => core._pelmora_answer_typed(copy));
}

export function pressBanner() {
  if (core) core._pelmora_banner();
}

export function closeToast() {
  if (core) core._pelmora_toast_closed();
}

// A reminder that came due, shown as the app's toast.
export function reminderDue(title, body) {
  if (core) withCoreText(title, (t) => withCoreText(body, (b) => core._pelmora_reminder_due(t, b)));
}

export function pressAppBar(label) {
  if (core) withCoreText(label, (text) => core._pelmora_app_bar(text));
}

// A chosen backup the browser could not read, and why.
export function restoreFailed(name, reason) {
  if (core) withCoreText(name, (n) => withCoreText(reason, (r) => core._pelmora_restore_failed(n, r)));
}

// A chosen backup's bytes and its file name, handed over and freed again.
export function restoreBackup(bytes, name) {
  if (!core) return;
  const copy = core._malloc(Math.max(bytes.length, 1));
  core.HEAPU8.set(bytes, copy);
  try {
    withCoreText(name, (text) => core._pelmora_restore(copy, bytes.length, text));
  } finally {
    core._free(copy);
  }
}
