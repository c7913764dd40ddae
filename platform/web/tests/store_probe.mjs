// Runs the store probe (built by test.sh) in Node over a Web Storage stand-in
// and the page's own store.js.
//   node store_probe.mjs PROBE_JS
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

class FakeStorage {
  constructor() {
    this.items = new Map();
    this.refuse = false;
  }
  getItem(key) {
    return this.items.has(key) ? this.items.get(key) : null;
  }
  setItem(key, value) {
    if (this.refuse) throw new Error('QuotaExceededError');
    this.items.set(key, String(value));
  }
  removeItem(key) {
    this.items.delete(key);
  }
}

const { makeStore } = await import(pathToFileURL(new URL('../shell/store.js', import.meta.url).pathname).href);
globalThis.fakeStorage = new FakeStorage();
// The probe opens the page anew (a reload) with a store made as the page makes it.
globalThis.pelmoraMakeStore = makeStore;
globalThis.pelmoraWeb = { store: makeStore(globalThis.fakeStorage) };
// The probe runs main() as it loads and ends the process with its status.
createRequire(import.meta.url)(process.argv[2]);
