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

// The dark and black themes' pictures and the languages' catalogues are not
// in FILES: a visit fetches only the shown theme's and its own language's,
// and they are kept here as they come.
const KEPT_AS_THEY_COME = /\/(images\/(dark|black)\/[^/]+\.svg|lang\/[^/]+\.mo)$/;

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(
    caches.match(request, { ignoreSearch: true }).then((hit) => {
      if (hit) return hit;
      return fetch(request).then((answer) => {
        if (answer.ok && KEPT_AS_THEY_COME.test(url.pathname)) {
          const copy = answer.clone();
          event.waitUntil(caches.open(CACHE).then((cache) => cache.put(request, copy)));
        }
        return answer;
      }).catch(() =>
        request.mode === 'navigate' ? caches.match('./') : Response.error());
    }));
});

// ---- reminders while the page is closed ----------------------------------------
// The page keeps its reminders in IndexedDB (services/reminders.js, with the
// same names and the same shape of a reminder); where the browser has
// Periodic Background Sync it wakes this worker now and then, which shows
// the newest of those due as one notification and takes them out of the
// list, as the page's start would have. Its action says what the entry
// says (the core's words, which the page wrote in with it); one from a page
// that wrote none has no action, and a click on it still opens the page.
const DATABASE = 'pelmora';
const LISTS = 'lists';
const LIST_KEY = 'reminders';
const SYNC_TAG = 'pelmora-reminders';

function isReminder(entry) {
  return entry !== null && typeof entry === 'object' && !Array.isArray(entry) &&
    typeof entry.id === 'string' && Number.isFinite(entry.fire) &&
    typeof entry.title === 'string' && typeof entry.body === 'string' && typeof entry.data === 'string';
}

function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DATABASE, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(LISTS);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// One transaction over the list: update gets it and returns what to put in
// its place (or nothing, to leave it); a value that is no list is another's,
// and is left as it is.
function changeList(db, update) {
  return new Promise((resolve, reject) => {
    const transaction = db.transaction(LISTS, 'readwrite');
    const lists = transaction.objectStore(LISTS);
    const read = lists.get(LIST_KEY);
    read.onsuccess = () => {
      if (!Array.isArray(read.result)) return;
      const changed = update(read.result);
      if (changed) lists.put(changed, LIST_KEY);
    };
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
  });
}

// The newest of the due reminders is shown, then they all go, so that one
// the browser would not show stays for the page's next start.
function showDue(db, now) {
  let due = [];
  return changeList(db, (entries) => {
    due = entries.filter((r) => isReminder(r) && r.fire <= now);
  }).then(() => {
    if (!due.length) return null;
    const latest = due.reduce((a, b) => (b.fire >= a.fire ? b : a));
    const actions = typeof latest.action === 'string' && latest.action
      ? [{ action: 'start-workout', title: latest.action }] : [];
    return self.registration.showNotification(latest.title, {
      body: latest.body,
      data: latest.data,
      tag: 'pelmora-' + latest.data,
      icon: 'icon-192.png',
      actions,
    }).then(() => changeList(db, (entries) => entries.filter((r) => !due.some((d) => isReminder(r) && r.id === d.id))));
  });
}

function showDueReminders() {
  if (self.Notification && Notification.permission !== 'granted') return Promise.resolve();
  // An open page shows them by itself, at their moment.
  return self.clients.matchAll({ type: 'window' }).then((windows) => {
    if (windows.length) return null;
    return openDatabase().then((db) => showDue(db, Date.now()).finally(() => db.close()));
  });
}

self.addEventListener('periodicsync', (event) => {
  if (event.tag === SYNC_TAG) event.waitUntil(showDueReminders());
});

// A tap on a reminder, or its Start workout, brings the page forward, or
// opens it.
self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  event.waitUntil(
    self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then((windows) => {
      for (const w of windows) if ('focus' in w) return w.focus();
      return self.clients.openWindow('./');
    }));
});
