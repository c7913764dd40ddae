#!/usr/bin/env python3
"""Cuts each face of the web page to the characters the app can show, as WOFF2,
and fails when a text of the app has a character that a cut face lacks.

  subset_fonts.py --out DIR --font FACE.ttf... --sources LIST
                  [--first-texts JSON] [--first-page HTML] [--report JSON]
  subset_fonts.py --collect FILE...     (prints what each file brings beyond Latin-1)

Each face is cut in three: FACE.woff2 holds what the first paint shows (the
first screen's texts, a JSON list of strings, and the page's own texts, which
it can show while it loads), and is all the first paint fetches; FACE-later.woff2 holds
the rest of printable ASCII (the number and date forms) and of the app's
texts, and comes after the first paint; FACE-margin.woff2 holds the rest of
Latin-1. The report gives the unicode-range of each part, which the page's
@font-face rules carry, so a browser fetches a part only for a text that
needs one of its characters (and the page waits for it before it paints
that text).

Where the characters come from. Every text the app draws is a literal in the
sources compiled into the page, a number or a date the app formats (digits
and ASCII signs), or a text of the page's own files (its labels, its overlays).
So the sources are read whole, not sampled by running screens:
- C++ files are lexed: every string and character literal, with its prefix
  (u8, u, U, L, raw), its escapes and the literals beside it joined, is
  decoded; comments are not texts. A literal the lexer cannot read, or a
  narrow one that is not UTF-8, stops the build rather than being skipped.
- The page's JavaScript and HTML are taken character by character, with their
  escapes (\\uXXXX, \\u{...}, \\xXX) and HTML's character references decoded
  wherever they stand, so nothing in them can be missed.
- CSS contributes its characters and its \\XXXXXX escapes.
Printable ASCII and Latin-1 are always kept, a margin for what later texts
and a hand-edited save file bring; the margin's own part waits until used. Controls and invisible format characters
(the byte order mark the save file's reader tests for) draw nothing and are
left out.
"""

import argparse
import html
import html.parser
import json
import logging
import re
import sys
import unicodedata
from pathlib import Path

ASCII = [chr(c) for c in range(0x20, 0x7F)]
MARGIN = ASCII + [chr(c) for c in range(0xA0, 0x100)]
# What the page shows for bytes of a hand-edited save file that are not
# UTF-8; it also keeps the margin part from ever being empty.
REPLACEMENT = '\uFFFD'


class SourceError(Exception):
    pass


SIMPLE_ESCAPES = {'n': 10, 't': 9, 'v': 11, 'b': 8, 'r': 13, 'f': 12, 'a': 7,
                  '\\': 92, '?': 63, "'": 39, '"': 34}
PREFIXES = {'u8', 'u', 'U', 'L', 'R', 'u8R', 'uR', 'UR', 'LR'}
IDENT = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')
OCTAL = re.compile(r'[0-7]{1,3}')
HEX = re.compile(r'[0-9A-Fa-f]+')


def decode_escapes(body, wide, where):
    """The code units of a literal's body: bytes for a narrow literal (to be
    read as UTF-8), code points for a wide one."""
    units = []
    i = 0
    while i < len(body):
        c = body[i]
        if c != '\\':
            units.extend(c.encode('utf-8') if not wide else [ord(c)])
            i += 1
            continue
        i += 1
        if i >= len(body):
            raise SourceError(f'{where}: a literal ends in a backslash')
        e = body[i]
        if e in SIMPLE_ESCAPES:
            units.append(SIMPLE_ESCAPES[e])
            i += 1
        elif e in '01234567':
            m = OCTAL.match(body, i)
            units.append(int(m.group(), 8))
            i = m.end()
        elif e == 'x':
            m = HEX.match(body, i + 1)
            if not m:
                raise SourceError(f'{where}: \\x with no hex digits')
            units.append(int(m.group(), 16))
            i = m.end()
        elif e in 'uU':
            count = 4 if e == 'u' else 8
            digits = body[i + 1:i + 1 + count]
            if len(digits) != count or not HEX.fullmatch(digits):
                raise SourceError(f'{where}: \\{e} needs {count} hex digits')
            point = chr(int(digits, 16))
            units.extend(point.encode('utf-8') if not wide else [ord(point)])
            i += 1 + count
        else:
            raise SourceError(f'{where}: unknown escape \\{e}')
    return units


