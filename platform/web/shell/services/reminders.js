// The reminder scheduler: each reminder the core schedules is kept in the
// stored list `reminders` and armed as a timer; when it falls due it is a
// system notification where the user allowed them, else the app's toast
// (app/overlays.hpp). One that fell due while the page was closed shows at
// the next start.
//
// The list is the page's own, but an entry of another shape in it (another
// version of the page, a hand edit) stays in its place through every change
// of the page's own entries; a value under the key that is no list at all is
// left as it is (stored_values.js).
import { reminderDue } from '../core.js';
import { storedValue } from '../stored_values.js';
import { epochMsOf } from './date_time.js';

// setTimeout takes at most this delay.
const LONGEST_TIMEOUT_MS = 2147483647;

const kept = storedValue('reminders', () => [], Array.isArray);
const reminderTimers = new Map();

// A reminder as the page writes it.
function isReminder(entry) {
  return entry !== null && typeof entry === 'object' && !Array.isArray(entry) &&
    typeof entry.id === 'string' && Number.isFinite(entry.fire) &&
    typeof entry.title === 'string' && typeof entry.body === 'string' && typeof entry.data === 'string';
}

// The kept list without the page's reminders that `drop` picks.
const keptWithout = (drop) => kept.read().filter((entry) => !(isReminder(entry) && drop(entry)));
const keptReminders = () => kept.read().filter(isReminder);

function canNotify() {
  return 'Notification' in window && Notification.permission === 'granted';
}

// Tagged by its data, as the app's scheduler names it: a newer reminder of
// the same data takes an older one's place in the system's list too.
function notify(reminder) {
  const options = { body: reminder.body, data: reminder.data, tag: 'pelmora-' + reminder.data, icon: 'icon-192.png' };
  if ('serviceWorker' in navigator) {
    return navigator.serviceWorker.ready.then((registration) => registration.showNotification(reminder.title, options));
  }
  return Promise.resolve().then(() => new Notification(reminder.title, options));
}

// Shown with the next frame the core sends.
function showReminderBanner(reminder) {
  reminderDue(reminder.title, reminder.body);
}

function forgetReminder(id) {
  kept.write(keptWithout((r) => r.id === id));
  reminderTimers.delete(id);
}

function deliver(reminder) {
  forgetReminder(reminder.id);
  if (canNotify()) notify(reminder).catch(() => showReminderBanner(reminder));
  else showReminderBanner(reminder);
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

// A reminder with the same data as one still to come takes its place, as a
// phone's scheduler replaces a notification of the same id.
export function schedule(fireTime, title, body, data) {
  const reminders = keptWithout((r) => {
    if (r.data !== data) return false;
    disarm(r.id);
    return true;
  });
  const reminder = { id: Date.now() + '-' + reminders.length, fire: epochMsOf(fireTime), title, body, data };
  reminders.push(reminder);
  kept.write(reminders);
  if ('Notification' in window && Notification.permission === 'default') {
    try {
      Notification.requestPermission().catch(() => {});
    } catch (e) {
      // Older browsers only take a callback; no answer is needed here.
    }
  }
  arm(reminder);
}

// A reset takes back every reminder still to come.
export function cancelReminders() {
  for (const r of keptReminders()) disarm(r.id);
  kept.write(keptWithout(() => true));
}

// At start, once the core runs: what fell due while the page was closed
// shows in the page.
export function startReminders() {
  const reminders = keptReminders();
  const due = reminders.filter((r) => r.fire <= Date.now());
  if (due.length) {
    kept.write(keptWithout((r) => r.fire <= Date.now()));
    showReminderBanner(due[due.length - 1]);
  }
  for (const r of reminders) if (r.fire > Date.now()) arm(r);
}

// The kept list as it reads, for the page's checks.
export const remindersKept = () => kept.read();
