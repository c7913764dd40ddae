// Plays a first training day in the page on a phone-sized touch screen, by
// taps, then reloads it (online, then offline) and finds the day on the
// record page; then plays the same day by the keyboard and the buttons'
// accessible names alone, and has axe-core check every screen and dialog.
// On the first set the app bar opens the history view, and the set comes
// back as it was. A backup downloaded from the page restores on the desktop
// byte for byte, and a desktop backup restores in the page. Every screen is
// saved as a picture in SHOTS_DIR, axe-core's findings as axe.json beside
// them. With FONT_CHARS (the build's font_chars.json), every character the
// page showed must be one its cut fonts hold.
//   node day_test.mjs PAGE_DIR SHOTS_DIR [FONT_CHARS]   (PELMORA_TEST_MODULES: where
//   playwright-core and axe-core are; PELMORA_BINARY: the desktop binary, for the backups;
//   PELMORA_DESKTOP_FACTS: the desktop's samples and label places, which the page's must match)
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { inflateSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve } from '../tools/server.mjs';
import { check, findChromium, finish, playwright } from './browser_checks.mjs';

const [pageDir, shotsDir, fontCharsFile] = process.argv.slice(2);
const { chromium } = playwright();
const require = createRequire(join(process.env.PELMORA_TEST_MODULES || process.cwd(), 'package.json'));
const AXE_SOURCE = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const ARMING_FRAMES = 15;
const PLACEMENT_ANSWER = 15; // 11 ... 20 sit-ups start at normal: three sets of 7
const DAY_REPS = 21;

// What the Content-Security-Policy refused, in any page of the test.
const violations = [];

// Each character shown on a pictured screen (the canvas's texts and labels,
// the page's overlays), with the first picture it was in.
const shown = new Map();

let shot = 0;
async function screenshot(page, name) {
  shot++;
  await page.screenshot({ path: join(shotsDir, `${String(shot).padStart(2, '0')}-${name}.png`) });
  const text = await page.evaluate(() => document.getElementById('stage').textContent + ' ' +
    pelmoraDebug.drawList().filter((op) => op.op === 'text').map((op) => op.text).join(' '));
  for (const c of text) if (!/\s/.test(c) && !shown.has(c)) shown.set(c, name);
}

const state = (page) => page.evaluate(() => pelmoraDebug.state());
const drawList = (page) => page.evaluate(() => pelmoraDebug.drawList());
const texts = async (page) => (await drawList(page)).filter((op) => op.op === 'text');

async function waitForScreen(page, kind, timeout = 5000) {
  await page.waitForFunction((k) => pelmoraDebug.state().controllers.includes(k), kind, { timeout });
  return (await state(page)).frame;
}

// Waits until the screen that appeared at frame `since` is armed.
async function waitArmed(page, since) {
  await page.waitForFunction((f) => pelmoraDebug.state().frame >= f, since + ARMING_FRAMES + 1);
}

async function waitFrames(page, count) {
  const now = (await state(page)).frame;
  await page.waitForFunction((f) => pelmoraDebug.state().frame >= f, now + count);
}

async function tapDesign(page, x, y) {
  const at = await page.evaluate(([dx, dy]) => pelmoraDebug.designToPage(dx, dy), [x, y]);
  await page.touchscreen.tap(at.x, at.y);
}

// The save file's bytes as the page keeps them, UTF-8 encoded.
const savedBytes = async (page, key = 'pelmora/savedata.ini') =>
  Buffer.from(await page.evaluate((k) => localStorage.getItem(k), key) ?? '', 'utf8');

// Opens the history view from the app bar over the set screen, checks it,
// takes a backup, and comes back with Escape to the set as it was.
async function historyOverSet(page) {
  const before = await drawList(page);
  await tapElement(page, '#appbar button[data-label="History"]');
  await waitForScreen(page, 'history_control');
  await waitFrames(page, 2);
  const seen = await state(page);
  check(seen.room === 'room_history' && seen.paused.includes('training_control_2') && seen.controllers.length === 1,
    `the app bar opens the history view with the set screen paused (${JSON.stringify(seen)})`);
  check(await page.locator('#appbar button[data-label="History"]').getAttribute('aria-pressed') === 'true',
    'the History button shows pressed while the view is open');
  const words = (await texts(page)).map((op) => op.text);
  check(words.includes('History') && words.includes('No training days yet') && words.includes('Best streak'),
    'the view draws its title, the empty chart and the figures');
  await screenshot(page, 'history-view');

  const download = page.waitForEvent('download');
  await tapDesign(page, 320, 760);
  const file = await download;
  const kept = readFileSync(await file.path());
  check(/^pelmora-backup-\d{4}-\d\d-\d\d\.ini$/.test(file.suggestedFilename()) && kept.equals(await savedBytes(page)),
    `Backup downloads the save file byte for byte (${file.suggestedFilename()})`);
  await page.locator('#message').waitFor({ state: 'visible' });
  await tapElement(page, '#message-ok');
  await page.locator('#message').waitFor({ state: 'hidden' });

  await page.keyboard.press('Escape');
  await waitForScreen(page, 'training_control_2');
  await waitFrames(page, 2);
  const after = await state(page);
  check(after.room !== 'room_history' && after.paused.length === 0, 'Escape closes the view');
  check(JSON.stringify(await drawList(page)) === JSON.stringify(before), 'the set screen comes back as it was');
}

// The history view by the keyboard alone: Shift+Tab from the set's Done
// passes Tutorial and reaches the app bar's History; in the view the focus
// starts on Export CSV; Tab reaches Backup; Escape comes back to the set.
async function historyByKeys(page) {
  await waitFocused(page, 'Done');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  check(await page.evaluate(() => document.activeElement.dataset.label) === 'History',
    'Shift+Tab from the set screen reaches the app bar\'s History');
  await page.keyboard.press('Enter');
  await waitForScreen(page, 'history_control');
  await waitFocused(page, 'Export CSV');
  await screenshot(page, 'keys-history-view');
  await axeCheck(page, 'the history view');
  for (const [name, pattern] of [['Export CSV', /^pelmora-history-.*\.csv$/], ['Backup', /^pelmora-backup-.*\.ini$/]]) {
    if (name !== 'Export CSV') await page.keyboard.press('Tab');
    await waitFocused(page, name);
    const download = page.waitForEvent('download');
    await page.keyboard.press('Enter');
    const file = await download;
    check(pattern.test(file.suggestedFilename()), `${name} by Enter downloads ${file.suggestedFilename()}`);
    await page.locator('#message').waitFor({ state: 'visible' });
    await page.keyboard.press('Enter');
    await page.locator('#message').waitFor({ state: 'hidden' });
  }
  await page.keyboard.press('Escape');
  await waitForScreen(page, 'training_control_2');
  await waitFocused(page, 'Done');
}

