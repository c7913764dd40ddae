// The page in the browser's language: navigator.languages matched by the
// core's own rule (matched_language, frame/catalogue.hpp), that language's
// compiled catalogue fetched (English needs none and fetches nothing) and
// put in force before the core's first frame, and the document's lang set,
// so a screen reader speaks the page as what it is.
import { matchedLanguage, useLanguage } from './core.js';

const ENGLISH = 'en';
let spoken = ENGLISH;

export const spokenLanguage = () => spoken;

const catalogueFile = (language) => `lang/${language}.mo`;

function browserLocales() {
  if (navigator.languages && navigator.languages.length) return [...navigator.languages];
  return navigator.language ? [navigator.language] : [];
}

// Whether the English first screen the page carries must wait: the browser
// asks, ahead of English, for a language the app speaks. The core's rule
// then says which; this only holds the English paint back, so a German
// visit never flashes the English menu.
export function holdsEnglishPaint(languages) {
  const primary = (tag) => String(tag).toLowerCase().split(/[-_.@]/)[0];
  const ours = new Set((languages || []).map(primary));
  for (const locale of browserLocales()) {
    const language = primary(locale);
    if (language === ENGLISH) return false;
    if (ours.has(language)) return true;
  }
  return false;
}

// Once the core has loaded and before it starts. A catalogue that cannot be
// fetched or read leaves the app in English, and the console says why.
export function chooseLanguage() {
  const language = matchedLanguage(browserLocales());
  if (language === ENGLISH) return Promise.resolve(ENGLISH);
  const file = catalogueFile(language);
  return fetch(file, { credentials: 'same-origin' })
    .then((response) => {
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      return response.arrayBuffer();
    })
    .then((bytes) => {
      const why = useLanguage(language, new Uint8Array(bytes));
      if (why) throw new Error(why);
      spoken = language;
      document.documentElement.lang = language.replace('_', '-');
      return language;
    })
    .catch((e) => {
      console.warn(`pelmora: speaking English, as ${e.message}`);
      return ENGLISH;
    });
}

// The language's catalogue once more, through the offline cache, which keeps
// it as it comes (sw.js).
export function keepLanguageOffline() {
  if (spoken === ENGLISH) return Promise.resolve();
  return fetch(catalogueFile(spoken), { credentials: 'same-origin' }).then(() => {}, () => {});
}
