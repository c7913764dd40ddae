// The save file's items in a Web Storage area (localStorage in the page).
// Each item's text is kept here after its first read, with a count that
// changes on every write, ours or another tab's; the core takes that count as
// the file's stamp and reads the text again only when it changed. The build's
// first screen (tools/first_screen.mjs) and the store's probe run it in Node.

export function makeStore(storage) {
  const texts = new Map();
  const generations = new Map();
  const bump = (key) => generations.set(key, (generations.get(key) || 1) + 1);

  const store = {
    read(key) {
      if (!texts.has(key)) {
        let text = null;
        try {
          text = storage.getItem(key);
        } catch (e) {
          text = null;
        }
        texts.set(key, text);
      }
      return texts.get(key);
    },
    exists(key) {
      return store.read(key) !== null;
    },
    size(key) {
      const text = store.read(key);
      return text === null ? 0 : text.length;
    },
    generation(key) {
      return generations.get(key) || 1;
    },
    // False, with the item as it was, when the storage refuses (full, or
    // switched off).
    write(key, text) {
      bump(key);
      try {
        storage.setItem(key, text);
      } catch (e) {
        console.warn('pelmora: the save file could not be kept: ' + e);
        texts.delete(key);
        return false;
      }
      texts.set(key, text);
      return true;
    },
    remove(key) {
      bump(key);
      try {
        storage.removeItem(key);
      } catch (e) {
        texts.delete(key);
        return false;
      }
      texts.set(key, null);
      return true;
    },
    // Another tab changed the item (null: cleared them all).
    changedElsewhere(key) {
      if (key === null) {
        for (const k of texts.keys()) bump(k);
        texts.clear();
      } else {
        texts.delete(key);
        bump(key);
      }
    },
  };
  return store;
}