async function tapElement(page, selector) {
  const box = await page.locator(selector).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Opens the page; the interstitial that the app shows once it has loaded is
// pictured and closed before anything else is tapped.
async function open(page, url, name) {
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1');
  const menuFrame = await waitForScreen(page, 'start_control');
  await waitFrames(page, 2);
  if (await page.evaluate(() => pelmoraDebug.interstitialPending())) {
    await page.locator('#interstitial').waitFor({ state: 'visible', timeout: 8000 });
    await screenshot(page, `${name}-interstitial`);
    await tapElement(page, '#interstitial-close');
    await page.locator('#interstitial').waitFor({ state: 'hidden' });
  }
  return menuFrame;
}

// Taps a band of the screen `from` once it is armed and waits for `to`.
async function tapThrough(page, from, since, y, to, armed = true) {
  if (armed) await waitArmed(page, since);
  await screenshot(page, from);
  await tapDesign(page, 320, y);
  return waitForScreen(page, to);
}

// axe-core over the page as it stands: every finding is kept for axe.json,
// and a serious or critical one fails.
const axeFindings = [];
async function axeCheck(page, name) {
  // Evaluated by the test's own channel: the page's policy refuses a script
  // element it did not carry, as it should.
  if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) await page.evaluate(AXE_SOURCE);
  const found = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help,
      nodes: v.nodes.map((n) => n.target.join(' ')) }));
  });
  axeFindings.push({ screen: name, violations: found });
  const bad = found.filter((v) => v.impact === 'serious' || v.impact === 'critical');
  check(bad.length === 0, `axe-core finds no serious or critical violation on ${name}` +
    (bad.length ? ': ' + JSON.stringify(bad) : ` (${found.length} lesser)`));
}

const button = (page, name) => page.getByRole('button', { name, exact: true });

// The button is found afresh as it is waited for: the screen before may
// have had one of the same name, which goes with it.
async function waitFocused(page, name) {
  const wanted = button(page, name);
  const until = Date.now() + 5000;
  for (;;) {
    await wanted.waitFor();
    const handle = await wanted.elementHandle().catch(() => null);
    if (handle && await handle.evaluate((el) => el === document.activeElement).catch(() => false)) return;
    if (Date.now() > until) throw new Error(`the focus is not on ${name}`);
    await page.waitForTimeout(50);
  }
}

// On the screen `kind`, once armed: the focus is on `name`, and Enter takes it.
async function enterOn(page, kind, since, name, shotName, armed = true) {
  if (armed) await waitArmed(page, since);
  await waitFocused(page, name);
  await screenshot(page, shotName);
  await axeCheck(page, shotName);
  await page.keyboard.press('Enter');
}

function withoutNextWorkout(save) {
  return (save || '').split(/\r?\n/).filter((line) => !line.startsWith('Nextworkout')).join('\n');
}

async function keyboardDay(page, url) {
  const tapped = await page.evaluate(() => localStorage.getItem('pelmora/savedata.ini'));
  await page.evaluate(() => localStorage.clear());
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1');
  let since = await waitForScreen(page, 'start_control');
  check(!/user-scalable\s*=\s*no|maximum-scale\s*=\s*1\b/.test(await page.locator('meta[name=viewport]').getAttribute('content')),
    'the page lets the user pinch-zoom');

  // The interstitial is a dialog that has the focus; Escape closes it.
  const advert = page.getByRole('dialog', { name: 'Pelmora Full Version' });
  await advert.waitFor({ state: 'visible', timeout: 8000 });
  check(await page.evaluate(() => document.getElementById('interstitial').contains(document.activeElement)),
    'the interstitial takes the focus');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => document.getElementById('interstitial').contains(document.activeElement)),
    'Tab stays inside the open dialog');
  await axeCheck(page, 'the interstitial');
  await page.keyboard.press('Escape');
  await advert.waitFor({ state: 'hidden' });

  check(await button(page, 'Settings').isVisible(), 'every button of the main menu is a real button by its name');
  const title = page.getByRole('heading', { name: 'Pelmora' });
  check(await title.count() === 1 && (await title.boundingBox()).width <= 1,
  'the screen\'s texts are there for screen readers, out of sight over the canvas');
  await enterOn(page, 'start_control', since, 'Training', 'keys-main-menu');
  since = await waitForScreen(page, 'training_control');
  const question = page.getByRole('dialog', { name: /how many sit ups/ });
  await question.waitFor({ state: 'visible' });
  await axeCheck(page, 'the placement question');
  // A number that is no whole number is refused with an alert.
  await page.keyboard.press('Control+A');
  await page.keyboard.type('1.5');
  await page.keyboard.press('Enter');
  const alert = page.getByRole('alert');
  await alert.waitFor({ state: 'visible' });
  check(await alert.textContent() === 'Please enter a whole number.', 'the question\'s error is an alert');
  await page.keyboard.press('Control+A');
  await page.keyboard.type(String(PLACEMENT_ANSWER));
  await page.keyboard.press('Enter');
  await question.waitFor({ state: 'hidden' });

  // Back on the overview acts as its Main Menu, and leaves nothing.
  await waitFocused(page, 'Start Today');
  await page.goBack();
  since = await waitForScreen(page, 'start_control');
  check(page.url() === url && (await state(page)).room === 'room_start', 'Back on the overview goes to the main menu, inside the page');
  await enterOn(page, 'start_control', since, 'Training', 'keys-main-menu-again');
  since = await waitForScreen(page, 'training_control');
  await enterOn(page, 'training_control', since, 'Start Today', 'keys-workout-overview', false);
  for (let set = 1; set <= 3; set++) {
    since = await waitForScreen(page, 'training_control_2');
    await page.waitForFunction((n) => document.getElementById('announcer').textContent ===
      `Set ${n} of 3: ${['Lower Abs Workout', 'Upper Abs Workout', 'Abs + Full Body Workout'][n - 1]}, 7 repetitions`, set);
    check(await page.locator('#screen-view p', { hasText: /^Set \d of 3: .*, 7 repetitions$/ }).count() === 1,
      `set ${set} reads its set, exercise and count as one line`);
    if (set === 1) {
      // A screen paused under the view counts its arming only while it is
      // live: the view opens over an armed set.
      await waitArmed(page, since);
      await historyByKeys(page);
    }
    await enterOn(page, 'training_control_2', since, 'Done', `keys-set-${set}`);
    if (set < 3) {
      since = await waitForScreen(page, 'training_control_3');
      await page.waitForFunction(() => /Now Rest For \d+ Seconds/.test(document.getElementById('announcer').textContent));
      await enterOn(page, 'training_control_3', since, 'Continue', `keys-rest-${set}`);
    }
  }
  since = await waitForScreen(page, 'training_control_4');
  await enterOn(page, 'training_control_4', since, 'Just Right', 'keys-feedback');
  since = await waitForScreen(page, 'training_control_5');
  await enterOn(page, 'training_control_5', since, 'Continue', 'keys-day-done');
  since = await waitForScreen(page, 'record_control');
  await waitFrames(page, 2);
  const keyed = await page.evaluate(() => localStorage.getItem('pelmora/savedata.ini'));
  check(keyed !== null && withoutNextWorkout(keyed) === withoutNextWorkout(tapped),
    'the day by keyboard leaves the save file of the day by taps (but for the next day\'s time)');

  // The record rows are a table with column headers, and the live region
  // holds nothing of the last set.
  check(await page.locator('#screen-view table th[scope=col]').allTextContents().then((t) => t.join('|')) === 'Last 35 Training Days|Reps Done' &&
    await page.locator('#screen-view table tbody tr').count() === 1,
  'record page 1 reads its rows as a table under two column headers');
  check(await page.evaluate(() => document.getElementById('announcer').textContent) === '',
    'a new screen without a count empties the live region');
  // The record pages by their Next and Previous.
  await enterOn(page, 'record_control', since, 'Continue', 'record page 1');
  since = await waitForScreen(page, 'start_control');
  await waitArmed(page, since);
  await button(page, 'Record').focus();
  await page.keyboard.press('Enter');
  since = await waitForScreen(page, 'record_control');
  const pages = ['record_control', 'record_control2', 'record_control3', 'record_control4'];
  for (let i = 1; i < pages.length; i++) {
    await waitArmed(page, since);
    await button(page, 'Next').focus();
    await page.keyboard.press('Enter');
    since = await waitForScreen(page, pages[i]);
    await waitFocused(page, 'Continue');
    await screenshot(page, `keys-record-page-${i + 1}`);
    await axeCheck(page, `record page ${i + 1}`);
  }
  check(await button(page, 'Next').count() === 0 && await button(page, 'Previous').count() === 1,
    'the last record page has Previous and no Next');
  await waitArmed(page, since);
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp');
  check(await page.evaluate(() => document.activeElement.textContent) === 'Previous', 'the arrows move the focus along the buttons');
  await page.keyboard.press('Escape');
  since = await waitForScreen(page, 'start_control');

  // The settings: the choices carry their selection; Escape is Main Menu.
  await waitArmed(page, since);
  await button(page, 'Settings').focus();
  await page.keyboard.press('Enter');
  since = await waitForScreen(page, 'setting_control');
  await waitFocused(page, 'Normal');
  check(await button(page, 'Normal').getAttribute('aria-pressed') === 'true' &&
    await button(page, 'Hard').getAttribute('aria-pressed') === 'false' &&
    await button(page, 'Level 1').getAttribute('aria-pressed') === 'true',
  'the settings\' choices say which are selected');
  await screenshot(page, 'keys-settings');
  await axeCheck(page, 'the settings');
  await button(page, 'Reset Everything').focus();
  await page.keyboard.press('Enter');
  since = await waitForScreen(page, 'reset_control');
  await waitFocused(page, 'Main Menu');
  await screenshot(page, 'keys-reset-question');
  await axeCheck(page, 'the reset question');
  await waitArmed(page, since);
  await page.keyboard.press('Escape');
  since = await waitForScreen(page, 'start_control');
  check(await page.evaluate(() => localStorage.getItem('pelmora/savedata.ini')) === keyed,
    'Escape on the reset question is its No: the save file stays');
}

