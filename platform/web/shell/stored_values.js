// The page's own values in localStorage (the reminders, the outbox, the
// login), each read through one guarded reader; the save file has its own
// store (store.js). Each value is JSON under the core's key prefix.
//
// A value the page did not write (another version of the page, a hand edit,
// broken JSON: anything its shape check refuses) reads as the default and is
// kept untouched: the page writes nothing under that key while it holds
// that value, and keeps its own value in memory for the visit instead. This
// is the desktop's rule for the lines of its reminders file that it did not
// write. Moving the value aside would write over the key that whoever wrote
// it reads; leaving it costs only this visit's reminders or posts at the
// next start. A list the page owns keeps the entries of another shape in
// their places (services/reminders.js, services/social.js).

let prefix = null;
const reported = new Set();

// The core's prefix for every key of the page (the save file's too).
export function useKeyPrefix(keyPrefix) {
  prefix = keyPrefix;
}

function area() {
  try {
    return window.localStorage;
  } catch (e) {
    return null; // storage switched off
  }
}

function storedText(key) {
  try {
    const storage = area();
    return storage ? storage.getItem(key) : null;
  } catch (e) {
    return null;
  }
}

// What the key holds: nothing, a value of the page's shape, or a value the
// page keeps its hands off.
function look(key, fits) {
  const text = storedText(key);
  if (text === null) return { held: 'nothing' };
  try {
    const value = JSON.parse(text);
    if (fits(value)) return { held: 'own', value };
  } catch (e) {
    // Broken JSON, or a shape check that could not read it.
  }
  if (!reported.has(key)) {
    reported.add(key);
    console.warn(`pelmora: ${key} holds a value this page did not write; it is left as it is, ` +
      'and the page keeps its own in memory for this visit');
  }
  return { held: 'foreign' };
}

// One stored value under the name (the key is the core's prefix and the
// name). fallback makes the default afresh, so a reader may change what it
// gets; fits(value) tells the page's own shape.
//   read()       the value, or the default
//   write(value) true once it is kept (in storage, or for the visit where
//                the key holds another's value); false when the storage
//                refuses it, or before the core has named the prefix
//   held()       true when the key holds a value of the page's shape
//   remove()     removes that value, once it has moved elsewhere; a value
//                of another's stays
export function storedValue(name, fallback, fits) {
  let visitOnly; // the page's value while the key holds another's
  const key = () => (prefix === null ? null : prefix + name);
  return {
    read() {
      if (key() === null) return fallback();
      const found = look(key(), fits);
      if (found.held === 'own') {
        visitOnly = undefined;
        return found.value;
      }
      return visitOnly === undefined ? fallback() : visitOnly;
    },
    write(value) {
      if (key() === null) return false;
      if (look(key(), fits).held === 'foreign') {
        visitOnly = value;
        return true;
      }
      try {
        area().setItem(key(), JSON.stringify(value));
      } catch (e) {
        console.warn('pelmora: could not keep ' + key(), e);
        return false;
      }
      visitOnly = undefined;
      return true;
    },
    held() {
      return key() !== null && look(key(), fits).held === 'own';
    },
    remove() {
      if (!this.held()) return;
      try {
        area().removeItem(key());
      } catch (e) {
        console.warn('pelmora: could not remove ' + key(), e);
      }
    },
  };
}
