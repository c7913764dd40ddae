// Reminders while the page is closed, in Chromium: a training day played on
// a clock two days behind the browser's schedules its reminder, which is
// then due by the browser's own clock; with every page of the app closed,
// the periodic sync is fired through the DevTools protocol
// (ServiceWorker.dispatchPeriodicSyncEvent), and the service worker shows
// the reminder with its Start workout action and takes it out of the list
// in IndexedDB. Where the browser gives the page no periodic sync, as this
// headless one does, the page says so once.
//   node background_test.mjs PAGE_DIR   (PELMORA_TEST_MODULES: where playwright-core is)
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve } from '../tools/server.mjs';
import { check, findChromium, finish, playwright } from './browser_checks.mjs';

const [pageDir] = process.argv.slice(2);
const { chromium } = playwright();

const DAY_MS = 86400000;
const SAVE = '[save1]\nFirsttime=0\nProgress=111\n';
// Training, Start Today, three sets and their rests, Just Right, Continue.
const DAY_TAPS = [637, 750, 850, 850, 850, 850, 850, 750, 850];

const until = async (what, test, tries = 100) => {
  for (let i = 0; i < tries; i++) {
    const found = await test();
    if (found) return found;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('no ' + what);
};

async function playADay(context, url, clockStart) {
  const page = await context.newPage();
  await page.addInitScript((save) => {
    if (!localStorage.getItem('pelmora/savedata.ini')) localStorage.setItem('pelmora/savedata.ini', save);
  }, SAVE);
  await page.clock.install({ time: clockStart });
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1');
  const run = (ms) => page.clock.runFor(ms);
  await run(4000);
  if (await page.locator('#interstitial').isVisible()) await page.click('#interstitial-close');
  for (const y of DAY_TAPS) {
    await run(600);
    const at = await page.evaluate((dy) => pelmoraDebug.designToPage(320, dy), y);
    await page.mouse.click(at.x, at.y);
    await run(100);
  }
  await run(1000);
  return page;
}

async function main() {
  const server = await serve(pageDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const origin = new URL(url).origin;
  const profile = mkdtempSync(join(tmpdir(), 'pelmora-background-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
    viewport: { width: 390, height: 844 },
  });
  await context.grantPermissions(['notifications'], { origin });
  try {
    // Two days and a minute behind: the day's reminder is a minute overdue
    // by the browser's clock, which the service worker reads.
    const page = await playADay(context, url, Date.now() - 2 * DAY_MS - 60000);
    const kept = await page.evaluate(() => pelmoraDebug.reminders());
    const fire = kept && kept.find((r) => r && r.data === 'daily_reward');
    check(fire && fire.fire < Date.now() && fire.fire > Date.now() - 5 * 60000,
      `the day's reminder is kept in IndexedDB, due by the browser's clock (${JSON.stringify(kept)})`);
    check(await page.locator('#reminder').isVisible() &&
      (await page.locator('#reminder-body').textContent()).includes('only while Pelmora is open'),
    'without periodic sync the page says that reminders show only while it is open');
    await page.click('#reminder-ok');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.close();

    // Every page of the app closed; a blank page only to speak to the browser.
    const blank = await context.newPage();
    const cdp = await context.newCDPSession(blank);
    const registrations = new Map();
    cdp.on('ServiceWorker.workerRegistrationUpdated', ({ registrations: list }) => {
      for (const r of list) if (!r.isDeleted) registrations.set(r.scopeURL, r.registrationId);
    });
    await cdp.send('ServiceWorker.enable');
    const registrationId = await until('service worker registration', () => registrations.get(url));
    await cdp.send('ServiceWorker.dispatchPeriodicSyncEvent', { origin, registrationId, tag: 'pelmora-reminders' });

    const worker = await until('running service worker', () => context.serviceWorkers().find((w) => w.url().startsWith(origin)));
    const shown = await until('notification', () => worker.evaluate(() => self.registration.getNotifications()
      .then((all) => all.map((n) => ({ title: n.title, body: n.body, tag: n.tag, actions: n.actions.map((a) => [a.action, a.title]) })))
      .then((all) => (all.length ? all : null))));
    check(shown.length === 1 && shown[0].title === 'Time to Workout!' && shown[0].body === fire.body &&
      shown[0].tag === 'pelmora-daily_reward',
    `the service worker shows the day's reminder with the page closed (${JSON.stringify(shown)})`);
    check(shown[0] && JSON.stringify(shown[0].actions) === JSON.stringify([['start-workout', 'Start workout']]),
      'its action is Start workout');
    const left = await worker.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('pelmora', 1);
      open.onsuccess = () => {
        const read = open.result.transaction('lists').objectStore('lists').get('reminders');
        read.onsuccess = () => resolve(read.result);
        read.onerror = () => reject(read.error);
      };
      open.onerror = () => reject(open.error);
    }));
    check(Array.isArray(left) && !left.some((r) => r && r.data === 'daily_reward'),
      `the reminder shown is taken out of the list (${JSON.stringify(left)})`);

    // A second sync has nothing more to show.
    await worker.evaluate(() => self.registration.getNotifications().then((all) => all.forEach((n) => n.close())));
    await cdp.send('ServiceWorker.dispatchPeriodicSyncEvent', { origin, registrationId, tag: 'pelmora-reminders' });
    await new Promise((resolve) => setTimeout(resolve, 1000));
    check((await worker.evaluate(() => self.registration.getNotifications().then((all) => all.length))) === 0,
      'a second sync shows nothing again');

    // The next day says nothing more of periodic sync: it was said once.
    const again = await playADay(context, url, Date.now());
    check(!(await again.locator('#reminder').isVisible()), 'the page says it once, not at every day');
    await again.close();
  } catch (e) {
    check(false, `stopped: ${e.message.split('\n')[0]}`);
  } finally {
    await context.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
  finish();
}

main();
