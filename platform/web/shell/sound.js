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

function start(buffer) {
  const source = audio.createBufferSource();
  source.buffer = buffer;
  source.connect(audio.destination);
  source.start();
}

// Plays through the audio context, resuming it if it was suspended, and
// suspends it again after a quiet spell.
function sound(buffer) {
  if (audio.state === 'running') start(buffer);
  else if (audio.state === 'suspended') audio.resume().then(() => start(buffer)).catch(() => {});
  clearTimeout(quietTimer);
  quietTimer = setTimeout(() => audio.suspend().catch(() => {}), QUIET_SPELL_MS);
}

// The core's "play this sound", by its place.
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
  const buffer = readyBuffers() && buffers[id];
  if (buffer) sound(buffer);
}

export const clicksPlayed = () => played.filter((name) => name === 'click').length;
export const cuesPlayed = () => played.filter((name) => name !== 'click');
