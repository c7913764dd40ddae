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

// The rest's cues scheduled ahead (planRestCues), while one is.
let plan = null;

// Plays through the audio context, resuming it if it was suspended, and
// suspends it again after a quiet spell, which waits for the cues
// scheduled ahead to have sounded.
function sound(play) {
  if (!audio || !clickBuffer) return;
  if (audio.state === 'running') play();
  else if (audio.state === 'suspended') audio.resume().then(play).catch(() => {});
  clearTimeout(quietTimer);
  const ahead = plan ? Math.max(0, (plan.until - audio.currentTime) * 1000) : 0;
  quietTimer = setTimeout(() => audio.suspend().catch(() => {}), ahead + QUIET_SPELL_MS);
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

// The notes of a cue from the audio clock's moment at, kept in notes when
// given; the last of them.
function scheduleNotes(kind, at, notes = null) {
  let note = null;
  for (const [pitch, seconds] of CUE_NOTES[kind]) {
    note = audio.createOscillator();
    const level = audio.createGain();
    note.frequency.value = pitch;
    level.gain.setValueAtTime(0.0001, at);
    level.gain.linearRampToValueAtTime(0.25, at + 0.005);
    level.gain.linearRampToValueAtTime(0.0001, at + seconds);
    note.connect(level).connect(audio.destination);
    note.start(at);
    note.stop(at + seconds);
    if (notes) notes.push(note);
    at += seconds;
  }
  return note;
}

// A cue as a frame calls for it. While the rest's cues are scheduled ahead
// the frame's cue only counts and buzzes: its sound is on the audio clock
// already, so a tab's return never sounds it twice.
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
  if (plan) {
    if (kind === 'rest-over') plan = null;
    return;
  }
  sound(() => scheduleNotes(kind, audio.currentTime));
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

// The rest's cues, each at its moment of performance.now()'s clock, on the
// audio clock, which keeps time in a hidden tab whose timers the browser
// slows. whenOver(ms) is told as the rest's end cue has sounded. False
// when there is no audio context to schedule on (no gesture has made one):
// the frames then sound the cues as they come.
export function planRestCues(moments, whenOver) {
  cancelRestCues();
  if (!audio || !clickBuffer || audio.state === 'closed') return false;
  plan = { notes: [], entries: [], until: 0 };
  const mine = plan;
  // The audio clock stands still while the context sleeps: the cues are
  // placed on it once it runs.
  const place = () => {
    if (mine.cancelled) return;
    const audioTimeOf = audioClock();
    for (const { kind, ms } of moments) {
      if (!(kind in CUE_NOTES)) continue;
      const at = Math.max(audio.currentTime, audioTimeOf(ms));
      const last = scheduleNotes(kind, at, mine.notes);
      const length = CUE_NOTES[kind].reduce((sum, [, seconds]) => sum + seconds, 0);
      mine.until = Math.max(mine.until, at + length);
      const entry = { kind, ms, audioAt: at, cancelled: false };
      scheduled.push(entry);
      mine.entries.push(entry);
      last.onended = () => {
        if (mine.cancelled) return;
        sounded.push({ kind, ms, endedMs: performance.now() });
        if (kind === 'rest-over' && whenOver) whenOver(ms);
      };
    }
    // Kept awake until the last has sounded.
    sound(() => {});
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
  for (const note of plan.notes) {
    try {
      note.stop();
    } catch (e) {
      // Already stopped.
    }
  }
  plan = null;
}

const scheduled = [];
const sounded = [];

export const clicksPlayed = () => clicks;
export const cuesPlayed = () => cues.slice();
// The cues scheduled ahead and those of them that sounded, for the page's checks.
export const cuesScheduled = () => scheduled.slice();
export const cuesSounded = () => sounded.slice();
