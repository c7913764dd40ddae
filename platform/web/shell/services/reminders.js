// The reminder scheduler: each reminder the core schedules is kept in the
// page's list of reminders and armed as a timer; when it falls due it is a
// system notification where the user allowed them, else the app's toast
// (app/overlays.hpp). One that fell due while the page was closed shows at
// the next start, or earlier, where the browser has Periodic Background
// Sync, from the service worker (sw.js), which reads the same list: each
// entry carries the words of its notification's action, the core's, since
// the worker has no core to ask.
//
// The list lives in IndexedDB, where the service worker can read it; the
// page kept it in localStorage before, and that value is read once, through
// the guarded reader (stored_values.js), moved over and removed. Without
// IndexedDB the list stays in localStorage as it was. Either way an entry
// of another shape in it (another version of the page, a hand edit) stays
// in its place through every change of the page's own entries; a stored
// value that is no list at all is left as it is.
import { coreTexts, reminderDue } from '../core.js';
import { storedValue } from '../stored_values.js';
import { epochMsOf } from './date_time.js';

// setTimeout takes at most this delay.
const LONGEST_TIMEOUT_MS = 2147483647;
// The same names in sw.js, which cannot import this module.
const DATABASE = 'pelmora';
const LISTS = 'lists';
const LIST_KEY = 'reminders';
const SYNC_TAG = 'pelmora-reminders';
// How often the browser may wake the service worker for them: the
// reminders are days apart, and browsers allow about one a day anyway.
const SYNC_INTERVAL_MS = 12 * 60 * 60 * 1000;

const legacy = storedValue('reminders', () => [], Array.isArray);
const told = storedValue('told-no-background', () => false, (v) => v === true);
const reminderTimers = new Map();
let memory = null; // the list as last read or written, for the page's checks

// A reminder as the page writes it.
function isReminder(entry) {
  return entry !== null && typeof entry === 'object' && !Array.isArray(entry) &&
    typeof entry.id === 'string' && Number.isFinite(entry.fire) &&
    typeof entry.title === 'string' && typeof entry.body === 'string' && typeof entry.data === 'string';
}

// ---- where the list is kept ---------------------------------------------------

