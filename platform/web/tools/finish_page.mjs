// Finishes the built page in OUT: removes whatever an older build left there,
// writes sw.js from its template with the list of the page's files and a
// cache name taken from their contents, and writes a gzip and a brotli copy
// beside each file that they shrink, for the server to send as they are.
// The files of THEME_LIST (the other themes' pictures, the languages'
// catalogues) are kept and compressed too, but left out of the list the
// offline cache fetches at once: the page fetches only the shown theme's
// and its own language's, and the cache keeps those as they come. Their
// contents still go into the cache's name.
//   node finish_page.mjs OUT FILE_LIST SW_TEMPLATE [THEME_LIST]
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, rmdirSync, statSync, unlinkSync, writeFileSync } from 'node:fs';
import { extname, join, relative } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

// Formats that are compressed already gain nothing from another pass.
const PRECOMPRESSED = new Set(['.woff2', '.png']);
const ENCODINGS = [['.br', (b) => brotliCompressSync(b, {
  params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: b.length },
})], ['.gz', (b) => gzipSync(b, { level: 9 })]];

function walk(dir, found = []) {
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) {
      walk(path, found);
      if (readdirSync(path).length === 0) rmdirSync(path);
    } else {
      found.push(path);
    }
  }
  return found;
}

function main() {
  const [out, listFile, template, themeList] = process.argv.slice(2);
  const listed = (file) => (file ? readFileSync(file, 'utf8').split('\n').filter(Boolean) : []);
  const precached = listed(listFile);
  const later = listed(themeList);
  const files = [...precached, ...later];
  const wanted = new Set(files);
  for (const file of files) {
    if (PRECOMPRESSED.has(extname(file))) continue;
    for (const [suffix] of ENCODINGS) wanted.add(file + suffix);
  }
  for (const path of walk(out)) {
    if (!wanted.has(relative(out, path).split('\\').join('/'))) unlinkSync(path);
  }
  walk(out);

  const cached = precached.filter((f) => f !== 'sw.js').sort();
  const hash = createHash('sha256');
  for (const file of [...cached, ...later.sort()]) hash.update(file).update(readFileSync(join(out, file)));
  const text = readFileSync(template, 'utf8')
    .replace('__CACHE_NAME__', 'pelmora-' + hash.digest('hex').slice(0, 16))
    .replace('__FILES__', JSON.stringify(['./', ...cached.map((f) => './' + f)], null, 2));
  writeFileSync(join(out, 'sw.js'), text);

  for (const file of files) {
    if (PRECOMPRESSED.has(extname(file))) continue;
    const body = readFileSync(join(out, file));
    for (const [suffix, compress] of ENCODINGS) {
      const packed = compress(body);
      const path = join(out, file + suffix);
      if (packed.length < body.length) writeFileSync(path, packed);
      else {
        try { unlinkSync(path); } catch (e) { /* none was there */ }
      }
    }
  }
}

main();
