// The page's own stored values (the reminders, the outbox, the login) each
// set to something the page did not write: the page starts, a training day
// plays, the day's reminder is scheduled and Share posts the record, and
// the value found is still in storage as it was. A list of the page's with
// entries of another shape keeps them in their places beside the page's
// own (for the reminders, in IndexedDB, where the list moves from its old
// key). One fresh browser context a case, on a clock the test runs.
//   node stored_values_test.mjs PAGE_DIR   (PELMORA_TEST_MODULES: where playwright-core is)
import { serve } from '../tools/server.mjs';
import { check, findChromium, finish, playwright } from './browser_checks.mjs';

const [pageDir] = process.argv.slice(2);
const { chromium } = playwright();

const FOREIGN_VALUES = ['{}', '5', '"x"', 'null', '[{"fire": 1'];
const FOREIGN_ENTRIES = '[null,5,{"id":7,"fire":"soon"}]';
const cases = [];
for (const key of ['reminders', 'outbox', 'login']) {
  for (const value of FOREIGN_VALUES) cases.push({ key, value });
}
// The lists: the foreign entries first, the page's own appended after them.
for (const key of ['reminders', 'outbox']) cases.push({ key, value: FOREIGN_ENTRIES, entries: true });

// Day 1 of level 1, easy, the placement done: Training, Start Today, three
// sets and their rests, Just Right, Continue to the record page.
const SAVE = '[save1]\nFirsttime=0\nProgress=111\n';
const DAY_TAPS = [637, 750, 850, 850, 850, 850, 850, 750, 850];
const SHARE_Y = 750;

// The case's checks, each [ok, what], told in the cases' order once all ran.
async function playCase(browser, url, { key, value, entries }) {
  const what = `pelmora/${key} = ${value}`;
  const results = [];
  const expect = (ok, text) => {
    results.push([ok, `${what}: ${text}`]);
    return ok;
  };
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  try {
    await page.addInitScript(([k, v, save]) => {
      localStorage.setItem('pelmora/savedata.ini', save);
      localStorage.setItem(k, v);
    }, [`pelmora/${key}`, value, SAVE]);
    await page.clock.install();
    await page.goto(url);
    const started = await page.waitForFunction(() => document.body.dataset.ready === '1', null, { timeout: 10000 })
      .then(() => true, () => false);
    if (!expect(started, 'the page starts' + (started ? '' : ` ("${await page.locator('#loading').textContent()}")`))) {
      return results;
    }
    const run = (ms) => page.clock.runFor(ms);
    const tap = async (y) => {
      await run(600);
      const at = await page.evaluate((dy) => pelmoraDebug.designToPage(320, dy), y);
      await page.touchscreen.tap(at.x, at.y);
      await run(100);
    };
    await run(4000);
    if (await page.locator('#interstitial').isVisible()) await page.click('#interstitial-close');
    for (const y of DAY_TAPS) await tap(y);
    const day = await page.evaluate(async () => ({
      kinds: pelmoraDebug.state().controllers,
      save: localStorage.getItem('pelmora/savedata.ini'),
      reminders: await pelmoraDebug.reminders(),
    }));
    expect(day.kinds.includes('record_control') && /^Day=1$/m.test(day.save) &&
      Array.isArray(day.reminders) && day.reminders.some((r) => r && r.data === 'daily_reward'),
    `a training day plays, is saved and schedules its reminder (${day.kinds.join(', ')})`);

    await tap(SHARE_Y);
    await run(100);
    if (await page.locator('#consent').isVisible()) await page.click('#consent-allow');
    await run(2100);
    const posted = await page.locator('#message').isVisible() &&
      (await page.locator('#message-text').textContent()) === 'Your Record Have Been Posted To Facebook!';
    const outbox = await page.evaluate(() => pelmoraDebug.outbox());
    expect(posted && Array.isArray(outbox) && outbox.some((p) => p && p.path === 'me/feed'),
      'Share posts the record and says so');

    let kept = await page.evaluate((k) => localStorage.getItem(k), `pelmora/${key}`);
    if (entries && key === 'reminders') {
      // A list of the page's moves to IndexedDB once, entries of another
      // shape and all, and its old key goes.
      expect(kept === null, `the old key is read once and removed (${kept})`);
      kept = JSON.stringify(await page.evaluate(() => pelmoraDebug.reminders()));
    }
    if (entries) {
      const list = JSON.parse(kept);
      const own = list.slice(3);
      expect(JSON.stringify(list.slice(0, 3)) === FOREIGN_ENTRIES && own.length === 1 &&
        (key === 'reminders' ? own[0].data === 'daily_reward' : own[0].path === 'me/feed'),
      `the entries of another shape stay in their places, the page's own beside them (${kept.slice(0, 60)}…)`);
    } else {
      expect(kept === value, `the value is still there as it was (${kept})`);
    }
    expect(errors.length === 0, `no script errors ${errors.join('; ')}`);
  } catch (e) {
    expect(false, `stopped: ${e.message.split('\n')[0]}`);
  } finally {
    await context.close();
  }
  return results;
}

async function main() {
  const server = await serve(pageDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  // A few cases at a time: each has its own context, and so its own storage.
  const results = new Array(cases.length);
  let next = 0;
  const worker = async () => {
    while (next < cases.length) {
      const at = next++;
      results[at] = await playCase(browser, url, cases[at]);
    }
  };
  await Promise.all([worker(), worker(), worker(), worker()]);
  for (const [ok, what] of results.flat()) check(ok, what);
  await browser.close();
  server.close();
  finish();
}

main();
