// Writes OUT/sw.js from the template: the list of every file of the built
// page and a cache name taken from their contents.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';

const [template, out] = process.argv.slice(2);
const files = [];
const walk = (dir) => {
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) walk(path);
    else if (name !== 'sw.js') files.push(relative(out, path).split('\\').join('/'));
  }
};
walk(out);
const hash = createHash('sha256');
for (const file of files) hash.update(file).update(readFileSync(join(out, file)));
const list = ['./', ...files.map((f) => './' + f)];
const text = readFileSync(template, 'utf8')
  .replace('__CACHE_NAME__', 'pelmora-' + hash.digest('hex').slice(0, 16))
  .replace('__FILES__', JSON.stringify(list, null, 2));
writeFileSync(join(out, 'sw.js'), text);
