// What waits until the first screen is painted and the core runs, so that
// nothing else shares the network before them: the faces' other parts
// first, so that a later screen finds its characters, then the offline
// cache (sw.js), which then finds them in the browser's, and the other
// screens' pictures and the language's catalogue, which then come from it.
import { keepLanguageOffline } from './language.js';
import { requestAllImages } from './pictures.js';

function cacheForOffline() {
  if (!('serviceWorker' in navigator)) {
    requestAllImages();
    return;
  }
  // Once the worker answers for the page, the pictures come from its cache.
  const controlled = () => (navigator.serviceWorker.controller ? Promise.resolve()
    : new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true })));
  const keep = () => {
    requestAllImages();
    keepLanguageOffline();
  };
  navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready).then(controlled).then(keep, (e) => {
    console.warn('pelmora: no offline cache', e);
    requestAllImages();
  });
}

export function afterFirstPaint() {
  const faces = [];
  if (document.fonts) {
    document.fonts.forEach((face) => {
      if (face.status === 'unloaded') faces.push(face.load().catch(() => {}));
    });
  }
  Promise.all(faces).then(cacheForOffline);
}