function todayText() {
  const now = new Date();
  return `${now.getDate()}/${now.getMonth() + 1}/${now.getFullYear()}`;
}

async function recordRowShowsDay(page, what) {
  const row = (await texts(page)).filter((op) => op.y === 480).map((op) => op.text).join(' ');
  check(row.includes(todayText()) && new RegExp(`\\b${DAY_REPS}\\b`).test(row),
    `${what}: the first history row (y = 480) shows ${todayText()} and ${DAY_REPS} reps ("${row}")`);
}

const countdownShown = async (page) => Number((await texts(page)).find((op) => op.font === 0).text);

// A hidden tab has its timers slowed or stopped; on its return the page runs
// the frames it missed, so the rest countdown has counted on through the
// absence. Here the page's timers are stopped for 3 s by keeping its one
// thread busy, which a headless browser allows where hiding a tab it does not.
async function hiddenTabCountsOn(page) {
  await waitFrames(page, 2);
  const before = await page.evaluate(() => {
    // The longest stretch without a timer: proof that the page was stopped.
    window.__gap = 0;
    let last = performance.now();
    setInterval(() => {
      const now = performance.now();
      window.__gap = Math.max(window.__gap, now - last);
      last = now;
    }, 50);
    return { frames: pelmoraDebug.state().frame, at: performance.now() };
  });
  const shown = await countdownShown(page);
  await page.evaluate(() => {
    const end = performance.now() + 3000;
    while (performance.now() < end);
  });
  await waitFrames(page, 1);
  const after = await page.evaluate(() => ({ frames: pelmoraDebug.state().frame, at: performance.now(), gap: window.__gap }));
  const frames = after.frames - before.frames;
  const expected = ((after.at - before.at) / 1000) * 30;
  check(after.gap >= 2500, `the page was stopped for ${(after.gap / 1000).toFixed(1)} s`);
  check(Math.abs(frames - expected) <= 3, `on its return it ran the ${Math.round(expected)} frames of its absence (${frames})`);
  const now = await countdownShown(page);
  check(Math.abs(shown - now - frames / 30) <= 1, `the rest countdown counted on from ${shown} to ${now}`);
}

