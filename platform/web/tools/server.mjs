// A static server for the built page on localhost, with the types a browser
// needs (wasm, manifest, service worker). It sends the gzip or brotli copy
// that the build wrote beside a file when the browser takes it, and lets the
// browser and the service worker keep a file until it changes: every answer
// carries an ETag and must be revalidated (no-cache), which costs a 304 with
// no body while the file stays the same.
//   node server.mjs ROOT [PORT]   (port 0 or none: any free port)
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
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

async function fileOrNull(path) {
  try {
    const info = await stat(path);
    return info.isFile() ? info : null;
  } catch (e) {
    return null;
  }
}

// options.onResponse({ path, status, encoding, bytes, start, end }) hears of
// every answer; bytes counts what went over the socket, headers included.
export function serve(root, port = 0, host = '127.0.0.1', options = {}) {
  const base = resolve(root);
  const tags = new Map(); // file -> { stamp, tag }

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
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      let file = normalize(join(base, path));
      if (file !== base && !file.startsWith(base + sep)) throw new Error('outside');
      let info = await stat(file);
      if (info.isDirectory()) {
        file = join(file, 'index.html');
        info = await stat(file);
      }
      let sent = file;
      let sentInfo = info;
      const taken = acceptedEncodings(request.headers['accept-encoding']);
      for (const [name, suffix] of ENCODINGS) {
        const packed = taken.has(name) ? await fileOrNull(file + suffix) : null;
        if (packed) {
          sent = file + suffix;
          sentInfo = packed;
          encoding = name;
          break;
        }
      }
      const headers = {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: await entityTag(sent, sentInfo),
        Vary: 'Accept-Encoding',
      };
      if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
      const asked = request.headers['if-none-match'];
      if (asked && asked.split(',').map((t) => t.trim().replace(/^W\//, '')).includes(headers.ETag)) {
        response.writeHead(304, headers);
        response.end();
        return;
      }
      const body = await readFile(sent);
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch (e) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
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
