// Reminders while the page is closed, in Chromium: a training day played on
// a clock two days behind the browser's schedules its reminder, which is
// then due by the browser's own clock; with every page of the app closed,
// the periodic sync is fired through the DevTools protocol
// (ServiceWorker.dispatchPeriodicSyncEvent), and the service worker shows
// the reminder with its Start workout action and takes it out of the list
// in IndexedDB. Where the browser gives the page no periodic sync, as this
// headless one does, the page says so once. Then a rest that ends in a
// hidden tab (hiddenRest).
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

// What the test puts in the page first: a hidden tab as the page's code
// sees it (headless Chromium keeps a background tab visible), and an ear on
// the audio: a worklet on the audio thread that notes the audio clock's
// time at which each sound begins, whatever the page's main thread does.
function listenAndHide() {
  window.__hidden = false;
  Object.defineProperty(Document.prototype, 'hidden', { get: () => window.__hidden });
  Object.defineProperty(Document.prototype, 'visibilityState', { get: () => (window.__hidden ? 'hidden' : 'visible') });
  window.__heard = [];
  const Context = window.AudioContext;
  window.AudioContext = class extends Context {
    constructor(...options) {
      super(...options);
      window.__audio = this;
    }
  };
  const ear = `registerProcessor('pelmora-ear', class extends AudioWorkletProcessor {
    constructor() { super(); this.quiet = 1e9; }
    process(inputs) {
      const samples = inputs[0][0];
      if (!samples) return true;
      for (let i = 0; i < samples.length; i++) {
        if (Math.abs(samples[i]) > 0.005) {
          if (this.quiet > 0.03 * sampleRate) this.port.postMessage(currentTime + i / sampleRate);
          this.quiet = 0;
        } else {
          this.quiet++;
        }
      }
      return true;
    }
  });`;
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const context = this.context;
    if (target === context.destination && !context.__ear) {
      context.__ear = context.audioWorklet.addModule(URL.createObjectURL(new Blob([ear], { type: 'text/javascript' })))
        .then(() => {
          const node = new AudioWorkletNode(context, 'pelmora-ear');
          node.port.onmessage = (e) => window.__heard.push(e.data);
          connect.call(node, context.destination);
          return node;
        });
    }
    if (target === context.destination && context.__ear) context.__ear.then((node) => connect.call(this, node));
    return connect.call(this, target, ...rest);
  };
}

// A rest whose end comes while the tab is hidden and its main thread stopped:
// its cues sound on the audio clock at their moments, the end's within
// 50 ms of the rest's end, once, also when the frames catch up on the tab's
// return; and one notification says that the rest is over and which set is
// next. Continue ends a rest's cues.
async function hiddenRest(context, url) {
  const page = await context.newPage();
  await page.addInitScript(listenAndHide);
  await page.addInitScript((save) => localStorage.setItem('pelmora/savedata.ini', save), SAVE);
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1');
  await page.waitForTimeout(4500);
  if (await page.locator('#interstitial').isVisible()) await page.click('#interstitial-close');
  const tap = async (y) => {
    await page.waitForTimeout(700);
    const at = await page.evaluate((dy) => pelmoraDebug.designToPage(320, dy), y);
    await page.mouse.click(at.x, at.y);
  };
  const kinds = () => page.evaluate(() => pelmoraDebug.state().controllers);
  await tap(637);
  await tap(750);
  await page.waitForTimeout(700);
  const at = await page.evaluate((dy) => pelmoraDebug.designToPage(320, dy), 850);
  const tapped = await page.evaluate(() => performance.now());
  await page.mouse.click(at.x, at.y);
  await until('rest', async () => (await kinds()).includes('training_control_3'));
  // Placed once the audio context runs, a moment after the press woke it.
  const planned = await until('cues scheduled', () => page.evaluate(() => {
    const all = pelmoraDebug.cuesScheduled();
    return all.length >= 4 ? all : null;
  }), 20).catch(() => []);
  check(JSON.stringify(planned.map((c) => c.kind)) === JSON.stringify(['last-seconds', 'last-seconds', 'last-seconds', 'rest-over']),
    `the rest's four cues are scheduled on the audio clock as it begins (${planned.map((c) => c.kind).join(', ')})`);
  const over = planned[planned.length - 1];
  // The press lands in the frame after the tap, a frame at most; the rest
  // is 60 units of 30 frames from then.
  const late = over.ms - (tapped + 60000);
  check(late >= -5 && late <= 50, `the end's cue is scheduled at the rest's end, within 50 ms (${late.toFixed(1)} ms after the tap's minute)`);

  const heardBefore = (await page.evaluate(() => window.__heard.length));
  await page.waitForTimeout(Math.max(0, planned[0].ms - 1500 - (await page.evaluate(() => performance.now()))));
  // Hidden, and the main thread stopped past the rest's end, as a hidden
  // tab's slowed timers would leave it.
  await page.evaluate((until) => {
    window.__hidden = true;
    document.dispatchEvent(new Event('visibilitychange'));
    while (performance.now() < until);
  }, over.ms + 1500);
  await page.waitForTimeout(1500);
  await page.evaluate(() => {
    window.__hidden = false;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(1500);
  const heard = (await page.evaluate(() => window.__heard)).slice(heardBefore);
  const offsets = planned.map((c) => Math.min(...heard.map((h) => Math.abs(h - c.audioAt))) * 1000);
  check(heard.length === planned.length && offsets.every((o) => o < 10),
    `with the main thread stopped each cue sounds at its moment on the audio clock, once (${heard.length} sounds, ` +
    `${offsets.map((o) => o.toFixed(1)).join(', ')} ms off)`);
  check((await kinds()).includes('training_control_2'), 'the rest ran out into the next set on the tab\'s return');
  const counted = await page.evaluate(() => pelmoraDebug.cues());
  check(counted.filter((c) => c === 'rest-over').length === 1, `the frames' catch-up counts the end's cue once (${counted.join(', ')})`);
  const worker = await until('running service worker', () => context.serviceWorkers().find((w) => w.url().startsWith(new URL(url).origin)));
  const notes = await until('rest notification', () => worker.evaluate(() => self.registration.getNotifications({ tag: 'pelmora-rest' })
    .then((all) => (all.length ? all.map((n) => ({ title: n.title, body: n.body })) : null))));
  check(notes.length === 1 && notes[0].title === 'Rest over' && notes[0].body === 'Set 2 of 3 is next.',
    `one notification says the rest is over and which set is next (${JSON.stringify(notes)})`);

  // The second rest, ended early: its cues are off.
  await tap(850);
  await until('second rest', async () => (await kinds()).includes('training_control_3'));
  await tap(850);
  await until('third set', async () => (await kinds()).includes('training_control_2'));
  await page.waitForTimeout(300);
  const second = (await page.evaluate(() => pelmoraDebug.cuesScheduled())).slice(planned.length);
  check(second.length === 4 && second.every((c) => c.cancelled), 'Continue takes back the cues scheduled for the rest it ends');
  await page.close();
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
    // The test's ear is a worklet from a blob, which the page's own policy
    // would refuse; the page itself loads nothing but its own files.
    bypassCSP: true,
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
    await blank.close();

    await hiddenRest(context, url);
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