function openDatabase() {
  return new Promise((resolve, reject) => {
    if (typeof indexedDB === 'undefined') {
      reject(new Error('no IndexedDB'));
      return;
    }
    const request = indexedDB.open(DATABASE, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(LISTS);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// The list in IndexedDB: each change is one transaction that reads and
// writes, so the service worker's changes and the page's never cross.
function databaseList(db) {
  const change = (update) => new Promise((resolve, reject) => {
    const transaction = db.transaction(LISTS, 'readwrite');
    const lists = transaction.objectStore(LISTS);
    let result;
    const read = lists.get(LIST_KEY);
    read.onsuccess = () => {
      // A value that is no list is another's: it stays, and the page's
      // changes are kept for the visit only, as stored_values.js does.
      const found = read.result === undefined ? [] : read.result;
      if (!Array.isArray(found)) {
        result = update(memory || []);
        memory = result;
        return;
      }
      result = update(found);
      if (result !== found) lists.put(result, LIST_KEY);
    };
    transaction.oncomplete = () => resolve(result);
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error);
  });
  return { change };
}

// The list in localStorage, where there is no IndexedDB.
const storageList = {
  change(update) {
    const found = legacy.read();
    const result = update(found);
    if (result !== found) legacy.write(result);
    return Promise.resolve(result);
  },
};

let listReady = null;
let queue = Promise.resolve();

// The list's store, the old key moved over once on the way. The page
// removes that key as it moves it, so a list found there was written last
// (by a version of the page from before the move) and takes the place of
// the one in IndexedDB.
function list() {
  if (!listReady) {
    listReady = openDatabase().then((db) => {
      const kept = databaseList(db);
      if (!legacy.held()) return kept;
      const old = legacy.read();
      return kept.change(() => old).then(() => legacy.remove()).then(() => kept);
    }, () => storageList);
  }
  return listReady;
}

// Changes run one after another, in the order asked for.
function change(update) {
  const done = queue.then(() => list()).then((kept) => kept.change(update)).then((result) => {
    memory = result;
    return result;
  });
  queue = done.catch((e) => console.warn('pelmora: the reminders could not be kept', e));
  return done;
}

const without = (drop) => (entries) => entries.filter((entry) => !(isReminder(entry) && drop(entry)));

// ---- showing ------------------------------------------------------------------

function canNotify() {
  return 'Notification' in window && Notification.permission === 'granted';
}

// Tagged by its data, as the app's scheduler names it: a newer reminder of
// the same data takes an older one's place in the system's list too, and
// one the service worker shows is the same notification.
function notify(reminder) {
  const options = { body: reminder.body, data: reminder.data, tag: 'pelmora-' + reminder.data, icon: 'icon-192.png' };
  if ('serviceWorker' in navigator) {
    return navigator.serviceWorker.ready.then((registration) => registration.showNotification(reminder.title, options));
  }
  return Promise.resolve().then(() => new Notification(reminder.title, options));
}

// Shown with the next frame the core sends.
function showReminderBanner(title, body) {
  reminderDue(title, body);
}

function deliver(reminder) {
  reminderTimers.delete(reminder.id);
  change(without((r) => r.id === reminder.id));
  if (canNotify()) notify(reminder).catch(() => showReminderBanner(reminder.title, reminder.body));
  else showReminderBanner(reminder.title, reminder.body);
}

function arm(reminder) {
  if (reminderTimers.has(reminder.id)) return;
  const wait = reminder.fire - Date.now();
  if (wait > LONGEST_TIMEOUT_MS) return; // armed again at a later start
  reminderTimers.set(reminder.id, setTimeout(() => deliver(reminder), Math.max(0, wait)));
}

function disarm(id) {
  clearTimeout(reminderTimers.get(id));
  reminderTimers.delete(id);
}

// ---- reaching a closed page -----------------------------------------------------

// Periodic Background Sync wakes the service worker while the page is
// closed; only some browsers have it (Chromium, for an installed app). True
// once it is registered.
function registerBackgroundSync() {
  if (!('serviceWorker' in navigator) || typeof ServiceWorkerRegistration === 'undefined' ||
      !('periodicSync' in ServiceWorkerRegistration.prototype)) return Promise.resolve(false);
  const allowed = navigator.permissions && navigator.permissions.query
    ? navigator.permissions.query({ name: 'periodic-background-sync' }).then((s) => s.state === 'granted', () => false)
    : Promise.resolve(false);
  return allowed.then((granted) => granted && navigator.serviceWorker.ready
    .then((registration) => registration.periodicSync.register(SYNC_TAG, { minInterval: SYNC_INTERVAL_MS }))
    .then(() => true, () => false));
}

// Said once, where the page asks to show notifications: the user learns
// there what to expect of a closed page.
function tellWithoutBackground() {
  if (told.read()) return;
  told.write(true);
  const texts = coreTexts();
  showReminderBanner(texts.reminders_heading, texts.reminders_only_while_page_open);
}

function askToNotify() {
  if (!('Notification' in window)) return Promise.resolve();
  if (Notification.permission !== 'default') return Promise.resolve();
  try {
    return Promise.resolve(Notification.requestPermission()).catch(() => {});
  } catch (e) {
    // Older browsers only take a callback; no answer is needed here.
    return Promise.resolve();
  }
}

// ---- the scheduler's calls --------------------------------------------------------

// A reminder with the same data as one still to come takes its place, as a
// phone's scheduler replaces a notification of the same id.
export function schedule(fireTime, title, body, data) {
  const reminder = {
    id: Date.now() + '-' + Math.random().toString(36).slice(2, 8), fire: epochMsOf(fireTime), title, body, data,
    action: coreTexts().start_workout,
  };
  change((entries) => {
    const kept = without((r) => {
      if (r.data !== data) return false;
      disarm(r.id);
      return true;
    })(entries);
    return [...kept, reminder];
  });
  arm(reminder);
  askToNotify().then(registerBackgroundSync).then((registered) => {
    if (!registered) tellWithoutBackground();
  });
}

// A reset takes back every reminder still to come.
export function cancelReminders() {
  for (const id of [...reminderTimers.keys()]) disarm(id);
  change(without(() => true));
}

// At start, once the core runs: what fell due while the page was closed
// shows in the page.
export function startReminders() {
  const now = Date.now();
  let latest = null;
  change((entries) => {
    const due = entries.filter((r) => isReminder(r) && r.fire <= now);
    if (!due.length) return entries;
    latest = due[due.length - 1];
    return without((r) => r.fire <= now)(entries);
  }).then((entries) => {
    if (latest) showReminderBanner(latest.title, latest.body);
    for (const r of entries) if (isReminder(r) && r.fire > now) arm(r);
  });
}

// The kept list as it reads, once every change asked for is made; for the
// page's checks.
export const remindersKept = () => queue.then(() => memory);
