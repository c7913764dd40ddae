// The page in the browser's language: for each list of locales the browser
// gives (navigator.languages), the page speaks the language the core's rule
// matches, fetches that language's catalogue alone (English fetches none),
// shows it from the first paint on (a German visit never paints the English
// menu first), sets the document's lang, and the offline cache keeps the
// catalogue. Then a first training day played by taps in German. The main
// menu of each language goes to SHOTS as a picture.
//   node language_test.mjs PAGE_DIR SHOTS   (PELMORA_TEST_MODULES: where playwright-core is)
import { mkdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../tools/server.mjs';
import { check, findChromium, finish, playwright } from './browser_checks.mjs';

const [pageDir, shots] = process.argv.slice(2);
const { chromium } = playwright();
const poDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..', 'po');

const languages = readFileSync(join(poDir, 'LINGUAS'), 'utf8').split('\n')
  .map((line) => line.trim()).filter((line) => line && !line.startsWith('#'));

// A catalogue's entries without plural forms, English to the translation;
// a string may run on over lines of its own, as msgmerge writes it.
function catalogue(language) {
  const found = new Map();
  const text = readFileSync(join(poDir, `${language}.po`), 'utf8');
  const strings = '((?:"(?:[^"\\\\]|\\\\.)*"\\n?)+)';
  const joined = (quoted) => quoted.trim().split('\n').map((line) => JSON.parse(line)).join('');
  for (const [, id, str] of text.matchAll(new RegExp(`^msgid ${strings}msgstr ${strings}`, 'gm'))) {
    found.set(joined(id), joined(str));
  }
  return found;
}

// What the browser asks for, and the language the page must speak. Each
// catalogue by its own tag; then a region the app lacks, English ahead of
// a language the app has, and a list with nothing the app speaks.
const CASES = [
  ...languages.map((language) => ({ locales: [language.replace('_', '-')], language })),
  { locales: ['en-US'], language: 'en' },
  { locales: ['de-AT', 'en'], language: 'de' },
  { locales: ['ja-JP', 'en-GB', 'de-DE'], language: 'en' },
  { locales: ['ja-JP', 'ko'], language: 'en' },
];

async function openPage(browser, url, locales) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, locale: locales[0], hasTouch: true });
  await context.addInitScript((list) => {
    Object.defineProperty(Navigator.prototype, 'languages', { get: () => list });
  }, locales);
  const page = await context.newPage();
  const catalogues = [];
  let bytes = 0;
  page.on('requestfinished', async (request) => {
    const path = new URL(request.url()).pathname;
    const sizes = await request.sizes().catch(() => null);
    const size = sizes ? sizes.responseBodySize + sizes.responseHeadersSize : 0;
    if (path.includes('/lang/')) catalogues.push(path);
    bytes += size;
  });
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('console', (message) => {
    if (message.text().includes('speaking English')) problems.push(message.text());
  });
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1', null, { timeout: 15000 });
  await page.waitForFunction(() => pelmoraDebug.painted(), null, { timeout: 5000 });
  return { context, page, catalogues, problems, bytes: () => bytes };
}

const labels = (ops) => ops.filter((op) => op.op === 'image' && op.label).map((op) => op.label);
const drawnTexts = async (page) => (await page.evaluate(() => pelmoraDebug.drawList()))
  .filter((op) => op.op === 'text').map((op) => op.text);

async function eachLanguage(browser, url) {
  const downloads = [];
  for (const { locales, language } of CASES) {
    const { context, page, catalogues, problems, bytes } = await openPage(browser, url, locales);
    const asked = locales.join(',');
    const spoken = await page.evaluate(() => pelmoraDebug.language());
    check(spoken === language, `${asked}: the page speaks ${language} (${spoken})`);
    const lang = await page.evaluate(() => document.documentElement.lang);
    check(lang === language.replace('_', '-'), `${asked}: the document's lang is ${lang}`);
    const wanted = language === 'en' ? [] : [`/lang/${language}.mo`];
    check(JSON.stringify(catalogues) === JSON.stringify(wanted),
      `${asked}: it fetches ${wanted.length ? 'only ' + wanted[0] : 'no catalogue'} (${catalogues.join(' ') || 'none'})`);
    // The main menu's Record button and the app bar's History, from the first paint on.
    const record = language === 'en' ? 'Record' : catalogue(language).get('Record');
    const history = language === 'en' ? 'History' : catalogue(language).get('History');
    const first = labels(await page.evaluate(() => pelmoraDebug.firstPaint()));
    check(first.includes(record) && (record === 'Record' || !first.includes('Record')),
      `${asked}: the first paint's labels are ${language}'s (${first.join(', ')})`);
    const bar = await page.locator('#appbar button').first().textContent();
    check(bar === history, `${asked}: the app bar says ${history} (${bar})`);
    check(problems.length === 0, `${asked}: no script error or fallback ${problems.join('; ')}`);
    if (locales.length === 1) {
      await page.screenshot({ path: join(shots, `language_${language}.png`) });
      const file = wanted.length ? statSync(join(pageDir, 'lang', `${language}.mo`)).size : 0;
      downloads.push(`${language} ${bytes()} B (catalogue ${file} B before compression)`);
    }
    if (language === 'de') {
      // The offline cache keeps the catalogue the visit fetched, and only it.
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
      let kept = [];
      for (let tries = 0; tries < 50 && !kept.length; tries++) {
        await page.waitForTimeout(200);
        kept = await page.evaluate(async () => {
          const names = await caches.keys();
          const found = [];
          for (const name of names) {
            for (const request of await (await caches.open(name)).keys()) {
              if (request.url.includes('/lang/')) found.push(new URL(request.url).pathname);
            }
          }
          return found;
        });
      }
      check(JSON.stringify(kept) === JSON.stringify(['/lang/de.mo']), `the offline cache keeps de's catalogue alone (${kept.join(' ')})`);
    }
    await context.close();
  }
  console.log(`downloaded to the main menu, by language: ${downloads.join('; ')}`);
}

