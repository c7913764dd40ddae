// Times the page's first visit on a phone's network and CPU, beside a floor
// page served the same way, and counts the bytes a first visit transfers.
// Each visit is a fresh browser profile (empty caches, no service worker)
// under Lighthouse's mobile profile through the DevTools protocol: 150 ms
// round trip, 1.6 Mbit/s down, 750 kbit/s up, the CPU four times slower.
//   node first_visit_test.mjs PAGE_DIR RESULTS_JSON [SHOTS_DIR]
//   (SHOTS_DIR: where the first visit's pictures go, while it loads and at
//   its first paint)
//   (PELMORA_TEST_MODULES: where playwright-core is; PELMORA_VISITS: visits
//   of each kind, 5 unless told; PELMORA_EARLIER_PAGES: other builds of the
//   page, earlier ones, folders joined by ':', each timed in the same turns
//   beside its own floor page, for a before and after measured in one run)
//
// Then taps on the painted main menu from its paint on, through the core's
// start (see tapsFromThePaint).
//
// What is timed: from the start of navigation (the page's time origin) to the
// moment the page has drawn its first screen, the main menu with its title,
// on the canvas (the mark 'pelmora-first-paint'); for the floor page, to the
// moment it has drawn its one line. Beside it, the moment the core runs and
// its own first frame is on the canvas (the mark 'pelmora-core-first-frame'),
// from which the page answers presses. The floor page is the least any page can
// do: one canvas, one line of text in the same cut face, through the same
// server. The byte budget is asserted (bytes do not depend on the machine);
// the times are measured and written to RESULTS_JSON, not asserted.
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from '../tools/server.mjs';
import { check, findChromium, finish, playwright } from './browser_checks.mjs';

const [pageDir, resultsFile, shotsDir] = process.argv.slice(2);
const { chromium } = playwright();

const VISITS = Number(process.env.PELMORA_VISITS || 5);
const NETWORK = {
  offline: false,
  latency: 150,
  downloadThroughput: (1.6 * 1024 * 1024) / 8,
  uploadThroughput: (750 * 1024) / 8,
};
const CPU_SLOWDOWN = 4;
const RETURNING_SAVE = readFileSync(new URL('../../../records/tests/forty_days.ini', import.meta.url), 'utf8');
const FIRST_VISIT_BUDGET = 250 * 1024;
const GOALS = { firstVisitMs: 2500, overFloor: 1.5, secondVisitMs: 1000 };

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

// The floor page: a canvas the size of the app's, one line in the cut face
// of the page in pageFolder.
function writeFloorPage(dir, pageFolder = pageDir) {
  copyFileSync(join(pageFolder, 'DejaVuSans.woff2'), join(dir, 'DejaVuSans.woff2'));
  const html = `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Floor</title>
<link rel="preload" href="DejaVuSans.woff2" as="font" type="font/woff2" crossorigin>
<style>
@font-face { font-family: "Floor"; src: url("DejaVuSans.woff2") format("woff2"); font-display: swap; }
html, body { margin: 0; background: #fff; }
canvas { display: block; width: 100vw; height: calc(100vw * 1136 / 640); }
</style>
</head>
<body>
<canvas id="screen"></canvas>
<script>
const canvas = document.getElementById('screen');
canvas.width = Math.round(innerWidth * devicePixelRatio);
canvas.height = Math.round(canvas.width * 1136 / 640);
document.fonts.load('120px Floor').then(() => {
  const context = canvas.getContext('2d');
  const scale = canvas.width / 640;
  context.setTransform(scale, 0, 0, scale, 0, 0);
  context.font = '120px Floor';
  context.textAlign = 'center';
  context.textBaseline = 'top';
  context.fillText('Pelmora', 320, 100);
  performance.mark('floor-paint');
});
</script>
</body>
</html>
`;
  writeFileSync(join(dir, 'index.html'), html);
  writeFileSync(join(dir, 'index.html.gz'), gzipSync(Buffer.from(html), { level: 9 }));
}

async function throttle(page) {
  const session = await page.context().newCDPSession(page);
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', { cacheDisabled: false });
  await session.send('Network.emulateNetworkConditions', NETWORK);
  await session.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
  return session;
}

