// The page's server: the compressed copy a browser takes, the answer that a
// kept copy is still good, and nothing outside the page's folder.
//   node server_test.mjs
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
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

function get(port, path, headers = {}) {
  return new Promise((done, fail) => {
    const r = request({ host: '127.0.0.1', port, path, headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    r.on('error', fail);
    r.end();
  });
}

const root = mkdtempSync(join(tmpdir(), 'pelmora-server-'));
const page = 'x'.repeat(5000);
mkdirSync(join(root, 'page'));
writeFileSync(join(root, 'page', 'index.html'), page);
writeFileSync(join(root, 'page', 'index.html.gz'), gzipSync(page));
writeFileSync(join(root, 'page', 'index.html.br'), brotliCompressSync(page));
writeFileSync(join(root, 'page', 'face.woff2'), 'woff2 bytes');
writeFileSync(join(root, 'secret.txt'), 'not the page');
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
check(served.length > 0 && served.every((r) => r.bytes > 0) &&
  served.find((r) => r.status === 304).bytes < 400, 'every answer is logged with the bytes it sent');

server.close();
rmSync(root, { recursive: true, force: true });
console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