const ARMING_FRAMES = 15;
const frameNow = async (page) => (await page.evaluate(() => pelmoraDebug.state())).frame;
async function waitForScreen(page, kind) {
  await page.waitForFunction((k) => pelmoraDebug.state().controllers.includes(k), kind, { timeout: 5000 });
  return frameNow(page);
}
async function tapDesign(page, x, y) {
  const at = await page.evaluate(([dx, dy]) => pelmoraDebug.designToPage(dx, dy), [x, y]);
  await page.touchscreen.tap(at.x, at.y);
}
async function tapElement(page, selector) {
  const box = await page.locator(selector).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}
// Taps a band of the screen once it is armed, and waits for the next.
async function tapThrough(page, since, y, to, armed = true) {
  if (armed) await page.waitForFunction((f) => pelmoraDebug.state().frame >= f, since + ARMING_FRAMES + 1);
  await tapDesign(page, 320, y);
  return waitForScreen(page, to);
}

// The presses of the English day (day_test.mjs), every screen's texts
// German, and the reminder it keeps too.
async function germanDay(browser, url) {
  const de = catalogue('de');
  const english = ['Workout For Today', 'Now Rest For', 'Seconds', 'Please Complete', 'Continue', 'Main Menu'];
  const { context, page, problems } = await openPage(browser, url, ['de-DE']);
  let since = await waitForScreen(page, 'start_control');
  await page.waitForTimeout(200);
  if (await page.evaluate(() => pelmoraDebug.interstitialPending())) {
    await page.locator('#interstitial').waitFor({ state: 'visible', timeout: 8000 });
    await tapElement(page, '#interstitial-close');
    await page.locator('#interstitial').waitFor({ state: 'hidden' });
  }
  const seen = [];
  const look = async (name) => {
    const shown = await drawnTexts(page);
    const english_ = shown.filter((text) => english.includes(text));
    seen.push(...shown);
    check(english_.length === 0, `the German ${name} shows no English (${shown.join(' | ')})`);
  };
  since = await tapThrough(page, since, 637, 'training_control');
  await page.locator('#question').waitFor({ state: 'visible' });
  const prompt = await page.locator('#question-prompt').textContent();
  check(prompt.trim() === de.get('To determine how fit you are , please tell us how many sit ups you can do nonstop: ').trim(),
    `the placement question is German (${prompt})`);
  await page.locator('#question-value').fill('15');
  await tapElement(page, '#question-ok');
  await page.locator('#question').waitFor({ state: 'hidden' });
  await look('overview');
  check(seen.includes(de.get('Workout For Today')), `the overview heads the day ${de.get('Workout For Today')}`);
  since = await tapThrough(page, since, 750, 'training_control_2', false);
  for (let set = 1; set <= 3; set++) {
    await look(`set ${set}`);
    if (set < 3) {
      since = await tapThrough(page, since, 850, 'training_control_3');
      await look(`rest ${set}`);
      since = await tapThrough(page, since, 850, 'training_control_2');
    } else {
      since = await tapThrough(page, since, 850, 'training_control_4');
    }
  }
  check(seen.includes(de.get('Now Rest For')), `the rest says ${de.get('Now Rest For')}`);
  await look('feedback');
  since = await tapThrough(page, since, 750, 'training_control_5');
  await look('day done');
  await page.screenshot({ path: join(shots, 'language_de_day_done.png') });
  since = await tapThrough(page, since, 850, 'record_control');
  await look('record');
  const reminders = await page.evaluate(() => pelmoraDebug.reminders());
  check(reminders.length === 1 && reminders[0].title === de.get('Time to Workout!'),
    `the reminder is kept in German (${reminders.map((r) => r.title).join(', ')})`);
  const saved = await page.evaluate(() => localStorage.getItem('pelmora/savedata.ini')) || '';
  check(/^Total=21\r?$/m.test(saved) && /^0=\d+\/\d+\/\d{4}\r?$/m.test(saved),
    'the German day is saved as in English, its date in the save file\'s own form');
  check(problems.length === 0, `no script error in the German day ${problems.join('; ')}`);
  await context.close();
}

async function main() {
  mkdirSync(shots, { recursive: true });
  const server = await serve(pageDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  try {
    await eachLanguage(browser, url);
    await germanDay(browser, url);
  } catch (e) {
    check(false, `stopped: ${e.message.split('\n')[0]}`);
  }
  await browser.close();
  server.close();
  finish();
}

main();
