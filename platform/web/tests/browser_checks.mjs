// What the page's browser tests share: Playwright from the test's own npm
// packages, the machine's Chromium, and checks that are counted, not thrown.
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { delimiter, join } from 'node:path';

// PELMORA_TEST_MODULES: the folder whose node_modules holds playwright-core.
export function playwright() {
  const require = createRequire(join(process.env.PELMORA_TEST_MODULES || process.cwd(), 'package.json'));
  return require('playwright-core');
}

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium), or set CHROMIUM');
}

let failures = 0;

export function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}

// Ends the test: exit status 1 when a check failed.
export function finish() {
  console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
}
