#!/usr/bin/env python3
"""The font cutter's reading of the sources, and its refusal of a text that a
cut face cannot show. Needs fontTools (python3-fonttools, python3-brotli) and
the DejaVu faces.
  subset_fonts_test.py
"""

import io
import json
import sys
import tempfile
import unittest
from contextlib import redirect_stderr
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / 'tools'))
import subset_fonts  # noqa: E402

FACES = Path('/usr/share/fonts/truetype/dejavu')


def chars_of(name, text):
    with tempfile.TemporaryDirectory() as folder:
        path = Path(folder) / name
        path.write_text(text, encoding='utf-8')
        return set(subset_fonts.collect([str(path)]))


class Collecting(unittest.TestCase):
    def test_cpp_literals_in_every_form(self):
        cases = [
            ('escaped UTF-8 bytes joined across a comment', 'auto a = "Caf\\xc3" /* x */ "\\xa9";', 'é'),
            ('a universal character name in u8', 'auto b = u8"\\u2713 done";', '✓'),
            ('a raw string over two lines', 'auto c = R"x(raw "\n ü)" )x";', 'ü'),
            ('a wide literal beyond the basic plane', 'auto d = U"\\U0001F4AA";', '\U0001F4AA'),
            ('a literal with a suffix', 'auto e = "\u2026"sv;', '…'),
            ('octal escapes', 'auto f = "\\342\\200\\224";', '—'),
        ]
        for what, source, expected in cases:
            with self.subTest(what):
                self.assertIn(expected, chars_of('a.cpp', source))

    def test_cpp_comments_and_numbers_bring_nothing(self):
        found = chars_of('a.cpp', '// "✓"\n/* "—" */\nint n = 1\'000\'000; char q = \'\\\'\'; auto s = "ok";\n')
        self.assertNotIn('✓', found)
        self.assertNotIn('—', found)
        self.assertIn("'", found)  # the character literal
        self.assertLessEqual(found, set("ok'"))

    def test_unreadable_cpp_stops_the_build(self):
        for what, source in [
            ('a literal left open', 'auto a = "never closed;\n'),
            ('a narrow literal that is not UTF-8', 'auto a = "\\xff";\n'),
            ('an unknown escape', 'auto a = "\\q";\n'),
            ('a comment left open', '/* forever\n'),
            ('a character literal beyond ASCII', "char c = '\\xe9';\n"),
        ]:
            with self.subTest(what), self.assertRaises(subset_fonts.SourceError):
                chars_of('a.cpp', source)

    def test_invisible_characters_need_no_glyph(self):
        # The save file's reader looks for a byte order mark; it is never drawn.
        self.assertEqual(chars_of('a.cpp', 'auto bom = "\\xEF\\xBB\\xBF";'), set())

    def test_page_files_with_their_escapes(self):
        self.assertLessEqual({'✓', '→'}, chars_of('a.js', "const a = '\\u2713', b = '\\u{2192}';"))
        self.assertLessEqual({'…', '✓', '—'}, chars_of('a.html', '<p>Wait&hellip; &#x2713; —</p>'))
        self.assertIn('✓', chars_of('a.css', '.x::after { content: "\\2713"; }'))


class Cutting(unittest.TestCase):
    def run_cutter(self, source, first_texts=None, page=None):
        with tempfile.TemporaryDirectory() as folder:
            folder = Path(folder)
            (folder / 'texts.cpp').write_text(source, encoding='utf-8')
            (folder / 'sources.txt').write_text(str(folder / 'texts.cpp') + '\n')
            argv = sys.argv
            sys.argv = ['subset_fonts.py', '--out', str(folder / 'out'), '--font', str(FACES / 'DejaVuSans.ttf'),
                        '--sources', str(folder / 'sources.txt'), '--report', str(folder / 'report.json')]
            if first_texts is not None:
                (folder / 'first.json').write_text(json.dumps(first_texts), encoding='utf-8')
                sys.argv += ['--first-texts', str(folder / 'first.json')]
            if page is not None:
                (folder / 'index.html').write_text(page, encoding='utf-8')
                sys.argv += ['--first-page', str(folder / 'index.html')]
            errors = io.StringIO()
            try:
                with redirect_stderr(errors):
                    status = subset_fonts.main()
            finally:
                sys.argv = argv
            parts = {}
            report = {}
            if status == 0:
                for part in ('DejaVuSans', 'DejaVuSans-later', 'DejaVuSans-margin'):
                    parts[part] = subset_fonts.covered(folder / 'out' / (part + '.woff2'))
                report = json.loads((folder / 'report.json').read_text(encoding='utf-8'))
            return status, errors.getvalue(), parts, report

    def test_a_text_the_face_cannot_show_fails_the_build(self):
        status, errors, _, _ = self.run_cutter('const char* cheer = "Go \\U0001F4AA";\n')
        self.assertEqual(status, 1)
        self.assertIn('U+1F4AA', errors)
        self.assertIn('texts.cpp:1', errors)

    def test_first_texts_that_are_not_a_list_of_texts_fail_the_build(self):
        status, errors, _, _ = self.run_cutter('const char* a = "a";\n', first_texts={'title': 'Pelmora'})
        self.assertEqual(status, 1)
        self.assertIn('not a list of texts', errors)

    def test_the_parts_hold_the_first_paint_the_rest_of_the_texts_and_the_rest_of_latin1(self):
        page = ('<html><head><title>Tab only</title><style>p{}</style></head><body>'
                '<p id="loading">W&#x2713;it</p><div hidden><p>Qu\u00e9 <br> zed</p></div>'
                '<input type="number"><script>const shown = "never";</script></body></html>')
        status, errors, parts, report = self.run_cutter('const char* done = "Done \\u2713, caf\\u00e9";\n',
                                                        first_texts=['Done'], page=page)
        self.assertEqual(status, 0, errors)
        first, later, margin = parts['DejaVuSans'], parts['DejaVuSans-later'], parts['DejaVuSans-margin']
        # The first screen's texts and what the page shows while it loads;
        # not its title, its hidden parts, its scripts or its styles.
        self.assertEqual(set(report['first']), set('Done') | set('W\u2713it') | {' '})
        self.assertLessEqual(set(report['first']), first)
        self.assertFalse({'Q', 'z', 'T', 'v', '{'} & set(report['first']))
        # The rest of the app's texts and of printable ASCII come later.
        app = set(subset_fonts.ASCII) | {'\u2713', '\u00e9'}
        self.assertEqual(set(report['later']), app - set(report['first']))
        self.assertLessEqual(set(report['later']), later)
        self.assertEqual(report['chars'], ''.join(sorted(app)))
        self.assertLessEqual(set(subset_fonts.MARGIN) - app, margin)
        self.assertNotIn('\u00e9', margin)
        # Each range names exactly its part's characters and no two overlap,
        # so the page fetches a part only for a text that needs it.
        for name in ('first', 'later', 'margin'):
            self.assertEqual(chars_in_range(report[name + '_range']), set(report[name]), name)
        self.assertFalse(set(report['first']) & set(report['later']))
        self.assertFalse(set(report['chars']) & set(report['margin']))

    def test_unicode_ranges_join_runs(self):
        self.assertEqual(subset_fonts.unicode_range(['a', 'c', 'b', 'e', '\u2713']), 'U+61-63, U+65, U+2713')


def chars_in_range(text):
    found = set()
    for part in text.split(', '):
        first, _, last = part[2:].partition('-')
        found.update(chr(c) for c in range(int(first, 16), int(last or first, 16) + 1))
    return found


if __name__ == '__main__':
    unittest.main()
