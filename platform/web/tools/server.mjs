// A static server for the built page on localhost, with the types a browser
// needs (wasm, manifest, service worker). It sends the gzip or brotli copy
// that the build wrote beside a file when the browser takes it, and lets the
// browser and the service worker keep a file until it changes: every answer
// carries an ETag and must be revalidated (no-cache), which costs a 304 with
// no body while the file stays the same. It serves regular files inside its
// folder only, with every link resolved and the file it ends at checked to
// be inside too; it answers GET and HEAD (405 to the rest) and a single byte
// range (206, or 416 past the end) of the representation it sends; and it
// sends the page's Content-Security-Policy, the one index.html holds, as a
// header with the page, the service worker and its own error answers.
//   node server.mjs ROOT [PORT]   (port 0 or none: any free port)
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.mo': 'application/octet-stream',
};

// Best first; a browser that takes neither gets the file as it is.
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// The encodings an Accept-Encoding header allows (q=0 refuses one).
export function acceptedEncodings(header) {
  const taken = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) taken.add(name);
  }
  return taken;
}

// The regular file a path ends at once every link is resolved, with its
// stat, or null when there is none or it lies outside the folder `inside`.
async function fileInside(path, inside) {
  try {
    const real = await realpath(path);
    if (real !== inside && !real.startsWith(inside + sep)) return null;
    const info = await stat(real);
    return info.isFile() ? { path: real, info } : null;
  } catch (e) {
    return null;
  }
}

// The one byte range a Range header asks of a body of `size` bytes:
// { start, end } (end included), 'unsatisfiable', or null to send it whole
// (no header, a unit other than bytes, or several ranges, which a server may
// answer whole).
export function byteRange(header, size) {
  const asked = /^bytes=\s*(\d*)\s*-\s*(\d*)\s*$/.exec(String(header || ''));
  if (!asked || (asked[1] === '' && asked[2] === '')) return null;
  let start;
  let end;
  if (asked[1] === '') {
    const suffix = Number(asked[2]);
    if (suffix === 0) return 'unsatisfiable';
    start = Math.max(0, size - suffix);
    end = size - 1;
  } else {
    start = Number(asked[1]);
    end = asked[2] === '' ? size - 1 : Math.min(Number(asked[2]), size - 1);
    if (asked[2] !== '' && Number(asked[2]) < start) return null;
  }
  if (start >= size) return 'unsatisfiable';
  return { start, end };
}

// The page's policy as index.html states it in its meta element.
function policyOf(html) {
  const meta = /<meta\s+http-equiv="Content-Security-Policy"\s+content="([^"]*)"/i.exec(html);
  return meta ? meta[1].replace(/&quot;/g, '"').replace(/&amp;/g, '&') : null;
}

// options.onResponse({ path, status, encoding, bytes, start, end }) hears of
// every answer; bytes counts what went over the socket, headers included.
export function serve(root, port = 0, host = '127.0.0.1', options = {}) {
  const base = resolve(root);
  const realBase = realpath(base);
  const tags = new Map(); // file -> { stamp, tag }
  let policy = { stamp: null, text: null };

  async function pagePolicy(inside) {
    const page = await fileInside(join(base, 'index.html'), inside);
    if (!page) return null;
    const stamp = `${page.info.size}:${page.info.mtimeMs}`;
    if (policy.stamp !== stamp) policy = { stamp, text: policyOf(await readFile(page.path, 'utf8')) };
    return policy.text;
  }

  async function entityTag(file, info) {
    const stamp = `${info.size}:${info.mtimeMs}`;
    const known = tags.get(file);
    if (known && known.stamp === stamp) return known.tag;
    const tag = '"' + createHash('sha256').update(await readFile(file)).digest('base64url').slice(0, 22) + '"';
    tags.set(file, { stamp, tag });
    return tag;
  }

  const server = createServer(async (request, response) => {
    const start = Date.now();
    const sentBefore = request.socket.bytesWritten;
    let path = '';
    let encoding = 'identity';
    response.on('finish', () => {
      if (options.onResponse) {
        options.onResponse({ path, status: response.statusCode, encoding, start, end: Date.now(),
          bytes: request.socket.bytesWritten - sentBefore });
      }
    });
    const inside = await realBase;
    const csp = await pagePolicy(inside);
    // A policy governs a document or a worker, so it goes with the page, the
    // service worker and the server's own answers; an image or a face sent
    // with it would carry half a kilobyte for nothing.
    const always = csp ? { 'Content-Security-Policy': csp } : {};
    const governs = (file) => extname(file) === '.html' || file.endsWith(`${sep}sw.js`);
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { ...always, Allow: 'GET, HEAD', 'Content-Type': 'text/plain' });
      response.end('only GET and HEAD\n');
      return;
    }
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      let file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) throw new Error('outside');
      if (path.endsWith('/') || (await stat(file)).isDirectory()) file = join(file, 'index.html');
      const found = await fileInside(file, inside);
      if (!found) throw new Error('not a file of the page');
      let sent = found.path;
      let sentInfo = found.info;
      const taken = acceptedEncodings(request.headers['accept-encoding']);
      for (const [name, suffix] of ENCODINGS) {
        const packed = taken.has(name) ? await fileInside(file + suffix, inside) : null;
        if (packed) {
          sent = packed.path;
          sentInfo = packed.info;
          encoding = name;
          break;
        }
      }
      const headers = {
        ...(governs(file) ? always : {}),
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: await entityTag(sent, sentInfo),
        Vary: 'Accept-Encoding',
        'Accept-Ranges': 'bytes',
      };
      if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
      const asked = request.headers['if-none-match'];
      if (asked && asked.split(',').map((t) => t.trim().replace(/^W\//, '')).includes(headers.ETag)) {
        response.writeHead(304, headers);
        response.end();
        return;
      }
      const body = await readFile(sent);
      // A range is of the representation sent (the brotli or gzip copy when
      // one is sent), and is honoured only while that copy is the one the
      // browser holds the rest of (If-Range).
      const sameCopy = !request.headers['if-range'] || request.headers['if-range'] === headers.ETag;
      const range = sameCopy ? byteRange(request.headers.range, body.length) : null;
      if (range === 'unsatisfiable') {
        response.writeHead(416, { ...headers, 'Content-Range': `bytes */${body.length}` });
        response.end();
        return;
      }
      const part = range ? body.subarray(range.start, range.end + 1) : body;
      headers['Content-Length'] = part.length;
      if (range) headers['Content-Range'] = `bytes ${range.start}-${range.end}/${body.length}`;
      response.writeHead(range ? 206 : 200, headers);
      response.end(request.method === 'HEAD' ? undefined : part);
    } catch (e) {
      response.writeHead(404, { ...always, 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [root, port = '8640'] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node server.mjs ROOT [PORT]');
    process.exit(2);
  }
  const server = await serve(root, Number(port));
  console.log(`Pelmora is served at http://127.0.0.1:${server.address().port}/`);
}