class CppLiterals:
    """Every string and character literal of a C++ source, decoded, as
    (line, text) pairs; string literals that stand side by side are one."""

    def __init__(self, text, name):
        self.text = text
        self.name = name
        self.texts = []
        self.run = None  # [line, wide, units] of the string literals side by side

    def add_to_run(self, line, wide, units):
        if self.run is None:
            self.run = [line, wide, []]
        self.run[1] = self.run[1] or wide
        self.run[2].extend(units)

    def flush(self):
        if self.run is None:
            return
        line, wide, units = self.run
        self.run = None
        if wide:
            self.texts.append((line, ''.join(chr(u) for u in units)))
            return
        try:
            self.texts.append((line, bytes(u & 0xFF for u in units).decode('utf-8')))
        except UnicodeDecodeError:
            raise SourceError(f'{self.name}:{line}: a text that is not UTF-8') from None

    def read(self):
        text = self.text
        i = 0
        line = 1
        n = len(text)
        while i < n:
            c = text[i]
            if c == '\n':
                line += 1
                i += 1
            elif c in ' \t\r\f\v':
                i += 1
            elif text.startswith('\\\n', i):
                line += 1
                i += 2
            elif text.startswith('//', i):
                end = text.find('\n', i)
                i = n if end < 0 else end
            elif text.startswith('/*', i):
                end = text.find('*/', i + 2)
                if end < 0:
                    raise SourceError(f'{self.name}:{line}: a comment that never ends')
                line += text.count('\n', i, end)
                i = end + 2
            elif c.isalpha() or c == '_':
                m = IDENT.match(text, i)
                i = m.end()
                if m.group() in PREFIXES and i < n and text[i] in '"\'':
                    i, line = self.literal(i, line, m.group())
                else:
                    self.flush()
            elif c.isdigit() or (c == '.' and i + 1 < n and text[i + 1].isdigit()):
                # A number, with its digit separators (1'000) and exponents.
                i += 1
                while i < n:
                    d = text[i]
                    if d in 'eEpP' and i + 1 < n and text[i + 1] in '+-':
                        i += 2
                    elif d.isalnum() or d in '_.':
                        i += 1
                    elif d == "'" and i + 1 < n and (text[i + 1].isalnum() or text[i + 1] == '_'):
                        i += 2
                    else:
                        break
                self.flush()
            elif c in '"\'':
                i, line = self.literal(i, line, '')
            else:
                self.flush()
                i += 1
        self.flush()
        return self.texts

    def literal(self, i, line, prefix):
        """Reads the literal whose quote is at text[i]; returns where it
        ends and the line there."""
        text = self.text
        quote = text[i]
        wide = prefix.rstrip('R') in ('u', 'U', 'L')
        where = f'{self.name}:{line}'
        if 'R' in prefix:
            if quote != '"':
                raise SourceError(f'{where}: a raw character literal')
            open_paren = text.find('(', i + 1)
            delimiter = text[i + 1:open_paren] if open_paren >= 0 else None
            if delimiter is None or len(delimiter) > 16 or re.search(r'[\s()\\]', delimiter):
                raise SourceError(f'{where}: a raw string without a readable delimiter')
            close = text.find(')' + delimiter + '"', open_paren + 1)
            if close < 0:
                raise SourceError(f'{where}: a raw string that never ends')
            body = text[open_paren + 1:close]
            end = close + len(delimiter) + 2
            self.add_to_run(line, wide, [ord(ch) for ch in body] if wide else list(body.encode('utf-8')))
            line += body.count('\n')
        else:
            j = i + 1
            while True:
                if j >= len(text) or text[j] == '\n':
                    raise SourceError(f'{where}: a literal that never ends on its line')
                if text[j] == '\\':
                    j += 2
                    continue
                if text[j] == quote:
                    break
                j += 1
            end = j + 1
            units = decode_escapes(text[i + 1:j], wide, where)
            if quote == '"':
                self.add_to_run(line, wide, units)
            else:
                self.flush()
                if not wide and any(u > 0x7F for u in units):
                    raise SourceError(f'{where}: a character literal beyond ASCII; write it as a string')
                self.texts.append((line, ''.join(chr(u) for u in units)))
        # A user-defined suffix ("..."sv) belongs to the literal.
        m = IDENT.match(text, end)
        if m and quote == '"':
            end = m.end()
        return end, line


