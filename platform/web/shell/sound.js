// Sound: the press's click and the rest's cues, through one audio context
// that a touch or a key wakes (browsers start it only on a user's gesture)
// and that sleeps after a quiet spell. The cues also buzz where the device
// can.
let audio = null;
let clickBuffer = null;
let clicks = 0;
const cues = [];

// Made on the first gesture, resumed on every later one: a press wakes the
// context as the finger lands, a frame before its click.
export function wakeAudio() {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  if (!audio) {
    audio = new Context();
    // A short decaying tick: a 2 kHz tone under a little noise, 25 ms.
    const length = Math.round(audio.sampleRate * 0.025);
    clickBuffer = audio.createBuffer(1, length, audio.sampleRate);
    const samples = clickBuffer.getChannelData(0);
    for (let i = 0; i < length; i++) {
      const t = i / audio.sampleRate;
      const fade = Math.exp(-t * 220);
      samples[i] = fade * (0.6 * Math.sin(2 * Math.PI * 2000 * t) + 0.25 * (Math.random() * 2 - 1));
    }
  }
  if (audio.state === 'suspended') audio.resume().catch(() => {});
}

// A running audio context renders silence on a thread of its own, so it
// is suspended after a quiet spell; the next sound resumes it. The spell
// is short: a press wakes the context as the finger lands (wakeAudio), a
// frame before its click, and the rest's cues come a second apart.
const QUIET_SPELL_MS = 2000;
let quietTimer = null;

function playClick() {
  const source = audio.createBufferSource();
  source.buffer = clickBuffer;
  source.connect(audio.destination);
  source.start();
}

// Plays through the audio context, resuming it if it was suspended, and
// suspends it again after a quiet spell.
function sound(play) {
  if (!audio || !clickBuffer) return;
  if (audio.state === 'running') play();
  else if (audio.state === 'suspended') audio.resume().then(play).catch(() => {});
  clearTimeout(quietTimer);
  quietTimer = setTimeout(() => audio.suspend().catch(() => {}), QUIET_SPELL_MS);
}

export function click() {
  clicks++;
  sound(playClick);
}

// The rest's cues, lower and longer than the click: a soft beep in each of
// the last three seconds, a rising pair of notes as the rest ends; and a
// buzz where the device can.
const CUE_NOTES = { 'last-seconds': [[880, 0.12]], 'rest-over': [[660, 0.12], [990, 0.28]] };
const CUE_BUZZ = { 'last-seconds': 40, 'rest-over': [120, 60, 200] };

export function cue(kind) {
  if (!(kind in CUE_NOTES)) return;
  cues.push(kind);
  if (typeof navigator.vibrate === 'function') {
    try {
      navigator.vibrate(CUE_BUZZ[kind]);
    } catch (e) {
      // No vibration here; the sound still plays.
    }
  }
  sound(() => {
    let at = audio.currentTime;
    for (const [pitch, seconds] of CUE_NOTES[kind]) {
      const note = audio.createOscillator();
      const level = audio.createGain();
      note.frequency.value = pitch;
      level.gain.setValueAtTime(0.0001, at);
      level.gain.linearRampToValueAtTime(0.25, at + 0.005);
      level.gain.linearRampToValueAtTime(0.0001, at + seconds);
      note.connect(level).connect(audio.destination);
      note.start(at);
      note.stop(at + seconds);
      at += seconds;
    }
  });
}

export const clicksPlayed = () => clicks;
export const cuesPlayed = () => cues.slice();
