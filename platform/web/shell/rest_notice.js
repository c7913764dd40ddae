// A rest that ends while the tab is hidden: its end cue sounds on the audio
// clock (sound.js), and one notification, where the user allowed them, says
// that the rest is over and which set is next, since the user is looking
// elsewhere. The core says when a rest begins and ends, and its cues'
// frames; this module turns those frames into moments and hands them on.
import { frameLengthMs, lastFrameDueMs } from './clock.js';
import { NEXT_SET_TEXT, REST_OVER_TITLE } from './reminder_texts.js';
import { cancelRestCues, planRestCues } from './sound.js';


function tellRestOver(nextSet) {
  if (!document.hidden || !('Notification' in window) || Notification.permission !== 'granted') return;
  const options = { body: NEXT_SET_TEXT.replace('{set}', String(nextSet)), tag: 'pelmora-rest', icon: 'icon-192.png' };
  const shown = 'serviceWorker' in navigator
    ? navigator.serviceWorker.ready.then((registration) => registration.showNotification(REST_OVER_TITLE, options))
    : Promise.resolve().then(() => new Notification(REST_OVER_TITLE, options));
  shown.catch(() => {});
}

// moments: [[frames on from the last frame run, sound], ...].
export function restBegan(moments, nextSet) {
  const from = lastFrameDueMs();
  const length = frameLengthMs();
  planRestCues(moments.map(([frames, id]) => ({ id, ms: from + frames * length })),
    () => tellRestOver(nextSet));
}

export function restEndedEarly() {
  cancelRestCues();
}
