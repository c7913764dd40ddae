// Sound: the app's own sounds (the press's click, the rest's cues) as the
// core renders them, played through one audio context that a touch or a
// key wakes (browsers start it only on a user's gesture) and that sleeps
// after a quiet spell. A sound with a buzz also vibrates where the device
// can.
import { soundSamples } from './core.js';

// The core's sounds by their place (frame/sounds.hpp): each its name and buzz.
let sounds = [];
let audio = null;
// The samples of each sound at the context's rate, as audio buffers.
let buffers = null;
const played = [];
// While the frames owed to moments gone by are run (the presses made
// before the core ran), their sounds are counted but not sounded: a burst
// of clicks that late would answer nothing the user is doing now.
let held = false;

export function holdSounds(on) {
  held = on;
}

export function useSounds(list) {
  sounds = Array.isArray(list) ? list : [];
}

// The core's 16-bit samples become the buffer's, each over 32768: exactly
// the core's values, in the range the context plays.
function bufferOf(id) {
  const samples = soundSamples(id, audio.sampleRate);
  if (!samples) return null;
  const buffer = audio.createBuffer(1, samples.length, audio.sampleRate);
  const data = new Float32Array(samples.length);
  for (let i = 0; i < samples.length; i++) data[i] = samples[i] / 32768;
  buffer.copyToChannel(data, 0);
  return buffer;
}

// The buffers are made once, at the context's rate, as soon as both the
// context and the core are there.
function readyBuffers() {
  if (!buffers && audio && sounds.length) {
    const made = sounds.map((entry, id) => bufferOf(id));
    if (made.some((buffer) => buffer)) buffers = made;
  }
  return buffers;
}

// Made on the first gesture, resumed on every later one: a press wakes the
// context as the finger lands, a frame before its click.
export function wakeAudio() {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  if (!audio) audio = new Context();
  readyBuffers();
  if (audio.state === 'suspended') audio.resume().catch(() => {});
}

// A running audio context renders silence on a thread of its own, so it
// is suspended after a quiet spell; the next sound resumes it. The spell
// is short: a press wakes the context as the finger lands (wakeAudio), a
// frame before its click, and the rest's cues come a second apart.
const QUIET_SPELL_MS = 2000;
let quietTimer = null;

// The rest's cues scheduled ahead (planRestCues), while one is.
let plan = null;

// A buffer's sound from the audio clock's moment at (now when left out).
function start(buffer, at = 0) {
  const source = audio.createBufferSource();
  source.buffer = buffer;
  source.connect(audio.destination);
  source.start(at);
  return source;
}

// Keeps the context awake for a quiet spell, and past the last cue
// scheduled ahead.
function sleepLater() {
  clearTimeout(quietTimer);
  const ahead = plan ? Math.max(0, (plan.until - audio.currentTime) * 1000) : 0;
  quietTimer = setTimeout(() => audio.suspend().catch(() => {}), ahead + QUIET_SPELL_MS);
}

// Plays through the audio context, resuming it if it was suspended, and
// suspends it again after a quiet spell.
function sound(buffer) {
  if (audio.state === 'running') start(buffer);
  else if (audio.state === 'suspended') audio.resume().then(() => start(buffer)).catch(() => {});
  sleepLater();
}

// The core's "play this sound", by its place. While the rest's cues are
// scheduled ahead a frame's cue only counts and buzzes: its sound is on the
// audio clock already, so a tab's return never sounds it twice.
export function play(id) {
  const entry = sounds[id];
  if (!entry) return;
  played.push(entry.name);
  if (held) return;
  if (entry.buzz.length && typeof navigator.vibrate === 'function') {
    try {
      navigator.vibrate(entry.buzz);
    } catch (e) {
      // No vibration here; the sound still plays.
    }
  }
  if (plan && plan.ids.has(id)) {
    if (id === plan.last) plan = null;
    return;
  }
  const buffer = readyBuffers() && buffers[id];
  if (buffer) sound(buffer);
}

// The audio clock's moment of each moment of performance.now()'s clock,
// tied once. The output timestamp ties the two where the browser gives it;
// else the context's time now stands for now.
function audioClock() {
  const now = performance.now();
  const stamp = typeof audio.getOutputTimestamp === 'function' ? audio.getOutputTimestamp() : null;
  // A context that has just woken gives the stamp of before its sleep for a
  // moment: one that does not meet the clock now is not used.
  if (stamp && stamp.performanceTime > 0 &&
      Math.abs(stamp.contextTime + (now - stamp.performanceTime) / 1000 - audio.currentTime) < 0.25) {
    return (ms) => stamp.contextTime + (ms - stamp.performanceTime) / 1000;
  }
  const then = audio.currentTime;
  return (ms) => then + (ms - now) / 1000;
}

const scheduled = [];
const sounded = [];

// The rest's cues, each a sound (by its place) at a moment of
// performance.now()'s clock, placed on the audio clock, which keeps time in
// a hidden tab whose timers the browser slows. whenOver(ms) is told as the
// last of them has sounded. False when there is no audio context to place
// them on (no gesture has made one): the frames then sound the cues as they
// come.
export function planRestCues(moments, whenOver) {
  cancelRestCues();
  if (!audio || audio.state === 'closed' || !readyBuffers() || !moments.length) return false;
  const last = moments[moments.length - 1].id;
  plan = { sources: [], entries: [], ids: new Set(moments.map((m) => m.id)), last, until: 0 };
  const mine = plan;
  // The audio clock stands still while the context sleeps: the cues are
  // placed on it once it runs.
  const place = () => {
    if (mine.cancelled) return;
    const audioTimeOf = audioClock();
    moments.forEach(({ id, ms }, index) => {
      const buffer = buffers[id];
      if (!buffer) return;
      const at = Math.max(audio.currentTime, audioTimeOf(ms));
      const source = start(buffer, at);
      mine.sources.push(source);
      mine.until = Math.max(mine.until, at + buffer.duration);
      const entry = { kind: sounds[id].name, ms, audioAt: at, cancelled: false };
      scheduled.push(entry);
      mine.entries.push(entry);
      source.onended = () => {
        if (mine.cancelled) return;
        sounded.push({ kind: entry.kind, ms, endedMs: performance.now() });
        if (index === moments.length - 1 && whenOver) whenOver(ms);
      };
    });
    sleepLater();
  };
  if (audio.state === 'running') place();
  else audio.resume().then(place, () => {});
  return true;
}

// The rest ended before its cues: those still ahead are off.
export function cancelRestCues() {
  if (!plan) return;
  plan.cancelled = true;
  for (const entry of plan.entries) entry.cancelled = true;
  for (const source of plan.sources) {
    try {
      source.stop();
    } catch (e) {
      // Already stopped.
    }
  }
  plan = null;
}

export const clicksPlayed = () => played.filter((name) => name === 'click').length;
export const cuesPlayed = () => played.filter((name) => name !== 'click');
// The cues scheduled ahead and those of them that sounded, for the page's checks.
export const cuesScheduled = () => scheduled.slice();
export const cuesSounded = () => sounded.slice();
