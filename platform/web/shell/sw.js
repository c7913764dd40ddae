// Keeps every file of the page in a cache so it opens offline. The cache
// name changes with the files, so a new build replaces the old cache.
const CACHE = '__CACHE_NAME__';
const FILES = __FILES__;

// The page's address ('./') and index.html are one file, fetched once as the
// address the browser has just loaded (which its HTTP cache revalidates).
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.filter((f) => f !== './index.html'))
      .then(() => cache.match('./'))
      .then((page) => cache.put('./index.html', page)))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('pelmora-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The dark and black themes' pictures are not in FILES: a visit fetches
// only the shown theme's, and they are kept here as they come.
const THEME_ART = /\/images\/(dark|black)\/[^/]+\.svg$/;

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(
    caches.match(request, { ignoreSearch: true }).then((hit) => {
      if (hit) return hit;
      return fetch(request).then((answer) => {
        if (answer.ok && THEME_ART.test(url.pathname)) {
          const copy = answer.clone();
          event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
        }
        return answer;
      }).catch(() =>
        request.mode === 'navigate' ? caches.match('./') : Response.error());
    }));
});

// A tap on a reminder brings the page forward, or opens it.
self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  event.waitUntil(
    self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then((windows) => {
      for (const w of windows) if ('focus' in w) return w.focus();
      return self.clients.openWindow('./');
    }));
});
