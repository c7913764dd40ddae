// The page's server: the compressed copy a browser takes, the answer that a
// kept copy is still good, nothing outside the page's folder (also through a
// link) and nothing but regular files, GET and HEAD only, byte ranges of the
// copy sent, and the page's own Content-Security-Policy on every answer.
//   node server_test.mjs
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
import { serve } from '../tools/server.mjs';

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

function get(port, path, headers = {}, method = 'GET') {
  return new Promise((done, fail) => {
    const r = request({ host: '127.0.0.1', port, path, headers, method }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    r.on('error', fail);
    r.end();
  });
}

const root = mkdtempSync(join(tmpdir(), 'pelmora-server-'));
const policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-abc='";
const page = `<meta http-equiv="Content-Security-Policy" content="${policy}">` + 'x'.repeat(5000);
mkdirSync(join(root, 'page'));
writeFileSync(join(root, 'page', 'index.html'), page);
writeFileSync(join(root, 'page', 'index.html.gz'), gzipSync(page));
writeFileSync(join(root, 'page', 'index.html.br'), brotliCompressSync(page));
writeFileSync(join(root, 'page', 'face.woff2'), 'woff2 bytes');
writeFileSync(join(root, 'secret.txt'), 'not the page');
mkdirSync(join(root, 'outside'));
writeFileSync(join(root, 'outside', 'index.html'), 'not the page either');
const digits = '0123456789'.repeat(10);
writeFileSync(join(root, 'page', 'digits.txt'), digits);
symlinkSync(join(root, 'secret.txt'), join(root, 'page', 'secret.txt'));
symlinkSync('../secret.txt', join(root, 'page', 'relative.txt'));
symlinkSync(join(root, 'outside'), join(root, 'page', 'outside'));
symlinkSync('digits.txt', join(root, 'page', 'also-digits.txt'));
execFileSync('mkfifo', [join(root, 'page', 'pipe.js')]);
const served = [];
const server = await serve(join(root, 'page'), 0, '127.0.0.1', { onResponse: (r) => served.push(r) });
const port = server.address().port;

// Accept-Encoding, the encoding sent, and how to read the body back.
const cases = [
  ['gzip, deflate, br', 'br', brotliDecompressSync],
  ['gzip, deflate', 'gzip', gunzipSync],
  ['br;q=0, gzip;q=0.5', 'gzip', gunzipSync],
  ['', undefined, (b) => b],
  ['identity', undefined, (b) => b],
];
for (const [accepted, encoding, decode] of cases) {
  const answer = await get(port, '/', accepted ? { 'Accept-Encoding': accepted } : {});
  check(answer.status === 200 && answer.headers['content-encoding'] === encoding &&
    decode(answer.body).toString() === page && answer.headers.vary === 'Accept-Encoding' &&
    answer.headers['content-type'].startsWith('text/html'),
  `Accept-Encoding "${accepted}": the page is sent ${encoding || 'as it is'}`);
}

const first = await get(port, '/index.html', { 'Accept-Encoding': 'br' });
const again = await get(port, '/index.html', { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
check(first.headers['cache-control'] === 'no-cache' && first.headers.etag && again.status === 304 && again.body.length === 0,
  'a copy kept with its ETag is answered 304 with no body');
const other = await get(port, '/index.html', { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
check(other.status === 200 && other.headers.etag !== first.headers.etag,
  'the gzip copy has an ETag of its own, so a brotli one is not taken for it');

const face = await get(port, '/face.woff2', { 'Accept-Encoding': 'gzip, br' });
check(face.status === 200 && !face.headers['content-encoding'] && face.headers['content-type'] === 'font/woff2',
  'a WOFF2 face is sent as it is, typed font/woff2');
for (const path of ['/../secret.txt', '/%2e%2e/secret.txt', '/missing.js']) {
  check((await get(port, path)).status === 404, `${path} is not found`);
}
for (const path of ['/secret.txt', '/relative.txt', '/outside/', '/outside/index.html', '/pipe.js']) {
  check((await get(port, path)).status === 404, `${path}, a link out of the folder or not a regular file, is not found`);
}
const inside = await get(port, '/also-digits.txt');
check(inside.status === 200 && inside.body.toString() === digits, 'a link to a file inside the folder is served');

for (const method of ['POST', 'PUT', 'DELETE', 'PATCH']) {
  const answer = await get(port, '/index.html', {}, method);
  check(answer.status === 405 && answer.headers.allow === 'GET, HEAD', `${method} is answered 405, Allow: GET, HEAD`);
}
const head = await get(port, '/digits.txt', {}, 'HEAD');
check(head.status === 200 && head.headers['content-length'] === '100' && head.body.length === 0,
  'HEAD gives the length and no body');

// Range, the status, Content-Range and the bytes sent.
const ranges = [
  ['bytes=0-9', 206, 'bytes 0-9/100', digits.slice(0, 10)],
  ['bytes=95-', 206, 'bytes 95-99/100', digits.slice(95)],
  ['bytes=-3', 206, 'bytes 97-99/100', digits.slice(97)],
  ['bytes=90-500', 206, 'bytes 90-99/100', digits.slice(90)],
  ['bytes=100-', 416, 'bytes */100', ''],
  ['bytes=-0', 416, 'bytes */100', ''],
  ['bytes=0-1,5-6', 200, undefined, digits],
  ['bytes=9-2', 200, undefined, digits],
  ['lines=1-2', 200, undefined, digits],
];
for (const [asked, status, range, body] of ranges) {
  const answer = await get(port, '/digits.txt', { Range: asked });
  check(answer.status === status && answer.headers['content-range'] === range && answer.body.toString() === body &&
    answer.headers['accept-ranges'] === 'bytes', `Range "${asked}": ${status}${range ? ' ' + range : ''}`);
}
const whole = await get(port, '/', { 'Accept-Encoding': 'br' });
const part = await get(port, '/', { 'Accept-Encoding': 'br', Range: 'bytes=2-5' });
check(part.status === 206 && part.headers['content-encoding'] === 'br' &&
  part.headers['content-range'] === `bytes 2-5/${whole.body.length}` && part.body.equals(whole.body.subarray(2, 6)),
'a range of a page sent as brotli is a range of the brotli copy');
const stale = await get(port, '/', { 'Accept-Encoding': 'br', Range: 'bytes=2-5', 'If-Range': '"another"' });
check(stale.status === 200 && stale.body.equals(whole.body), 'a range for another copy (If-Range) gets the whole copy');

const answers = [whole, part, await get(port, '/index.html'), await get(port, '/missing.js'),
  await get(port, '/', {}, 'POST')];
check(answers.every((a) => a.headers['content-security-policy'] === policy) &&
  !face.headers['content-security-policy'],
"the page and the server's own answers carry the page's Content-Security-Policy as its meta element states it; a face does not");

check(served.length > 0 && served.every((r) => r.bytes > 0) &&
  served.find((r) => r.status === 304).bytes < 400, 'every answer is logged with the bytes it sent');

server.close();
rmSync(root, { recursive: true, force: true });
console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