// A later screen's texts are never painted in a fallback face: with the
// faces' later parts held back, the record page (whose texts need them) is
// not painted, the canvas is left as it was, and the page is painted once
// the parts come.
async function laterScreenWaitsForItsFaces(browser, url) {
  const context = await newContext(browser);
  const page = await context.newPage();
  let release = () => {};
  const held = new Promise((resolve) => {
    release = resolve;
  });
  let heldParts = 0;
  await page.route(/-later\.woff2$/, async (route) => {
    heldParts++;
    await held;
    await route.continue();
  });
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('pelmora-first-paint').length > 0,
    null, { timeout: 30000 });
  const band = (await page.evaluate(() => pelmoraDebug.drawList())).find((op) => op.op === 'image' && op.image === 'img_record');
  const armedAt = (await page.evaluate(() => pelmoraDebug.state())).frame + 16;
  await page.waitForFunction((f) => pelmoraDebug.state().frame >= f, armedAt);
  const at = await page.evaluate(([x, y]) => pelmoraDebug.designToPage(x, y), [band.x, band.y]);
  await page.touchscreen.tap(at.x, at.y);
  await page.waitForFunction(() => pelmoraDebug.state().controllers.includes('record_control'), null, { timeout: 5000 });
  // (A screenshot would wait for the held faces: the canvas's own pixels.)
  const picture = () => page.evaluate(() => document.getElementById('screen').toDataURL());
  await page.waitForTimeout(100);
  const before = await picture();
  await page.waitForTimeout(700);
  const waiting = await page.evaluate(() => pelmoraDebug.painted());
  const unchanged = (await picture()) === before;
  check(heldParts > 0 && !waiting && unchanged,
    `with the faces' later parts held back, the record page waits and the canvas is left as it was ` +
    `(${heldParts} held, painted ${waiting}, the canvas unchanged ${unchanged})`);
  release();
  await page.waitForFunction(() => pelmoraDebug.painted(), null, { timeout: 10000 });
  check((await picture()) !== before, 'once the parts come the record page is painted');
  const ready = await page.evaluate(() => pelmoraDebug.drawList().filter((op) => op.op === 'text')
    .every((op) => document.fonts.check('22px PelmoraSans', op.text)));
  check(ready, 'every text of the record page is then in its own face');
  await context.close();
}

// One visit: navigation to the mark; the requests the page made before it,
// from the server's log.
async function visit(context, url, mark, log, shots = null) {
  const page = context.pages()[0] || (await context.newPage());
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  const consoleLines = [];
  page.on('console', (m) => consoleLines.push(m.text()));
  await throttle(page);
  const from = log.length;
  // For the pictures, the core's WebAssembly is held back until the page has
  // been pictured as a visitor sees it while the core is on its way: the
  // first screen painted, the app bar still empty.
  let release = () => {};
  if (shots) {
    const held = new Promise((resolve) => {
      release = resolve;
    });
    await page.route('**/pelmora-core.wasm', async (route) => {
      await held;
      await route.continue();
    });
  }
  await page.goto(url, { waitUntil: 'commit' });
  if (shots) {
    await page.waitForFunction((name) => performance.getEntriesByName(name).length > 0, mark,
      { timeout: 30000, polling: 50 });
    await page.screenshot({ path: join(shots, 'first-visit-loading.png') });
    release();
  }
  await page.waitForFunction((name) => performance.getEntriesByName(name).length > 0, mark,
    { timeout: 30000, polling: 50 });
  if (shots) await page.screenshot({ path: join(shots, 'first-visit-painted.png') });
  const at = await page.evaluate((name) => ({
    ms: performance.getEntriesByName(name)[0].startTime,
    epoch: performance.timeOrigin + performance.getEntriesByName(name)[0].startTime,
  }), mark);
  const before = log.slice(from).filter((r) => r.start <= at.epoch);
  let coreMs = null;
  // (An earlier build, timed beside this one, may not mark its core's start.)
  if (mark === 'pelmora-first-paint' && await page.evaluate(() => typeof pelmoraDebug.coreFirstFrame === 'function')) {
    await page.waitForFunction(() => performance.getEntriesByName('pelmora-core-first-frame').length > 0, null,
      { timeout: 30000, polling: 50 });
    coreMs = await page.evaluate(() => performance.getEntriesByName('pelmora-core-first-frame')[0].startTime);
  }
  return { page, ms: at.ms, coreMs, epoch: at.epoch, before, errors, consoleLines, from };
}

