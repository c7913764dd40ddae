// The page in each theme, as the browser's preference sets it through the
// DevTools protocol (Emulation.setEmulatedMedia, prefers-color-scheme): the
// canvas's ground and the style sheet's colours are the theme's (those of
// frame/theme.cpp), the pictures come from the shown theme's folder alone,
// and a change of the preference repaints the open screen at once, without
// a reload. Writes a picture of the dark page into SHOTS.
//   node theme_test.mjs PAGE_DIR SHOTS   (PELMORA_TEST_MODULES: where playwright-core is)
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../tools/server.mjs';
import { check, findChromium, finish, playwright } from './browser_checks.mjs';

const [pageDir, shots] = process.argv.slice(2);
const { chromium } = playwright();
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');

// The window's table of colours, read as assets/check_contrast.py reads it.
function themeTable() {
  const text = readFileSync(join(root, 'frame', 'theme.cpp'), 'utf8');
  const hex = (q) => '#' + q.slice(0, 3).map((v) => Number(v).toString(16).padStart(2, '0')).join('').toUpperCase();
  const tones = {};
  for (const [, name, values] of text.matchAll(/\{tone::\w+, "(\w+)", \{\{(.*?)\}\}\},/g)) {
    tones[name] = [...values.matchAll(/\{(\d+), (\d+), (\d+), (\d+)\}/g)].map((m) => hex(m.slice(1)));
  }
  const palettes = {};
  for (const [, name, values] of text.matchAll(/\{palette_colour::(\w+), \{("#[^}]*)\}\}/g)) {
    palettes[name] = [...values.matchAll(/"(#\w{6})"/g)].map((m) => m[1].toUpperCase());
  }
  return { tones, palettes };
}
const THEMES = ['light', 'dark', 'black'];

async function openPage(browser, url, scheme) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const prefer = (value) => cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-color-scheme', value }] });
  await prefer(scheme);
  const pictures = [];
  let bytes = 0;
  page.on('requestfinished', async (request) => {
    const path = new URL(request.url()).pathname;
    if (path.includes('/images/')) pictures.push(path);
    const sizes = await request.sizes().catch(() => null);
    if (sizes) bytes += sizes.responseBodySize + sizes.responseHeadersSize;
  });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1', null, { timeout: 15000 });
  await page.waitForFunction(() => pelmoraDebug.painted(), null, { timeout: 5000 });
  await page.waitForTimeout(1500);
  return { context, page, prefer, pictures, errors, bytes: () => bytes };
}

// The canvas's pixel at a design position, as #RRGGBB.
const pixelAt = (page, x, y) => page.evaluate(([dx, dy]) => {
  const canvas = document.getElementById('screen');
  const scale = canvas.width / 640;
  const [r, g, b] = canvas.getContext('2d').getImageData(Math.round(dx * scale), Math.round(dy * scale), 1, 1).data;
  return '#' + [r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
}, [x, y]);

const cssColour = (page, name) => page.evaluate((n) => {
  const probe = document.createElement('div');
  probe.style.color = `var(--${n})`;
  document.body.append(probe);
  const [r, g, b] = getComputedStyle(probe).color.match(/\d+/g).map(Number);
  probe.remove();
  return '#' + [r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
}, name);

async function main() {
  const { tones, palettes } = themeTable();
  const server = await serve(pageDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  const downloads = {};
  try {
    for (const scheme of ['light', 'dark']) {
      const opened = await openPage(browser, url, scheme);
      const { page, pictures } = opened;
      const theme = await page.evaluate(() => pelmoraDebug.theme());
      check(theme === scheme && (await page.evaluate(() => document.documentElement.dataset.theme)) === scheme,
        `a browser that prefers ${scheme} is shown the ${scheme} theme (${theme})`);
      const t = THEMES.indexOf(scheme);
      const ground = await pixelAt(page, 4, 4);
      check(ground === tones.page_ground[t], `the ${scheme} canvas's ground is ${tones.page_ground[t]} (${ground})`);
      const folder = scheme === 'light' ? /\/images\/[^/]+\.svg$/ : new RegExp(`/images/${scheme}/`);
      const others = pictures.filter((p) => p.endsWith('.svg') && !folder.test(p));
      check(others.length === 0, `the ${scheme} page fetches only its own theme's pictures (${pictures.length} fetched` +
        `${others.length ? ', also ' + others.slice(0, 3).join(' ') : ''})`);
      if (scheme !== 'light') {
        check(pictures.some((p) => folder.test(p)), `the ${scheme} pictures came from their folder`);
        for (const [css, tone] of [['page', 'page_ground'], ['text', 'text'], ['label', 'label'], ['selected-label', 'selected_label']]) {
          const found = await cssColour(page, css);
          check(found === tones[tone][t], `--${css} is the window's ${tone} in ${scheme} (${found}, ${tones[tone][t]})`);
        }
        for (const [name, hexes] of Object.entries(palettes)) {
          const found = await cssColour(page, 'palette-' + name);
          check(found === hexes[t], `the ${scheme} palette's ${name} is the window's (${found}, ${hexes[t]})`);
        }
        mkdirSync(shots, { recursive: true });
        await page.screenshot({ path: join(shots, `theme_${scheme}.png`) });
        // Live: the preference changes under the open page, which repaints.
        await opened.prefer('light');
        await page.waitForTimeout(500);
        const light = await pixelAt(page, 4, 4);
        check(light === tones.page_ground[0] && (await page.evaluate(() => pelmoraDebug.theme())) === 'light',
          `a change to light repaints the open screen at once (${light})`);
        await opened.prefer('dark');
        await page.waitForTimeout(500);
        const dark = await pixelAt(page, 4, 4);
        check(dark === tones.page_ground[1], `and back to dark (${dark})`);
        const label = await cssColour(page, 'label');
        check(label === tones.label[1], `the style sheet follows (${label})`);
      }
      downloads[scheme] = opened.bytes();
      check(opened.errors.length === 0, `no script errors in ${scheme} ${opened.errors.join('; ')}`);
      await opened.context.close();
    }
    console.log(`downloaded to the first screen and its offline cache: light ${downloads.light} B, dark ${downloads.dark} B`);
  } catch (e) {
    check(false, `stopped: ${e.message.split('\n')[0]}`);
  }
  await browser.close();
  server.close();
  finish();
}

main();