// A screen that shows the same for a while (a record page) runs its frames
// on time while the page wakes for them only a few times a second, and a
// press on it is still taken at once.
async function quietScreen(page) {
  await page.waitForTimeout(2000);
  const before = await page.evaluate(() => ({ wakes: pelmoraDebug.wakes(), frames: pelmoraDebug.state().frame, at: performance.now() }));
  await page.waitForTimeout(2000);
  const after = await page.evaluate(() => ({ wakes: pelmoraDebug.wakes(), frames: pelmoraDebug.state().frame, at: performance.now() }));
  const seconds = (after.at - before.at) / 1000;
  const frames = after.frames - before.frames;
  const wakes = after.wakes - before.wakes;
  check(Math.abs(frames - seconds * 30) <= 10 && wakes <= seconds * 6,
    `a record page left alone runs its ${frames} frames in ${seconds.toFixed(1)} s, waking ${wakes} times for them`);
  // From the press to the next page shown on the canvas, for each of three
  // page turns made after a quiet spell, each pressed just after the page
  // woke, a quarter of a second before it would wake again by itself.
  const turns = [];
  for (const [label, to] of [['Next', 'record_control2'], ['Previous', 'record_control'], ['Next', 'record_control2']]) {
    await page.waitForTimeout(1800);
    const spot = (await page.evaluate(() => pelmoraDebug.focus())).buttons.find((b) => b.label === label);
    const woke = await page.evaluate(() => pelmoraDebug.wakes());
    await page.waitForFunction((w) => pelmoraDebug.wakes() > w, woke, { polling: 'raf' });
    await page.evaluate((kind) => {
      window.__turn = null;
      const from = performance.now();
      const watch = () => {
        if (pelmoraDebug.state().controllers.includes(kind) && pelmoraDebug.painted()) window.__turn = performance.now() - from;
        else requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    }, to);
    await tapDesign(page, spot.x, spot.y);
    await page.waitForFunction(() => window.__turn !== null, null, { timeout: 5000 });
    turns.push(await page.evaluate(() => window.__turn));
  }
  const middle = [...turns].sort((a, b) => a - b)[1];
  check(middle < 150, `a page turn after a quiet spell is shown ${middle.toFixed(0)} ms after the press (median of ${turns.map((t) => t.toFixed(0)).join(', ')} ms)`);
}

async function playDay(page, url) {
  let since = await open(page, url, 'first-start');
  check((await texts(page)).some((op) => op.text === 'Pelmora'), 'the main menu draws the title "Pelmora"');
  check(await page.locator('#banner').isVisible(), 'the house banner shows below the game area');
  const canvasBox = await page.locator('#screen').boundingBox();
  check(Math.abs(canvasBox.width / canvasBox.height - 640 / 1136) < 0.01 && Math.abs(canvasBox.width - 390) < 1,
    `the game area is letterboxed at 640:1136 (${canvasBox.width}×${canvasBox.height})`);

  // One tap, one press: a touch sends no second press as a mouse event.
  const clicksBefore = await page.evaluate(() => pelmoraDebug.clicks());
  await tapDesign(page, 320, 300);
  await waitFrames(page, 3);
  check((await page.evaluate(() => pelmoraDebug.clicks())) - clicksBefore === 1, 'a tap is one press and one click');

  // A press counts as it is let go, inside the button it went down on:
  // Training held, slid 300 px down and let go opens nothing, nor clicks.
  await waitArmed(page, since);
  const held = await page.evaluate(() => pelmoraDebug.designToPage(320, 637));
  const heldClicks = await page.evaluate(() => pelmoraDebug.clicks());
  await page.mouse.move(held.x, held.y);
  await page.mouse.down();
  await waitFrames(page, 3);
  check((await page.evaluate(() => pelmoraDebug.clicks())) === heldClicks, 'a held press does nothing until it is let go');
  await page.mouse.move(held.x, held.y + 300, { steps: 5 });
  await page.mouse.up();
  await waitFrames(page, 3);
  const slid = await state(page);
  check(slid.room === 'room_start' && (await page.evaluate(() => pelmoraDebug.clicks())) === heldClicks,
    `Training slid off and let go opens nothing (${slid.room})`);

  since = await tapThrough(page, 'main-menu', since, 637, 'training_control');
  await page.locator('#question').waitFor({ state: 'visible' });
  check(await page.locator('#question-value').inputValue() === '10', 'the placement question holds its default 10');
  await screenshot(page, 'placement-question');
  await page.locator('#question-value').fill(String(PLACEMENT_ANSWER));
  await tapElement(page, '#question-ok');
  await page.locator('#question').waitFor({ state: 'hidden' });
  await waitFrames(page, 2);

  // The overview is never armed: Start today acts at once.
  since = await tapThrough(page, 'workout-overview', since, 750, 'training_control_2', false);
  await waitArmed(page, since);
  await historyOverSet(page);
  for (let set = 1; set <= 3; set++) {
    const big = (await texts(page)).find((op) => op.font === 0);
    check(big && big.text === '7', `set ${set} shows 7 repetitions (${big && big.text})`);
    if (set < 3) {
      since = await tapThrough(page, `set-${set}`, since, 850, 'training_control_3');
      if (set === 1) await hiddenTabCountsOn(page);
      since = await tapThrough(page, `rest-${set}`, since, 850, 'training_control_2');
    } else {
      since = await tapThrough(page, `set-${set}`, since, 850, 'training_control_4');
    }
  }
  since = await tapThrough(page, 'feedback', since, 750, 'training_control_5');
  since = await tapThrough(page, 'day-done', since, 850, 'record_control');
  await waitFrames(page, 2);
  await screenshot(page, 'record-page-1');
  await recordRowShowsDay(page, 'after the day');

  const reminders = await page.evaluate(() => pelmoraDebug.reminders());
  check(reminders.length === 1 && reminders[0].title === 'Time to Workout!' && reminders[0].data === 'daily_reward' &&
    Math.abs(reminders[0].fire - Date.now() - 2 * 86400000) < 120000,
    'one reminder "Time to Workout!" is kept for two days from now');
  const saved = await page.evaluate(() => localStorage.getItem('pelmora/savedata.ini'));
  check(saved !== null && saved.includes(`${DAY_REPS}`), 'the save file is in localStorage');

  since = await open(page, url, 'reload');
  since = await tapThrough(page, 'main-menu-after-reload', since, 780, 'record_control');
  await waitFrames(page, 2);
  await screenshot(page, 'record-page-after-reload');
  await recordRowShowsDay(page, 'after a reload');
  await quietScreen(page);
  check(await page.evaluate(() => localStorage.getItem('pelmora/savedata.ini')) === saved,
    'the save file reads back with the same text');
}

// A backup taken in the page restores on the desktop byte for byte, and one
// taken on the desktop restores in the page through the file picker.
async function backupsAcross(page, url) {
  const binary = process.env.PELMORA_BINARY;
  if (!check(binary && existsSync(binary), `the desktop binary is given (PELMORA_BINARY=${binary})`)) return;
  const work = mkdtempSync(join(tmpdir(), 'pelmora-backups-'));
  try {
    let since = await open(page, url, 'backups');
    await page.evaluate(() => pelmoraDebug.state());
    await tapElement(page, '#appbar button[data-label="History"]');
    await waitForScreen(page, 'history_control');
    const download = page.waitForEvent('download');
    await tapDesign(page, 320, 760);
    const webBackup = join(work, 'web.ini');
    await (await download).saveAs(webBackup);
    await tapElement(page, '#message-ok');
    execFileSync(binary, ['restore', webBackup, '--data-dir', join(work, 'desktop')]);
    check(readFileSync(join(work, 'desktop', 'savedata.ini')).equals(readFileSync(webBackup)),
      'a backup from the page restores on the desktop byte for byte');

    // A desktop file with its own spacing, comments and CR LF line ends.
    const desktopFile = join(work, 'desktop.ini');
    writeFileSync(desktopFile, '; kept by hand\r\n[save1]\r\nDay = 2\r\nTotal=49\r\n[Date]\r\n0=3/3/2026\r\n1=5/3/2026\r\n' +
      '[Dailytotal]\r\n0=21\r\n1=28\r\n');
    execFileSync(binary, ['restore', desktopFile, '--data-dir', join(work, 'desktop')]);
    const desktopBackup = join(work, 'desktop-backup.ini');
    execFileSync(binary, ['backup', desktopBackup, '--data-dir', join(work, 'desktop')]);
    const before = await savedBytes(page);
    const chooser = page.waitForEvent('filechooser');
    await tapDesign(page, 510, 760);
    await (await chooser).setFiles(desktopBackup);
    await page.locator('#message').waitFor({ state: 'visible' });
    check((await page.locator('#message-text').textContent()).startsWith('Restored desktop-backup.ini.'),
      'the page says the backup is restored');
    check((await savedBytes(page)).equals(readFileSync(desktopBackup)), 'a desktop backup restores in the page byte for byte');
    check((await savedBytes(page, 'pelmora/savedata.ini.before-restore-1')).equals(before),
      'the replaced save file is kept as savedata.ini.before-restore-1');
    check(await keptCopyLineIsOneLine(page, 'savedata.ini.before-restore-1'),
      'the message names the kept copy on one line of its own');
    await screenshot(page, 'restored');
    await tapElement(page, '#message-ok');
    // A second restore keeps the first restore's file beside the first copy.
    const restored = await savedBytes(page);
    since = await waitForScreen(page, 'start_control');
    await tapElement(page, '#appbar button[data-label="History"]');
    await waitForScreen(page, 'history_control');
    const again = page.waitForEvent('filechooser');
    await tapDesign(page, 510, 760);
    await (await again).setFiles(webBackup);
    await page.locator('#message').waitFor({ state: 'visible' });
    check((await savedBytes(page, 'pelmora/savedata.ini.before-restore-2')).equals(restored) &&
      (await savedBytes(page, 'pelmora/savedata.ini.before-restore-1')).equals(before) &&
      (await savedBytes(page)).equals(readFileSync(webBackup)),
    'a second restore keeps its replaced file as savedata.ini.before-restore-2 and the first copy as it was');
    since = await waitForScreen(page, 'start_control');
    check((await state(page)).room === 'room_start', 'the app starts again at the main menu after a restore');
    await tapElement(page, '#message-ok');

    // A file that is no backup changes nothing.
    const junk = join(work, 'notes.txt');
    writeFileSync(junk, 'shopping: eggs, milk\n');
    await tapElement(page, '#appbar button[data-label="History"]');
    await waitForScreen(page, 'history_control');
    const refused = page.waitForEvent('filechooser');
    await tapDesign(page, 510, 760);
    await (await refused).setFiles(junk);
    await page.locator('#message').waitFor({ state: 'visible' });
    check((await page.locator('#message-text').textContent()).includes('was not restored') &&
      (await savedBytes(page)).equals(readFileSync(webBackup)), 'a file that is no backup is refused and changes nothing');
    await screenshot(page, 'restore-refused');
    await tapElement(page, '#message-ok');
    await page.keyboard.press('Escape');
    await waitForScreen(page, 'start_control');
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

// Whether the message names the kept copy on a line of its own, unbroken.
function keptCopyLineIsOneLine(page, name) {
  return page.evaluate((kept) => {
    const text = document.getElementById('message-text').firstChild;
    const at = text ? text.data.indexOf(':\r\n' + kept) : -1;
    if (at < 0 || text.data.length !== at + 3 + kept.length) return false;
    const range = document.createRange();
    range.setStart(text, at + 3);
    range.setEnd(text, at + 3 + kept.length);
    const tops = new Set([...range.getClientRects()].map((r) => Math.round(r.top)));
    return tops.size === 1;
  }, name);
}

// The page's Content-Security-Policy: in its meta element and as the
// server's header, allowing only the page's own origin (no 'unsafe-inline',
// no 'unsafe-eval'), and enforced: an inline script the page did not carry
// does not run and is reported.
async function contentSecurityPolicy(page, url) {
  const response = await page.goto(url);
  const header = response.headers()['content-security-policy'] || '';
  const meta = await page.evaluate(() =>
    document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute('content') || '');
  check(meta !== '' && meta === header, 'the page states its policy in a meta element and the server sends it');
  const sources = meta.split(';').flatMap((d) => d.trim().split(/\s+/).slice(1));
  check(meta.includes("default-src 'self'") && meta.includes("'wasm-unsafe-eval'") &&
    sources.every((s) => ["'self'", "'none'", "'wasm-unsafe-eval'", 'data:'].includes(s) || s.startsWith("'sha256-")),
  `the policy allows only the page's own origin (${[...new Set(sources.filter((s) => !s.startsWith("'sha256")))].join(' ')})`);
  await page.waitForFunction(() => document.body.dataset.ready === '1');
  const before = violations.length;
  const injected = await page.evaluate(async () => {
    const script = document.createElement('script');
    script.textContent = 'window.pelmoraInjected = true;';
    document.head.appendChild(script);
    await new Promise((done) => setTimeout(done, 100));
    return window.pelmoraInjected === true;
  });
  for (let i = 0; i < 40 && violations.length === before; i++) await new Promise((done) => setTimeout(done, 50));
  check(!injected && violations.slice(before).some((v) => v.includes(' inline ')),
    'an inline script the page did not carry is refused and reported');
  violations.splice(before);
}

// The page's overlays and stores as the app drives them: the banner, the
// consent and its answer kept, the message of a post, the placement question.
async function pageServices(page, url) {
  const menuFrame = await open(page, url, 'services');

  const counted = await page.evaluate(async () => {
    const start = [pelmoraDebug.state().frame, performance.now()];
    await new Promise((done) => setTimeout(done, 2000));
    return (pelmoraDebug.state().frame - start[0]) / ((performance.now() - start[1]) / 1000);
  });
  check(Math.abs(counted - 30) <= 2, `the app runs 30 frames a second (${counted.toFixed(1)})`);

  // The house banner, which the app adds at its start, opens the store page.
  const pages = page.context().pages().length;
  await tapElement(page, '#banner-button');
  await page.waitForFunction((n) => pelmoraDebug.openedLinks().length === 1, pages);
  check((await page.evaluate(() => pelmoraDebug.openedLinks()))[0].startsWith('https://play.google.com/'),
    'the house banner opens the full version\'s store page');
  for (const other of page.context().pages()) if (other !== page) await other.close();

  // The login is the app's consent, asked by a share from the record page.
  const kept = () => page.evaluate(() => JSON.parse(localStorage.getItem('pelmora/login')));
  const posts = (await page.evaluate(() => pelmoraDebug.outbox())).length;
  check(await kept() === null, 'no login is kept before the first answer');
  let since = await tapThrough(page, 'services-main-menu', menuFrame, 780, 'record_control');
  await waitArmed(page, since);
  await tapDesign(page, 320, 750);
  await page.locator('#consent').waitFor({ state: 'visible' });
  await screenshot(page, 'login-consent');
  await axeCheck(page, 'the login consent');
  await tapElement(page, '#consent-deny');
  await page.locator('#consent').waitFor({ state: 'hidden' });
  check(await kept() === 'DENIED', 'Deny keeps the login DENIED');
  // The denied share ends at its next poll, 30 frames on; a share before
  // that would post beside the next one.
  await waitFrames(page, 40);
  await tapDesign(page, 320, 750);
  await page.locator('#consent').waitFor({ state: 'visible' });
  await tapElement(page, '#consent-allow');
  check(await kept() === 'AUTHORISED', 'Allow keeps the login AUTHORISED');

  // The post it allows tells so in a message.
  await page.locator('#message').waitFor({ state: 'visible' });
  check(await page.locator('[role=alertdialog]').textContent().then((t) => t.includes('Your Record Have Been Posted')) &&
    await page.evaluate(() => document.activeElement.id === 'message-ok'),
  'a message is an alert dialog with its OK button focused');
  await axeCheck(page, 'a message');
  await screenshot(page, 'message');
  await tapElement(page, '#message-ok');
  await page.locator('#message').waitFor({ state: 'hidden' });
  const outbox = await page.evaluate(() => pelmoraDebug.outbox());
  check(outbox.length === posts + 1 && outbox[outbox.length - 1].path === 'me/feed' &&
    outbox[outbox.length - 1].fields.message.startsWith('I have done a total of'),
  'a post is kept in the local outbox');

  // The placement question of a first visit, in the page's own field.
  const save = await page.evaluate(() => localStorage.getItem('pelmora/savedata.ini'));
  await page.evaluate(() => localStorage.removeItem('pelmora/savedata.ini'));
  since = await open(page, url, 'first-visit');
  await tapThrough(page, 'first-visit-main-menu', since, 640, 'training_control');
  await page.locator('#question').waitFor({ state: 'visible' });
  check(await page.evaluate(() => document.activeElement.id === 'question-value'), 'the question focuses its entry field');
  const cancel = await page.locator('#question-cancel').boundingBox();
  const ok = await page.locator('#question-ok').boundingBox();
  check(cancel.x + cancel.width <= ok.x, 'Cancel stands left of OK, as on the desktop');
  await screenshot(page, 'question-buttons');
  await page.locator('#question-value').fill('1.5');
  await page.keyboard.press('Enter');
  await page.locator('#question-error').waitFor({ state: 'visible' });
  check(await page.locator('#question').isVisible() &&
    (await page.locator('#question-error').textContent()) === 'Please enter a whole number.',
  'an entry that is no whole number is refused with a message and the question stays');
  await page.locator('#question-value').fill('');
  await page.keyboard.press('Enter');
  await page.locator('#question').waitFor({ state: 'hidden' });
  await waitFrames(page, 2);
  check(/^Progress=111$/m.test(await page.evaluate(() => localStorage.getItem('pelmora/savedata.ini'))),
    'an empty entry answers the question\'s own 10, as on the desktop');
  await page.evaluate((text) => localStorage.setItem('pelmora/savedata.ini', text), save);

  // A reminder that fell due while the page was closed shows at the next start.
  await page.evaluate(() => localStorage.setItem('pelmora/reminders', JSON.stringify([
    { id: 'due', fire: Date.now() - 60000, title: 'Time to Workout!', body: 'Every rep counts.', data: 'daily_reward' },
    { id: 'later', fire: Date.now() + 86400000, title: 'Time to Workout!', body: 'Not yet.', data: 'daily_reward' }])));
  await open(page, url, 'reminder-start');
  check(await page.locator('#reminder').isVisible() &&
    (await page.locator('#reminder').textContent()).includes('Every rep counts.'), 'a due reminder shows in the page at start');
  await screenshot(page, 'reminder-banner');
  const left = await page.evaluate(() => pelmoraDebug.reminders());
  check(left.length === 1 && left[0].id === 'later', 'the shown reminder is forgotten and the later one kept');

  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.context().setOffline(true);
  await open(page, url, 'offline');
  await screenshot(page, 'main-menu-offline');
  check((await texts(page)).some((op) => op.text === 'Pelmora'), 'the page starts offline from its cache');
  // Later screens' pictures are not fetched for the first paint; the cache has them.
  check(await page.evaluate(() => fetch('images/img_done.svg').then((r) => r.ok, () => false)),
    'a later screen\'s picture is there offline');
  await page.context().setOffline(false);
}

// The colour of a pixel of a PNG screenshot (8-bit RGB or RGBA, as Chromium writes them).
function pngPixel(png, x, y) {
  let at = 8;
  let width = 0;
  let channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('pngPixel: not 8-bit RGB(A)');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  let previous = Buffer.alloc(stride);
  let row = null;
  for (let r = 0; r <= y; r++) {
    const filter = raw[r * (stride + 1)];
    const line = raw.subarray(r * (stride + 1) + 1, (r + 1) * (stride + 1));
    row = Buffer.alloc(stride);
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c;
      const nearest = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
        : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predicted = [0, a, b, (a + b) >> 1, nearest][filter];
      row[i] = (line[i] + predicted) & 0xff;
    }
    previous = row;
  }
  return [row[x * channels], row[x * channels + 1], row[x * channels + 2]];
}

// The ink of a text band of the canvas, in design units, beside the ink the
// page's faces give the text: which face drew it.
async function drawnFace(page, text, font, y0, y1) {
  return page.evaluate(([line, role, top, bottom]) => {
    const canvas = document.getElementById('screen');
    const scale = canvas.width / 640;
    const from = Math.round(top * scale);
    const rows = Math.round((bottom - top) * scale);
    const pixels = canvas.getContext('2d').getImageData(0, from, canvas.width, rows).data;
    let left = Infinity;
    let right = -Infinity;
    for (let i = 0; i < pixels.length; i += 4) {
      if (pixels[i] < 90 && pixels[i + 1] < 90 && pixels[i + 2] < 90) {
        const x = (i / 4) % canvas.width;
        left = Math.min(left, x);
        right = Math.max(right, x);
      }
    }
    const measure = document.createElement('canvas').getContext('2d');
    const ink = (weight) => {
      measure.font = weight + [120, 56, 34, 22][role] + 'px PelmoraSans';
      const m = measure.measureText(line);
      return m.actualBoundingBoxLeft + m.actualBoundingBoxRight;
    };
    return { drawn: (right - left + 1) / scale, bold: ink('bold '), regular: ink('') };
  }, [text, font, y0, y1]);
}

function isBold(face) {
  return Math.abs(face.drawn - face.bold) < Math.abs(face.drawn - face.regular) &&
    Math.abs(face.drawn - face.bold) <= 3;
}

// A page of its own whose clock the test runs: frames come as fast as the
// test asks, whether or not the browser would paint. The interstitial that
// the app shows once it has loaded is closed first.
async function pageOnATestClock(context, url, before = () => {}) {
  const page = await context.newPage();
  await before(page);
  await page.clock.install();
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1');
  const run = (ms) => page.clock.runFor(ms);
  await run(4000);
  if (await page.locator('#interstitial').isVisible()) await tapElement(page, '#interstitial-close');
  // A tap on a band once the screen is armed, and a frame after it.
  const tap = async (y) => {
    await run(600);
    await tapDesign(page, 320, y);
    await run(100);
  };
  const kinds = async () => (await state(page)).controllers;
  return { page, run, tap, kinds };
}

// Sharing after a denied login kept from an earlier visit, by taps: Share,
// Deny, Share, a wait of 60 frames, Allow; and the consent in words, its
// buttons in the desktop's order.
async function sharingAfterDenial(context, url) {
  const { page, run, tap, kinds } = await pageOnATestClock(context, url, (p) => p.addInitScript(() => {
    localStorage.setItem('pelmora/login', JSON.stringify('DENIED'));
  }));
  try {
    const posts = (await page.evaluate(() => pelmoraDebug.outbox())).length;
    await tap(780);
    check((await kinds()).includes('record_control'), 'the main menu\'s Record band opens the record');
    await tap(750);
    await run(100);
    const first = await page.locator('#consent').isVisible();
    const consent = await page.locator('#consent-text').textContent();
    check(first && consent.includes('post your training record') && !consent.includes('publish_stream'),
      `the consent says what it allows in words ("${consent}")`);
    const deny = await page.locator('#consent-deny').boundingBox();
    const allow = await page.locator('#consent-allow').boundingBox();
    check(deny.x + deny.width <= allow.x, 'Deny stands left of Allow, as on the desktop');
    await screenshot(page, 'consent-in-words');
    await tapElement(page, '#consent-deny');
    await run(1100);
    await tap(750);
    await run(100);
    check(await page.locator('#consent').isVisible(), 'the second share asks for the login again');
    await run(2000);
    check(await page.locator('#consent').isVisible(), 'the consent is still open 60 frames later');
    await tapElement(page, '#consent-allow');
    await run(2100);
    const outbox = await page.evaluate(() => pelmoraDebug.outbox());
    check(await page.locator('#message').isVisible() &&
      (await page.locator('#message-text').textContent()) === 'Your Record Have Been Posted To Facebook!' &&
      outbox.length === posts + 1 && outbox[outbox.length - 1].fields.message.startsWith('I have done a total of'),
    'Allow then posts the record and tells so');
    await screenshot(page, 'posted-after-denial');
    await tapElement(page, '#message-ok');
  } finally {
    await page.close();
  }
}

// The page as one page on a phone, drawn in the desktop's faces.
async function look(page, url) {
  await open(page, url, 'look');
  await waitFrames(page, 2);
  await screenshot(page, 'main-menu-on-a-phone');
  const shot = await page.screenshot();
  const viewport = page.viewportSize();
  const box = await page.locator('#screen').boundingBox();
  // The picture has the device's pixels; the page is laid out in CSS pixels.
  const at = (x, y) => {
    const scale = shot.readUInt32BE(16) / viewport.width;
    return pngPixel(shot, Math.round(x * scale), Math.round(y * scale));
  };
  const ground = at(viewport.width / 2, box.y + 10);
  const below = at(viewport.width / 2, viewport.height - 3);
  const bar = await page.locator('#appbar').boundingBox();
  const barColour = await page.evaluate(() => getComputedStyle(document.getElementById('appbar')).backgroundColor);
  const above = at(3, 3);
  const same = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 2);
  check(box.y > 20 && same(below, ground) && !same(above, ground),
    `below the game area is the app's own ground, above it the app bar (${JSON.stringify([above, below, ground])})`);
  check(bar && bar.y === 0 && Math.abs(bar.height - box.y) < 1 && `rgb(${above.join(', ')})` === barColour,
    `the app bar fills the space above the game area (${JSON.stringify(bar)}, ${barColour})`);
  const title = await drawnFace(page, 'Pelmora', 1, 225, 300);
  check(isBold(title), `the title is drawn bold, as on the desktop (${JSON.stringify(title)})`);
}

// The desktop's facts (platform/sdl/tools/desktop_facts.cpp): its samples
// at a rate, or where it writes each button's label.
function desktopFacts(...args) {
  return JSON.parse(execFileSync(process.env.PELMORA_DESKTOP_FACTS, args, { encoding: 'utf8', maxBuffer: 1 << 26 }));
}

// Every audio buffer the page fills, with its rate and samples, and the
// buffer of every sound it starts: what reaches the audio context.
function recordAudio() {
  window.pelmoraAudio = { buffers: [], started: [] };
  const copy = AudioBuffer.prototype.copyToChannel;
  AudioBuffer.prototype.copyToChannel = function (data, ...rest) {
    window.pelmoraAudio.buffers.push({ buffer: this, rate: this.sampleRate, samples: Array.from(data) });
    return copy.call(this, data, ...rest);
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    window.pelmoraAudio.started.push(window.pelmoraAudio.buffers.findIndex((b) => b.buffer === this.buffer));
    return start.apply(this, args);
  };
}

// The page plays the core's own samples, the very ones the desktop hands
// its device at the same rate; and what it starts is the click for a tap,
// each cue's for a cue.
async function soundsAsTheDesktop(page) {
  const heard = await page.evaluate(() => ({
    buffers: window.pelmoraAudio.buffers.map((b) => ({ rate: b.rate, samples: b.samples.map((v) => v * 32768) })),
    started: window.pelmoraAudio.started,
  }));
  check(heard.buffers.length === 3 && heard.buffers.every((b) => b.rate === heard.buffers[0].rate),
    `the page fills one buffer a sound, at its audio context's rate (${heard.buffers.map((b) => b.rate).join(', ')})`);
  if (!heard.buffers.length) return;
  const rate = heard.buffers[0].rate;
  const desktop = desktopFacts('sounds', String(rate)).sounds;
  const names = Object.keys(desktop);
  const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
  for (const [id, name] of names.entries()) {
    const core = await page.evaluate(([i, r]) => pelmoraDebug.coreSound(i, r), [id, rate]);
    const buffer = heard.buffers[id];
    check(buffer && same(buffer.samples, core) && same(core, desktop[name]),
      `the page's ${name} is its core's ${core.length} samples at ${rate} Hz, the desktop's to the bit`);
  }
  const played = heard.started.map((index) => names[index]);
  check(played.includes('click') && JSON.stringify(played.filter((n) => n !== 'click')) ===
    JSON.stringify(['last-seconds', 'last-seconds', 'last-seconds', 'rest-over']),
  `what the audio context is handed to play is the click and each cue's samples (${played.join(', ')})`);
}

// Each button's label stands where the desktop writes it: the ink the page's
// face gives its text at the place the draw list says, against the ink the
// desktop leaves, edge by edge.
async function labelsAsTheDesktop(page) {
  const facts = desktopFacts('labels');
  const placed = await page.evaluate(async (ops) => {
    const found = [];
    for (const op of ops) {
      const label = pelmoraDebug.labelPlace(op);
      await document.fonts.load(label.font, label.text);
      found.push(pelmoraDebug.labelInk(op));
    }
    return found;
  }, facts.map((f) => f.op));
  // Design units: the browser gives a face's metrics and a text's ink in
  // whole units, and the desktop's hinted glyphs stand up to a unit wider,
  // its faintest anti-aliased pixels counted. A label set by the em square's
  // middle, as the page once did, stands 3 units too high.
  const TOLERANCE = 2;
  let worst = { off: 0 };
  for (const [i, fact] of facts.entries()) {
    const off = Math.max(...fact.ink.map((edge, k) => Math.abs(edge - placed[i][k])));
    if (off > worst.off) worst = { off, label: fact.op.label, desktop: fact.ink, page: placed[i].map((v) => +v.toFixed(1)) };
  }
  check(facts.length >= 20 && worst.off <= TOLERANCE,
    `the ${facts.length} buttons' labels stand where the desktop writes them, to ${TOLERANCE} units ` +
    `(the farthest off: ${worst.off.toFixed(2)} ${JSON.stringify(worst)})`);
}

// The rest's cues: the page's clock runs through a whole countdown.
async function restCues(context, url) {
  const { page, run, tap, kinds } = await pageOnATestClock(context, url, (p) => p.addInitScript(() => {
    // Day 1 of level 1, easy: a rest of 60.
    localStorage.setItem('pelmora/savedata.ini', '[save1]\nFirsttime=0\nProgress=111\n');
    window.pelmoraBuzz = [];
    navigator.vibrate = (pattern) => {
      window.pelmoraBuzz.push(pattern);
      return true;
    };
  }).then(() => p.addInitScript(recordAudio)));
  try {
    await tap(637);
    check((await kinds()).includes('training_control'), 'the main menu\'s Training band opens the overview');
    await tap(750);
    await tap(850);
    const big = (await texts(page)).find((op) => op.font === 0);
    check((await kinds()).includes('training_control_3') && big, `a rest counts down from ${big && big.text}`);
    const face = await drawnFace(page, big.text, 0, 470, 620);
    check(isBold(face), `the countdown is drawn bold, as on the desktop (${JSON.stringify(face)})`);
    await screenshot(page, 'rest-countdown');
    const clicks = await page.evaluate(() => pelmoraDebug.clicks());
    await run(Number(big.text) * 1000 + 500);
    check((await kinds()).includes('training_control_2'), 'the rest ran out into the next set');
    const cues = await page.evaluate(() => pelmoraDebug.cues());
    check(JSON.stringify(cues) === JSON.stringify(['last-seconds', 'last-seconds', 'last-seconds', 'rest-over']),
      `a cue in each of the last three seconds and one as the rest ends (${cues.join(', ')})`);
    const buzz = await page.evaluate(() => window.pelmoraBuzz);
    check(buzz.length === 4, `each cue buzzes where the device can (${JSON.stringify(buzz)})`);
    check((await page.evaluate(() => pelmoraDebug.clicks())) === clicks, 'the cues are not clicks');
    await soundsAsTheDesktop(page);
    await labelsAsTheDesktop(page);
  } finally {
    await page.close();
  }
}

// The page paints only what changed, as the window draws: on the main menu
// the turning icon's area, on a rest the countdown's digits; and the canvas
// is then just what a whole paint of the frame makes of it.
async function paintsOnlyWhatChanged(context, url) {
  const { page, run, tap, kinds } = await pageOnATestClock(context, url, (p) => p.addInitScript(() => {
    localStorage.setItem('pelmora/savedata.ini', '[save1]\nFirsttime=0\nProgress=111\n');
  }));
  try {
    const canvas = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
    const whole = canvas[0] * canvas[1];
    const seen = async (what, inside) => {
      const before = JSON.stringify(await drawList(page));
      // (A rest's countdown moves once a second.)
      await run(1100);
      const area = await page.evaluate(() => pelmoraDebug.paintedArea());
      const op = (await drawList(page)).find(inside);
      const at = await page.evaluate(([x, y]) => pelmoraDebug.designToPage(x, y), [op.x, op.y]);
      const box = await page.locator('#screen').boundingBox();
      const px = ((at.x - box.x) * canvas[0]) / box.width;
      const py = ((at.y - box.y) * canvas[1]) / box.height;
      const size = (area[2] - area[0]) * (area[3] - area[1]);
      check(JSON.stringify(await drawList(page)) !== before && size > 0 && size <= whole / 8 &&
        area[0] <= px && px <= area[2] && area[1] <= py && py <= area[3],
        `${what}: the page paints ${(100 * size / whole).toFixed(1)} % of the canvas, around it (${area.join(', ')})`);
      const differing = await page.evaluate(() => pelmoraDebug.wholePaintDiffers());
      check(differing === 0, `${what}: the canvas is as a whole paint makes it (${differing} pixels differ)`);
    };
    await seen('the main menu\'s turning icon', (op) => op.op === 'image' && op.image === 'img_icon');
    await tap(637);
    await tap(750);
    await tap(850);
    check((await kinds()).includes('training_control_3'), 'a rest is on show');
    await seen('the rest\'s countdown', (op) => op.op === 'text' && op.font === 0);
  } finally {
    await page.close();
  }
}

// A save file edited by hand, whose newest Date value is 1 MB long: the
// record page shows what fits of it, keeps its frame rate, and lays out no
// line longer than what could stand across the screen.
async function longDate(page, url) {
  // A tab another tab has been opened over runs its frames slowly in headless
  // Chromium; this one is the tab in front again.
  await page.bringToFront();
  const value = '1/' + '1'.repeat((1 << 20) - 2);
  await page.evaluate((date) => localStorage.setItem('pelmora/savedata.ini',
    `[save1]\r\nFirsttime=0\r\nProgress=111\r\nTotal=10\r\nDay=1\r\n\r\n[Date]\r\n0=${date}\r\n\r\n` +
    '[Dailytotal]\r\n0=10\r\n'), value);
  const since = await open(page, url, 'long-date');
  await tapThrough(page, 'main-menu-long-date', since, 780, 'record_control');
  await waitFrames(page, 2);
  const drawn = await texts(page);
  const row = drawn.find((op) => op.y === 480);
  check(row && row.text === value.slice(0, 320), `the row shows the value's first 320 characters (${row && row.text.length})`);
  const longest = Math.max(...drawn.flatMap((op) => op.text.split('\r\n').map((line) => [...line].length)));
  check(longest <= 320, `no line handed to the page is longer than 320 characters (${longest})`);
  const rate = await page.evaluate(async () => {
    const start = [pelmoraDebug.state().frame, performance.now()];
    await new Promise((done) => setTimeout(done, 2000));
    return (pelmoraDebug.state().frame - start[0]) / ((performance.now() - start[1]) / 1000);
  });
  await screenshot(page, 'record-page-long-date');
  check(Math.abs(rate - 30) <= 2, `the record page still runs 30 frames a second (${rate.toFixed(1)})`);
  await page.evaluate(() => localStorage.removeItem('pelmora/savedata.ini'));
}

// Two training days leave one reminder, the second's, beside one of other
// data; a reset takes them all back.
async function remindersReplacedAndReset(context, url) {
  const { page, tap, kinds } = await pageOnATestClock(context, url, (p) => p.addInitScript(() => {
    localStorage.setItem('pelmora/savedata.ini', '[save1]\nFirsttime=0\nProgress=111\n');
    localStorage.setItem('pelmora/reminders', '[]');
  }));
  try {
    const trainADay = async () => {
      for (const y of [637, 750, 850, 850, 850, 850, 850, 750, 850, 850]) await tap(y);
    };
    const reminders = () => page.evaluate(() => pelmoraDebug.reminders());
    await page.evaluate(() => pelmoraWeb.schedule(pelmoraWeb.now() + 5, 'Other', 'kept', 'other'));
    await trainADay();
    const first = (await reminders()).filter((r) => r.data === 'daily_reward');
    await trainADay();
    check((await kinds()).includes('start_control'), 'two training days end on the main menu');
    const after = await reminders();
    const daily = after.filter((r) => r.data === 'daily_reward');
    check(first.length === 1 && daily.length === 1 && daily[0].id !== first[0].id &&
      after.some((r) => r.data === 'other'),
    `the second day's reminder takes the first's place; one of other data stays (${after.length} kept)`);
    for (const y of [850, 750, 750]) await tap(y);  // Settings, Reset everything, confirmed
    check((await page.evaluate(() => localStorage.getItem('pelmora/savedata.ini'))) === null &&
      (await reminders()).length === 0, 'a reset takes back every reminder still to come');
  } finally {
    await page.close();
  }
}

async function main() {
  mkdirSync(shotsDir, { recursive: true });
  const server = await serve(pageDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'pelmora-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
    viewport: { width: 390, height: 844 },
    acceptDownloads: true,
    deviceScaleFactor: 3,
    hasTouch: true,
    isMobile: true,
  });
  // Every Content-Security-Policy violation in any page of the test.
  await context.exposeBinding('pelmoraViolation', (source, text) => violations.push(text));
  await context.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (e) =>
      window.pelmoraViolation(`${e.violatedDirective} ${e.blockedURI} ${e.sourceFile}:${e.lineNumber}`));
  });
  const page = context.pages()[0] || (await context.newPage());
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  const phases = [['the training day', playDay], ['the day by keyboard', keyboardDay],
    ['backups across platforms', backupsAcross], ['the page services', pageServices],
    ['a long Date value', longDate], ['the look of the page', look],
    ['sharing after a denial', (p, u) => sharingAfterDenial(context, u)],
    ['the rest\'s cues', (p, u) => restCues(context, u)],
    ['painting only what changed', (p, u) => paintsOnlyWhatChanged(context, u)],
    ['reminders replaced and reset', (p, u) => remindersReplacedAndReset(context, u)],
    ['the content security policy', contentSecurityPolicy]];
  for (const [name, phase] of phases) {
    try {
      await phase(page, url);
    } catch (e) {
      check(false, `${name} stopped: ${e.message.split('\n')[0]}`);
      await screenshot(page, 'failure').catch(() => {});
    }
  }
  check(errors.length === 0, `no script errors in the page ${errors.join('; ')}`);
  check(violations.length === 0, `no Content-Security-Policy violation on any screen ${violations.join('; ')}`);
  writeFileSync(join(shotsDir, 'axe.json'), JSON.stringify(axeFindings, null, 1));
  if (fontCharsFile) {
    const cut = new Set(JSON.parse(readFileSync(fontCharsFile, 'utf8')).chars);
    const lacking = [...shown].filter(([c]) => !cut.has(c)).map(([c, where]) => `${c} (${where})`);
    check(shown.size > 20 && lacking.length === 0,
      `the ${shown.size} characters the page showed are all in its cut fonts ${lacking.join(', ')}`);
  }
  await context.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
  finish();
}

main();
