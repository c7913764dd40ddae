// Gives the built page its Content-Security-Policy: only the page's own
// origin, for everything. The page carries its scripts and style inside
// itself (inline_page.mjs), so each inline script and style element is
// allowed by the SHA-256 of its text, computed here after inlining, rather
// than by allowing inline code at all; the core's WebAssembly needs
// 'wasm-unsafe-eval', and the first screen's pictures are one SVG in a data:
// URL. The policy goes into a meta element at the top of the head, before
// any script; the local server sends the same one as a header.
//   node page_policy.mjs INDEX_HTML   (rewrites it in place)
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const sha256 = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// The hashes of the inline elements of one tag whose text the browser runs
// or applies: scripts without src (a JSON data block is never run), styles.
function inlineHashes(html, tag) {
  const hashes = [];
  const element = new RegExp(`<${tag}(\\s[^>]*)?>([\\s\\S]*?)</${tag}>`, 'gi');
  for (const [, attributes = '', text] of html.matchAll(element)) {
    if (/\ssrc\s*=/i.test(attributes) || /type\s*=\s*"application\/json"/i.test(attributes)) continue;
    hashes.push(sha256(text));
  }
  return [...new Set(hashes)];
}

export function pagePolicy(html) {
  return [
    "default-src 'self'",
    `script-src 'self' 'wasm-unsafe-eval' ${inlineHashes(html, 'script').join(' ')}`.trim(),
    `style-src 'self' ${inlineHashes(html, 'style').join(' ')}`.trim(),
    "img-src 'self' data:",
    "font-src 'self'",
    "connect-src 'self'",
    "manifest-src 'self'",
    "worker-src 'self'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
}

export function withPolicy(html) {
  if (/http-equiv="Content-Security-Policy"/i.test(html)) throw new Error('the page has a policy already');
  const charset = /<meta charset="utf-8">\n?/i.exec(html);
  if (!charset) throw new Error('the page has no <meta charset="utf-8"> to put the policy after');
  const at = charset.index + charset[0].length;
  const meta = `<meta http-equiv="Content-Security-Policy" content="${pagePolicy(html)}">\n`;
  return html.slice(0, at) + meta + html.slice(at);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [file] = process.argv.slice(2);
  if (!file) {
    console.error('usage: node page_policy.mjs INDEX_HTML');
    process.exit(2);
  }
  try {
    writeFileSync(file, withPolicy(readFileSync(file, 'utf8')));
  } catch (e) {
    console.error(`page_policy: ${e.message}`);
    process.exit(1);
  }
}
