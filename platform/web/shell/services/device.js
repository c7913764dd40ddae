// What else the core asks of the browser: the screen kept awake through a
// training day, a uniform random pick, whether this is iOS (its store link
// and advert units differ), and the debug log.
let wantAwake = false;
let wakeLock = null;
const debugLines = [];

export function keepAwake() {
  wantAwake = true;
  if (wakeLock || !('wakeLock' in navigator) || document.visibilityState !== 'visible') return;
  navigator.wakeLock.request('screen').then((lock) => {
    wakeLock = lock;
    lock.addEventListener('release', () => {
      wakeLock = null;
    });
  }).catch(() => {});
}

export function random() {
  if (window.crypto && crypto.getRandomValues) return crypto.getRandomValues(new Uint32Array(1))[0] / 4294967296;
  return Math.random();
}

export function isIos() {
  return /iPad|iPhone|iPod/.test(navigator.userAgent) ||
    (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
}

export function debugLog(line) {
  debugLines.push(line);
  console.debug('pelmora: ' + line);
}

export const debugLinesLogged = () => debugLines.slice();

// The lock ends whenever the page is hidden; take it again on return.
export function wireDevice() {
  document.addEventListener('visibilitychange', () => {
    if (wantAwake && document.visibilityState === 'visible') keepAwake();
  });
}
