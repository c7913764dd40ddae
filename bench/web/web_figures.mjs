// The web page's idle figures beside their floors, interleaved in one run of
// headless Chromium (software compositing, a 519 × 921 window): the CPU time
// the page's renderer processes (and Chromium's GPU process, which
// composites) spend over 10 s, from the DevTools protocol's
// SystemInfo.getProcessInfo, and the main thread's task time from
// Performance.getMetrics, for the app on record page 1 and for the two floors
// of floor/index.html: a canvas painted once and left alone, and the same
// page woken every 1/30 s by a timer that does nothing, the least a page that
// keeps 30 frames a second wakes. Beside them, the app on its main menu,
// whose icon turns ten times a second, against the floor page turning a
// 130 px square ten times a second (floor/index.html?turn), each painting
// only its own area. The app on record page 1 is measured twice on end: from
// 1.5 s after its last press ("pressed", the click's audio context running
// until its quiet spell ends, two seconds after the last sound), and from
// 12 s after it ("quiet").
//
// (The page's first paint beside its floor is the first-visit figure of
// platform/web/tests/first_visit_test.mjs.)
//
//   node web_figures.mjs --app LABEL=PAGE_DIR [--app ...] [--rounds N] [--seconds S] [--shots DIR]
// Prints JSON on standard output. PELMORA_TEST_MODULES: where playwright-core is.
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../platform/web/tools/server.mjs';
import { findChromium, playwright } from '../../platform/web/tests/browser_checks.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const { chromium } = playwright();

function option(name, fallback) {
  const values = [];
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i++) if (args[i] === name) values.push(args[++i]);
  return values.length ? values : fallback;
}
const apps = Object.fromEntries(option('--app', []).map((a) => a.split('=')));
const rounds = Number(option('--rounds', ['3'])[0]);
const seconds = Number(option('--seconds', ['10'])[0]);
const shots = option('--shots', [null])[0];
if (!Object.keys(apps).length) {
  console.error('usage: web_figures.mjs --app LABEL=PAGE_DIR [--app ...] [--rounds N] [--seconds S] [--shots DIR]');
  process.exit(2);
}

// Marks that a floor page has drawn on its canvas, without a line of it
// knowing of it.
const paintProbe = () => {
  window.__painted = false;
  const fill = CanvasRenderingContext2D.prototype.fillRect;
  CanvasRenderingContext2D.prototype.fillRect = function (...args) {
    window.__painted = true;
    return fill.apply(this, args);
  };
};

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : null;
};
const shuffle = (list) => list.map((v) => [Math.random(), v]).sort((a, b) => a[0] - b[0]).map(([, v]) => v);

// One browser for the run; every page opens in a fresh context of its own,
// with no cache, storage or service worker of an earlier one.
let browser = null;
let browserSession = null;

async function fresh() {
  const context = await browser.newContext({ viewport: { width: 519, height: 921 } });
  await context.addInitScript(paintProbe);
  const page = await context.newPage();
  return { context, page };
}

async function processTimes(session) {
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  const sums = { renderer: 0, gpu: 0 };
  for (const p of processInfo) if (p.type in sums) sums[p.type] += p.cpuTime;
  return sums;
}

async function tapDesign(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.click(box.x + (x / 640) * box.width, box.y + (y / 1136) * box.height);
}

// The app on its main menu, its interstitial closed, past the click's
// audio's quiet spell.
async function toMainMenu(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1');
  await page.locator('#interstitial').waitFor({ state: 'visible', timeout: 15000 });
  await page.click('#interstitial-close');
  await page.locator('#interstitial').waitFor({ state: 'hidden' });
  await page.waitForTimeout(2500);
}

// The app on record page 1, its interstitial closed.
async function toRecordPage(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1');
  await page.locator('#interstitial').waitFor({ state: 'visible', timeout: 15000 });
  await page.click('#interstitial-close');
  await page.locator('#interstitial').waitFor({ state: 'hidden' });
  await tapDesign(page, 320, 780);
  await page.waitForFunction(() => pelmoraDebug.state().controllers.includes('record_control'));
  await page.waitForTimeout(1500);
}

async function main() {
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  browserSession = await browser.newBrowserCDPSession();
  const servers = { floor: await serve(join(here, 'floor'), 0) };
  for (const [label, dir] of Object.entries(apps)) servers[label] = await serve(dir, 0);
  const address = (name) => `http://127.0.0.1:${servers[name].address().port}/`;
  const urls = {
    'floor/paint_once': address('floor'),
    'floor/timer_30': `${address('floor')}?wake`,
    'floor/turning_square': `${address('floor')}?turn`,
  };
  for (const label of Object.keys(apps)) {
    urls[label] = address(label);
    urls[`${label}/menu`] = address(label);
  }
  if (shots) mkdirSync(shots, { recursive: true });
  const result = { window: '519x921', seconds, idle_cpu_percent: {} };

  const names = Object.keys(urls);
  const idle = {};
  for (let r = 0; r < rounds; r++) {
    for (const name of shuffle(names)) {
      const { context, page } = await fresh();
      if (name.startsWith('floor/')) {
        await page.goto(urls[name]);
        await page.waitForFunction(() => window.__painted);
        await page.waitForTimeout(1500);
      } else if (name.endsWith('/menu')) {
        await toMainMenu(page, urls[name]);
      } else {
        await toRecordPage(page, urls[name]);
      }
      const session = await context.newCDPSession(page);
      await session.send('Performance.enable');
      const taskTime = async () =>
        (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
      const measure = async (wait) => {
        const before = await processTimes(browserSession);
        const tasksBefore = await taskTime();
        const started = performance.now();
        await page.waitForTimeout(wait);
        const spent = (performance.now() - started) / 1000;
        const after = await processTimes(browserSession);
        return {
          renderer: (100 * (after.renderer - before.renderer)) / spent,
          gpu: (100 * (after.gpu - before.gpu)) / spent,
          main_thread_tasks: (100 * ((await taskTime()) - tasksBefore)) / spent,
        };
      };
      const phases = name.startsWith('floor/') || name.endsWith('/menu') ? ['idle'] : ['pressed', 'quiet'];
      for (const phase of phases) {
        // The quiet phase begins 12 s after the last press.
        if (phase === 'quiet') await page.waitForTimeout(Math.max(0, 12000 - 1500 - seconds * 1000));
        const figure = await measure(seconds * 1000);
        const key = phases.length > 1 ? `${name}/${phase}` : name;
        (idle[key] ||= []).push(figure);
        console.error(`web_figures: round ${r + 1}: ${key}`, JSON.stringify(figure));
      }
      if (shots) await page.screenshot({ path: join(shots, `web-${name.replace('/', '_')}.png`) });
      await context.close();
    }
  }
  for (const [key, runs] of Object.entries(idle)) {
    result.idle_cpu_percent[key] = {
      renderer_median: median(runs.map((f) => f.renderer)),
      gpu_median: median(runs.map((f) => f.gpu)),
      main_thread_tasks_median: median(runs.map((f) => f.main_thread_tasks)),
      runs,
    };
  }
  console.log(JSON.stringify(result, null, 1));
  for (const s of Object.values(servers)) s.close();
  await browser.close();
}

main().catch((e) => {
  console.error('web_figures:', e);
  process.exit(1);
});