// Taps on the Full version button every ~110 ms from the first paint on,
// through the core's start, on the same phone profile. Every tap is kept and
// handed to the core at its own moment: the first that acts is the first
// made once the main menu arms (14 frames after the paint, its 15th frame),
// however late the core runs, and none after that is lost. The first that
// acts, after the paint, is the figure. A tap there opens
// a link and leaves the menu as it was, so from the first that acts every tap
// acts: the taps that acted are the last as many as the links opened.
const TAPS = 16;
const TAP_EVERY_MS = 110;
const FRAME_MS = 1000 / 30;
const ARMING_MS = 14 * FRAME_MS;
const TAP_GOAL_MS = 100;

async function tapsFromThePaint(browser, url) {
  const context = await newContext(browser);
  const page = await context.newPage();
  await page.addInitScript(() => {
    // The link a tap opens is recorded by the page and opens no tab here.
    window.open = () => null;
    window.pelmoraTestTaps = [];
    window.addEventListener('pointerdown', (e) => window.pelmoraTestTaps.push(e.timeStamp), true);
  });
  const session = await throttle(page);
  await page.goto(url, { waitUntil: 'commit' });
  await page.waitForFunction(() => performance.getEntriesByName('pelmora-first-paint').length > 0, null,
    { timeout: 30000, polling: 10 });
  const at = await page.evaluate(() => {
    const band = pelmoraDebug.firstPaint().find((op) => op.op === 'image' && op.image === 'img_fullversion');
    return pelmoraDebug.designToPage(band.x, band.y);
  });
  // The taps are sent on time without waiting for the page, whose main
  // thread is busy while the core starts, each stamped with its moment as a
  // finger's touch is.
  const sent = [];
  const touch = (type, points) => session.send('Input.dispatchTouchEvent',
    { type, touchPoints: points, timestamp: Date.now() / 1000 });
  for (let i = 0; i < TAPS; i++) {
    sent.push(touch('touchStart', [{ x: at.x, y: at.y }]), touch('touchEnd', []));
    await new Promise((resolve) => setTimeout(resolve, TAP_EVERY_MS));
  }
  await Promise.all(sent);
  await page.waitForFunction(() => document.body.dataset.ready === '1', null, { timeout: 30000 });
  await page.waitForTimeout(300);
  const seen = await page.evaluate(() => ({
    paint: performance.getEntriesByName('pelmora-first-paint')[0].startTime,
    core: performance.getEntriesByName('pelmora-core-first-frame')[0].startTime,
    taps: window.pelmoraTestTaps,
    acted: pelmoraDebug.openedLinks().length,
    clicks: pelmoraDebug.clicks(),
  }));
  await context.close();
  const fromPaint = seen.taps.map((t) => t - seen.paint);
  const firstActing = seen.taps.length - seen.acted;
  return {
    taps: fromPaint,
    coreMs: seen.core - seen.paint,
    acted: seen.acted,
    clicks: seen.clicks,
    firstActingMs: firstActing < fromPaint.length ? fromPaint[firstActing] : null,
    lastOnlyClickingMs: firstActing > 0 ? fromPaint[firstActing - 1] : null,
  };
}

async function newContext(browser) {
  return browser.newContext({
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    hasTouch: true,
    isMobile: true,
    serviceWorkers: 'allow',
  });
}

const sum = (requests) => requests.reduce((total, r) => total + r.bytes, 0);