JS_ESCAPE = re.compile(r'\\u\{([0-9A-Fa-f]{1,6})\}|\\u([0-9A-Fa-f]{4})|\\x([0-9A-Fa-f]{2})')
CSS_ESCAPE = re.compile(r'\\([0-9A-Fa-f]{1,6})')


def whole_file_texts(text, suffix):
    """A page file's characters line by line, with its escapes decoded."""
    texts = []
    for number, line in enumerate(text.split('\n'), 1):
        found = [line]
        if suffix in ('.js', '.mjs', '.html'):
            for m in JS_ESCAPE.finditer(line):
                value = int(next(g for g in m.groups() if g), 16)
                if value <= 0x10FFFF:
                    found.append(chr(value))
        if suffix == '.html':
            found.append(html.unescape(line))
        if suffix == '.css':
            for m in CSS_ESCAPE.finditer(line):
                value = int(m.group(1), 16)
                if value <= 0x10FFFF:
                    found.append(chr(value))
        texts.extend((number, t) for t in found)
    return texts


def texts_of(path):
    text = Path(path).read_text(encoding='utf-8')
    suffix = Path(path).suffix
    if suffix in ('.cpp', '.hpp', '.h', '.cc'):
        return CppLiterals(text, path).read()
    # A catalogue's every character, translations and all: its escapes
    # (\r, \n, \") are ASCII, which the cut holds anyway.
    if suffix in ('.js', '.mjs', '.html', '.css', '.po'):
        return whole_file_texts(text, suffix)
    raise SourceError(f'{path}: no reader for {suffix} files')


def drawn(ch):
    """Whether a character needs a glyph: controls and invisible format
    characters draw nothing."""
    return unicodedata.category(ch) not in ('Cc', 'Cf', 'Cs')


def collect(paths):
    """{character: 'file:line' of its first use} for every drawn character
    the sources bring."""
    origin = {}
    for path in paths:
        for line, text in texts_of(path):
            for ch in text:
                if drawn(ch) and ch not in origin:
                    origin[ch] = f'{path}:{line}'
    return origin


class ShownText(html.parser.HTMLParser):
    """The text a page can show as it loads: outside scripts and styles, its
    hidden elements included (the banner, a due reminder, a dialog appear at
    the core's word, some of them with the first screen)."""

    VOID = {'area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta',
            'source', 'track', 'wbr'}
    UNSHOWN = {'script', 'style', 'template', 'head', 'title'}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []  # (tag, shown) of the elements open here
        self.text = []

    def shown(self):
        return all(shown for _, shown in self.open)

    def handle_starttag(self, tag, attrs):
        if tag in self.VOID:
            return
        self.open.append((tag, tag not in self.UNSHOWN))

    def handle_endtag(self, tag):
        for i in range(len(self.open) - 1, -1, -1):
            if self.open[i][0] == tag:
                del self.open[i:]
                return

    def handle_data(self, data):
        if self.shown():
            self.text.append(data)


def shown_text(page):
    reader = ShownText()
    reader.feed(Path(page).read_text(encoding='utf-8'))
    reader.close()
    return ''.join(reader.text)


def first_paint_chars(texts_file, page):
    """The characters the first paint draws: the first screen's texts (a
    JSON list of strings) and what the page can show while it loads."""
    texts = []
    if texts_file:
        texts = json.loads(Path(texts_file).read_text(encoding='utf-8'))
        if not isinstance(texts, list) or not all(isinstance(t, str) for t in texts):
            raise SourceError(f'{texts_file}: not a list of texts')
    if page:
        texts.append(shown_text(page))
    return {ch for text in texts for ch in text if drawn(ch)} | {' '}


