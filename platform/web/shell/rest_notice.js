// A rest that ends while the tab is hidden: its end cue sounds on the audio
// clock (sound.js), and one notification, where the user allowed them, says
// that the rest is over and which set is next, since the user is looking
// elsewhere. The core says when a rest begins and ends, its cues' frames and
// the notice's words; this module turns those frames into moments and hands
// them on.
import { frameLengthMs, lastFrameDueMs } from './clock.js';
import { coreTexts } from './core.js';
import { cancelRestCues, planRestCues } from './sound.js';

function tellRestOver(nextSet) {
  if (!document.hidden || !('Notification' in window) || Notification.permission !== 'granted') return;
  const title = coreTexts().rest_over;
  const options = { body: nextSet, tag: 'pelmora-rest', icon: 'icon-192.png' };
  const shown = 'serviceWorker' in navigator
    ? navigator.serviceWorker.ready.then((registration) => registration.showNotification(title, options))
    : Promise.resolve().then(() => new Notification(title, options));
  shown.catch(() => {});
}

// moments: [[frames on from the last frame run, sound], ...]; nextSet: what
// the notice says of the set that follows.
export function restBegan(moments, nextSet) {
  const from = lastFrameDueMs();
  const length = frameLengthMs();
  planRestCues(moments.map(([frames, id]) => ({ id, ms: from + frames * length })),
    () => tellRestOver(nextSet));
}

export function restEndedEarly() {
  cancelRestCues();
}