async function main() {
  const log = [];
  const onResponse = (r) => log.push(r);
  const server = await serve(pageDir, 0, '127.0.0.1', { onResponse });
  const floorDir = mkdtempSync(join(tmpdir(), 'pelmora-floor-'));
  writeFloorPage(floorDir);
  const floorServer = await serve(floorDir, 0, '127.0.0.1', { onResponse });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const floorUrl = `http://127.0.0.1:${floorServer.address().port}/`;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });

  // The earlier builds, if any, each with its own floor page.
  const earlier = [];
  for (const dir of (process.env.PELMORA_EARLIER_PAGES || '').split(delimiter).filter(Boolean)) {
    const floor = mkdtempSync(join(tmpdir(), 'pelmora-floor-'));
    writeFloorPage(floor, dir);
    const build = { dir, floorDir: floor, log: [], runs: { first: [], floor: [] } };
    build.server = await serve(dir, 0, '127.0.0.1', { onResponse: (r) => build.log.push(r) });
    build.floorServer = await serve(floor, 0, '127.0.0.1', { onResponse: (r) => build.log.push(r) });
    build.url = `http://127.0.0.1:${build.server.address().port}/`;
    build.floorUrl = `http://127.0.0.1:${build.floorServer.address().port}/`;
    earlier.push(build);
  }

  const runs = { first: [], floor: [], second: [], core: [] };
  let firstBytes = null;
  let floorBytes = null;
  let wholeVisit = null;
  let secondBytes = null;
  let firstRequests = null;
  // Visits of each kind take turns, so that a slow moment of the machine
  // falls on all of them alike.
  for (let i = 0; i < VISITS; i++) {
    for (const build of earlier) {
      for (const [kind, address, mark] of [['floor', build.floorUrl, 'floor-paint'],
        ['first', build.url, 'pelmora-first-paint']]) {
        const context = await newContext(browser);
        const seen = await visit(context, address, mark, build.log);
        build.runs[kind].push(seen.ms);
        if (i === 0) build[kind + 'Bytes'] = sum(seen.before);
        await context.close();
      }
    }
    const floorContext = await newContext(browser);
    const floor = await visit(floorContext, floorUrl, 'floor-paint', log);
    runs.floor.push(floor.ms);
    if (i === 0) floorBytes = sum(floor.before);
    await floorContext.close();

    const context = await newContext(browser);
    const first = await visit(context, url, 'pelmora-first-paint', log);
    runs.first.push(first.ms);
    runs.core.push(first.coreMs);
    if (i === 0) {
      const painted = await first.page.evaluate(() => pelmoraDebug.firstPaint());
      check(painted.some((op) => op.op === 'text' && op.text === 'Pelmora'),
        'the first screen painted is the main menu with its title "Pelmora"');
      const coreFrame = await first.page.evaluate(() => pelmoraDebug.coreFirstFrame());
      check(first.ms < first.coreMs && JSON.stringify(coreFrame) === JSON.stringify(painted),
        `the first screen is painted before the core runs (${first.ms.toFixed(0)} ms, the core's first frame ` +
        `${first.coreMs.toFixed(0)} ms), and the core's first frame draws just what was painted`);
      check(first.errors.length === 0, `no script errors on a first visit ${first.errors.join('; ')}`);
      check(!first.consoleLines.some((l) => /compiled after its download|falling back to ArrayBuffer/i.test(l)),
        'the core is compiled while it downloads (no fall-back to a whole-buffer compile)');
      check(first.before.filter((r) => r.path === '/pelmora-core.wasm').length === 1,
        'the core\'s WebAssembly is fetched once');
      firstRequests = first.before;
      firstBytes = sum(first.before);
      const laterPictures = first.before.filter((r) => /^\/images\//.test(r.path)).map((r) => r.path.slice(8, -4));
      const drawn = new Set(painted.filter((op) => op.op === 'image')
        .map((op) => (op.frames > 1 ? `${op.image}_${op.frame}` : op.image)));
      check(laterPictures.every((name) => drawn.has(name)),
        `before the first paint only the main menu's pictures are fetched (${laterPictures.length})`);
      check(!first.before.some((r) => r.path === '/sw.js'), 'the service worker is registered after the first paint');
      check(!first.before.some((r) => /-(later|margin)\.woff2$/.test(r.path)),
        'only the faces\' first parts are fetched for the first paint, not their later parts or Latin-1 margins');
    }
    // The whole first visit, with the offline copy the service worker keeps.
    await first.page.evaluate(() => navigator.serviceWorker.ready);
    await first.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    await first.page.waitForTimeout(500);
    let quiet = log.length;
    for (;;) {
      await first.page.waitForTimeout(500);
      if (log.length === quiet) break;
      quiet = log.length;
    }
    if (i === 0) {
      wholeVisit = log.slice(first.from);
      const later = wholeVisit.filter((r) => r.path.endsWith('-later.woff2') && r.status === 200);
      check(later.length === 3, `the faces' later parts come after the first paint (${later.length} of 3)`);
    }
    // A second visit in the same profile: the service worker answers, and
    // the page finds a save of forty training days, as a returning user's.
    await first.page.evaluate((text) => localStorage.setItem('pelmora/savedata.ini', text), RETURNING_SAVE);
    const fromSecond = log.length;
    const second = await visit(context, url, 'pelmora-first-paint', log);
    runs.second.push(second.ms);
    if (i === 0) {
      check(second.errors.length === 0, `no script errors on a second visit ${second.errors.join('; ')}`);
      // The first screen is the core's at every start, whatever is saved.
      const [painted, coreFrame] = await second.page.evaluate(() => [pelmoraDebug.firstPaint(), pelmoraDebug.coreFirstFrame()]);
      check(JSON.stringify(coreFrame) === JSON.stringify(painted),
        'on a second visit too, the core\'s first frame draws just what was painted before it');
      secondBytes = sum(log.slice(fromSecond).filter((r) => r.start <= second.epoch));
    }
    await context.close();
  }
  await laterScreenWaitsForItsFaces(browser, url);
  const tapRuns = [];
  for (let i = 0; i < VISITS; i++) tapRuns.push(await tapsFromThePaint(browser, url));
  for (const [i, run] of tapRuns.entries()) {
    const when = `(visit ${i + 1}: the core ran ${run.coreMs.toFixed(0)} ms after the paint; taps at ` +
      `${run.taps.map((t) => t.toFixed(0)).join(', ')} ms)`;
    check(run.taps.length === TAPS && run.clicks === TAPS,
      `every tap on the painted main menu reaches the core and clicks (${run.taps.length} taps, ${run.clicks} clicks) ${when}`);
    // A tap is handed to the core in the frame after the one it was made
    // in: one made in the 14th frame lands in the 15th, armed. (When the
    // first acts is the figure, not a check: a tap the busy page is handed
    // only after the core has run the frames owed since it lands later, and
    // may act.)
    check(run.firstActingMs !== null &&
      (run.lastOnlyClickingMs === null || run.lastOnlyClickingMs < ARMING_MS - FRAME_MS),
      `no tap made once the menu arms (${ARMING_MS.toFixed(0)} ms after the paint, its 15th frame) is lost: ` +
      `the first that acts ${run.firstActingMs?.toFixed(0)} ms, the last that only clicked ` +
      `${run.lastOnlyClickingMs?.toFixed(0)} ms ${when}`);
  }
  // Pictures slow the visit they are taken on: one more first visit, not timed.
  if (shotsDir) {
    mkdirSync(shotsDir, { recursive: true });
    const context = await newContext(browser);
    await visit(context, url, 'pelmora-first-paint', [], shotsDir);
    await context.close();
  }
  await browser.close();
  server.close();
  floorServer.close();
  rmSync(floorDir, { recursive: true, force: true });
  for (const build of earlier) {
    build.server.close();
    build.floorServer.close();
    rmSync(build.floorDir, { recursive: true, force: true });
  }

  const firstMs = median(runs.first);
  const floorMs = median(runs.floor);
  const secondMs = median(runs.second);
  const coreMs = median(runs.core);
  const firstActingMs = median(tapRuns.map((run) => run.firstActingMs ?? Infinity));
  const byFile = (requests) => {
    const kinds = {};
    for (const r of requests) {
      const kind = (r.path.startsWith('/images/') ? 'images' : r.path.replace(/^\//, '') || 'index.html') +
        (r.status === 200 ? '' : ` (${r.status})`);
      kinds[kind] = (kinds[kind] || 0) + r.bytes;
    }
    return kinds;
  };
  const byKind = byFile(firstRequests);
  check(firstBytes <= FIRST_VISIT_BUDGET,
    `a first visit transfers ${kb(firstBytes)} up to the painted main menu (budget ${kb(FIRST_VISIT_BUDGET)})`);
  check(sum(wholeVisit) <= FIRST_VISIT_BUDGET,
    `the whole first visit, the offline copy included, transfers ${kb(sum(wholeVisit))} (budget ${kb(FIRST_VISIT_BUDGET)})`);
  console.log(`     requests before the first paint: ${Object.entries(byKind).map(([k, b]) => `${k} ${b}`).join(', ')}`);
  console.log(`     a second visit before its paint: ${secondBytes} bytes`);
  console.log(`     the whole first visit: ${Object.entries(byFile(wholeVisit)).map(([k, b]) => `${k} ${b}`).join(', ')}`);
  console.log(`     first visit to the painted main menu: ${firstMs.toFixed(0)} ms (median of ${VISITS}; goal ${GOALS.firstVisitMs} ms)`);
  console.log(`     first visit to the core running, its own first frame on the canvas: ${coreMs.toFixed(0)} ms (median of ${VISITS})`);
  console.log(`     floor page to its painted line: ${floorMs.toFixed(0)} ms, ${kb(floorBytes)}; the page / the floor: ${(firstMs / floorMs).toFixed(2)} (goal ${GOALS.overFloor})`);
  console.log(`     taps every ${TAP_EVERY_MS} ms from the paint: the first that acts ${firstActingMs.toFixed(0)} ms ` +
    `after the paint (median of ${VISITS}; goal ${ARMING_MS.toFixed(0)} ms within ${TAP_GOAL_MS} ms), the core ` +
    `running ${median(tapRuns.map((run) => run.coreMs)).toFixed(0)} ms after it`);
  console.log(`     second visit (service worker) to the painted main menu: ${secondMs.toFixed(0)} ms (goal ${GOALS.secondVisitMs} ms)`);
  const earlierResults = earlier.map((build) => {
    const page = median(build.runs.first);
    const floor = median(build.runs.floor);
    console.log(`     ${build.dir}, in the same turns: ${page.toFixed(0)} ms, ${kb(build.firstBytes)}; ` +
      `its floor page ${floor.toFixed(0)} ms, ${kb(build.floorBytes)}; the page / its floor: ${(page / floor).toFixed(2)}`);
    return {
      page: build.dir,
      firstVisitMs: { median: page, runs: build.runs.first },
      floorMs: { median: floor, runs: build.runs.floor },
      overFloor: page / floor,
      firstVisitBytesToPaint: build.firstBytes,
      floorBytesToPaint: build.floorBytes,
    };
  });
  writeFileSync(resultsFile, JSON.stringify({
    profile: { ...NETWORK, cpuSlowdown: CPU_SLOWDOWN },
    visits: VISITS,
    firstVisitMs: { median: firstMs, runs: runs.first },
    coreFirstFrameMs: { median: coreMs, runs: runs.core },
    floorMs: { median: floorMs, runs: runs.floor },
    floorBytesToPaint: floorBytes,
    overFloor: firstMs / floorMs,
    secondVisitMs: { median: secondMs, runs: runs.second },
    firstVisitBytesToPaint: firstBytes,
    firstVisitBytesByFile: byKind,
    wholeFirstVisitBytes: sum(wholeVisit),
    wholeFirstVisitBytesByFile: byFile(wholeVisit),
    secondVisitBytesToPaint: secondBytes,
    tapsFromPaint: {
      everyMs: TAP_EVERY_MS,
      armingMs: ARMING_MS,
      goalWithinMs: TAP_GOAL_MS,
      firstActingMs: { median: firstActingMs, runs: tapRuns.map((run) => run.firstActingMs) },
      coreAfterPaintMs: { median: median(tapRuns.map((run) => run.coreMs)), runs: tapRuns.map((run) => run.coreMs) },
      visits: tapRuns,
    },
    goals: { ...GOALS, firstVisitBytes: FIRST_VISIT_BUDGET },
    ...(earlierResults.length ? { earlierPages: earlierResults } : {}),
  }, null, 2) + '\n');
  finish();
}

main();