def describe(ch):
    return f'U+{ord(ch):04X} {unicodedata.name(ch, "?")} ({ch!r})'


def cut(face, chars, out):
    from fontTools import subset
    from fontTools.ttLib import TTFont
    options = subset.Options()
    options.flavor = 'woff2'
    # The page draws on a canvas at the screen's pixel ratio, where browsers
    # apply no TrueType hinting worth its weight: half of each face's bytes.
    options.hinting = False
    font = TTFont(face, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    subset.save_font(font, out, options)


def unicode_range(chars):
    """A CSS unicode-range naming exactly these characters, runs joined."""
    codes = sorted(ord(c) for c in chars)
    runs = []
    for code in codes:
        if runs and runs[-1][1] == code - 1:
            runs[-1][1] = code
        else:
            runs.append([code, code])
    return ', '.join(f'U+{a:X}' if a == b else f'U+{a:X}-{b:X}' for a, b in runs)


def covered(woff2):
    from fontTools.ttLib import TTFont
    return set(chr(c) for c in TTFont(woff2).getBestCmap())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--out')
    parser.add_argument('--font', action='append', default=[])
    parser.add_argument('--sources', help='a file naming one source a line')
    parser.add_argument('--first-texts', help="the first screen's texts, a JSON list")
    parser.add_argument('--first-page', help='the page, whose own texts can show while it loads')
    parser.add_argument('--report')
    parser.add_argument('--collect', nargs='+')
    args = parser.parse_args()
    logging.getLogger('fontTools').setLevel(logging.ERROR)
    try:
        if args.collect:
            for ch, where in sorted(collect(args.collect).items()):
                if ch not in MARGIN:
                    print(f'{describe(ch)} {where}')
            return 0
        if not (args.out and args.font and args.sources):
            parser.error('--out, --font and --sources are needed')
        sources = [s for s in Path(args.sources).read_text().split('\n') if s]
        origin = collect(sources)
        first = first_paint_chars(args.first_texts, args.first_page)
    except (SourceError, OSError, UnicodeDecodeError, ValueError) as e:
        print(f'subset_fonts: {e}', file=sys.stderr)
        return 1
    chars = sorted(set(ASCII) | set(origin) | first)
    first = sorted(first)
    # No part is ever empty: a unicode-range must name something.
    later = sorted(set(chars) - set(first)) or [REPLACEMENT]
    margin = sorted((set(MARGIN) | {REPLACEMENT}) - set(chars) - set(later)) or [REPLACEMENT]
    Path(args.out).mkdir(parents=True, exist_ok=True)
    missing = []
    sizes = {}
    for face in args.font:
        for part, part_chars in (('', first), ('-later', later), ('-margin', margin)):
            out = Path(args.out) / (Path(face).stem + part + '.woff2')
            cut(face, part_chars, out)
            sizes[out.name] = out.stat().st_size
            lacking = [c for c in part_chars if c not in covered(out)]
            for ch in lacking:
                missing.append(f'{Path(face).name} has no glyph for {describe(ch)}, '
                               f'used at {origin.get(ch, "the first paint" if ch in first else "the Latin-1 margin")}')
    if missing:
        print('subset_fonts: a text of the app has a character its face lacks:', file=sys.stderr)
        for line in missing:
            print('  ' + line, file=sys.stderr)
        return 1
    if args.report:
        Path(args.report).write_text(json.dumps({
            'chars': ''.join(chars),
            'first': ''.join(first),
            'later': ''.join(later),
            'margin': ''.join(margin),
            'first_range': unicode_range(first),
            'later_range': unicode_range(later),
            'margin_range': unicode_range(margin),
            'beyond_latin1': {ch: origin[ch] for ch in chars if ch not in MARGIN},
            'bytes': sizes,
        }, ensure_ascii=False, indent=1) + '\n', encoding='utf-8')
    return 0


if __name__ == '__main__':
    sys.exit(main())
