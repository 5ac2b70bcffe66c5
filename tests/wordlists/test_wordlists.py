"""The word build's reviewed-list parsing, standard rules and the review fold."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, '..', '..', 'tools', 'wordlists')
sys.path.insert(0, TOOLS)
import build as B  # noqa: E402


def write(path, text):
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def rules(**fields):
    """A HiddenRules with only the data a test gives (no packages read)."""
    r = B.HiddenRules.__new__(B.HiddenRules)
    r.mcw, r.analyses, r.counts, r.side = set(), {}, {}, {}
    r.__dict__.update(fields)
    return r


class StandardRules(unittest.TestCase):
    def test_roman_numerals_unless_a_word_in_their_own_right(self):
        r = rules(mcw={'vi'}, analyses={'liv': ['liv<n><nt><sg><ind>'], 'xiv': ['xiv<num>']},
                  counts={'mix': 1494, 'xii': 150, 'XII': 9000})
        for w, roman in [('lxi', True), ('clii', True), ('mmxx', True), ('xiv', True), ('xii', True),
                         ('mix', False), ('liv', False), ('civic', False), ('dog', False)]:
            self.assertEqual(r.roman(w), roman, w)

    def test_british_spellings_map_to_the_american_ones(self):
        for uk, us in [('colour', 'color'), ('centre', 'center'), ('organise', 'organize'), ('grey', 'gray'),
                       ('traveller', 'traveler'), ('defence', 'defense'), ('catalogue', 'catalog'),
                       ('analyse', 'analyze'), ('tyre', 'tire'), ('manoeuvre', 'maneuver')]:
            self.assertIn(us, B.us_spellings(uk), uk)

    def test_uk_spelling_leaves_only_where_the_us_form_exists(self):
        r = rules(code='en', side={'american': {'color', 'lorry'}}, keep=set())
        self.assertEqual(r.rule('colour')[:2], ('drop', 'nonstandard'))
        self.assertIsNone(r.rule('honour'))      # no American form in the list: nothing to prefer
        self.assertIsNone(r.rule('color'))

    def test_plural_only_readings(self):
        r = rules(analyses={'vie': ['via<n><f><pl>'], 'fame': ['fame<n><f><sg>', 'fama<n><f><pl>'],
                            'zia': ['zio<n><f><sg>']})
        self.assertEqual(r.plural_of('vie'), 'via')
        self.assertIsNone(r.plural_of('fame'))   # a noun of its own too
        self.assertIsNone(r.plural_of('zia'))

    def test_german_nominalised_infinitives(self):
        B.PLURAL_HEADWORDS.add('Leben')
        try:
            r = rules(side={'lowersrc': {'lesen', 'leben', 'vertrauen'}},
                      counts={'lesen': 900, 'Lesen': 100, 'leben': 5000, 'Leben': 3000,
                              'vertrauen': 100, 'Vertrauen': 800})
            self.assertTrue(r.german_verb('lesen'))
            self.assertFalse(r.german_verb('leben'))      # has a plural: a noun of its own
            self.assertFalse(r.german_verb('vertrauen'))  # the noun is the commoner use
            self.assertFalse(r.german_verb('haus'))
        finally:
            B.PLURAL_HEADWORDS.discard('Leben')

    def test_spelling_variants_not_synonyms(self):
        for a, b, same in [('vatn', 'vann', True), ('haust', 'høst', True), ('eining', 'enhet', False),
                           ('tvil', 'anfektelse', False), ('adgang', 'tilgang', False)]:
            self.assertEqual(B.similar(a, b), same, (a, b))


class SensitiveCompounds(unittest.TestCase):
    def test_a_compound_needs_a_word_for_its_other_part(self):
        words = {'mongo', 'barn', 'mongobarn', 'mongolisk', 'skid', 'skidt', 'fisk', 'skidtfisk',
                 'hore', 'unge', 'horeunge', 'transa', 'transaktion', 'mongol', 'len', 'mongolen',
                 'pupp', 'puppe', 'artist', 'puppeartist', 'puppebarn', 'mongobarnen', 'barnen'}
        b = B.Blocker('da', {'mongo', 'skid', 'hore', 'transa', 'pupp'}, set(), {}, words, word_parts=True)
        for w, blocked in [('mongobarn', True), ('horeunge', True), ('mongolisk', False),
                           ('skidtfisk', False), ('transaktion', False), ('mongolen', False),
                           ('puppeartist', False), ('puppebarn', False), ('mongobarnen', True)]:
            self.assertEqual(bool(b.reason(w)), blocked, w)
        # the packaged block lists keep their wider rule
        self.assertTrue(B.Blocker('da', {'mongo'}, set(), {}, words).reason('mongolisk'))


class Families(unittest.TestCase):
    def test_forms_of_one_noun_group_and_chains_merge(self):
        analyses = {'zia': ['zio<n><f><sg>'], 'zio': ['zio<n><m><sg>'], 'vie': ['via<n><f><pl>'],
                    'via': ['via<n><f><sg>'], 'fame': ['fame<n><f><sg>', 'fama<n><f><pl>'],
                    'fama': ['fama<n><f><sg>']}
        groups = B.families('xx', ['zia', 'zio', 'via', 'vie', 'fame', 'fama'], analyses, None, {})
        self.assertEqual(groups, [['via', 'vie'], ['zia', 'zio']])
        self.assertEqual(B.union_groups([('b', 'c'), ('a', 'b'), ('d', 'e')]), [['a', 'b', 'c'], ['d', 'e']])


class ReviewLists(unittest.TestCase):
    def test_formats(self):
        with tempfile.TemporaryDirectory() as tmp:
            p = os.path.join(tmp, 'x.txt')
            write(p, '# header\nhor  # adultery: not for a family game\nvatn  # nonstandard: Nynorsk [r1]\nabout\n')
            self.assertEqual(B.read_drop_list(p), {
                'hor': ('other', 'adultery: not for a family game'),
                'vatn': ('nonstandard', 'Nynorsk'),
                'about': ('other', '')})
            write(p, 'heroin drugs  # illegal drug [r1]\n')
            self.assertEqual(B.read_sensitive_list(p), {'heroin': ('drugs', 'illegal drug')})
            write(p, 'heroin dangerous  # not a tag\n')
            with self.assertRaises(SystemExit):
                B.read_sensitive_list(p)


class Fold(unittest.TestCase):
    def fold(self, lists, *reviews, skip=None):
        cmd = [sys.executable, os.path.join(TOOLS, 'fold_review.py'), '--lists', lists] + list(reviews)
        if skip:
            cmd += ['--skip', skip]
        subprocess.run(cmd, check=True, capture_output=True)

    def read(self, lists, kind):
        with open(os.path.join(lists, 'xx.%s.txt' % kind), encoding='utf-8') as f:
            return f.read()

    def test_refolding_replaces_the_readers_lines_and_keeps_hand_lines(self):
        with tempfile.TemporaryDirectory() as tmp:
            lists = os.path.join(tmp, 'lists')
            os.mkdir(lists)
            write(os.path.join(lists, 'xx.drop.txt'), '# hand list\nfug  # other: by hand\n')
            review = os.path.join(tmp, 'xx.r1.tsv')
            skip = os.path.join(tmp, 'skip.txt')
            write(skip, 'xx saw sensitive  # an ordinary tool\n')
            write(review, 'wench\tsensitive\tslur\tderogatory # for women\n'
                          'fug\tdrop\trare\tby the reader\n'
                          'saw\tsensitive\tvulgar\twrong\n'
                          'colour\tdrop\tnonstandard\tUK spelling\n'
                          'zia\tfamily\tzio\taunt/uncle\n'
                          'heroin\tdrop\trare\tboth\n'
                          'heroin\tsensitive\tdrugs\tillegal drug\n')
            self.fold(lists, review, skip=skip)
            first = {k: self.read(lists, k) for k in ('sensitive', 'drop', 'families')}
            self.fold(lists, review, skip=skip)
            self.assertEqual(first, {k: self.read(lists, k) for k in ('sensitive', 'drop', 'families')})
            self.assertIn('wench slur  # derogatory for women [r1]', first['sensitive'])
            self.assertIn('heroin drugs', first['sensitive'])
            self.assertNotIn('heroin', first['drop'])
            self.assertNotIn('saw', first['sensitive'])
            self.assertIn('fug  # other: by hand', first['drop'])
            self.assertNotIn('by the reader', first['drop'])
            self.assertIn('zia zio  # aunt/uncle [r1]', first['families'])
            self.assertEqual(B.read_drop_list(os.path.join(lists, 'xx.drop.txt'))['colour'],
                             ('nonstandard', 'UK spelling'))
            # a decision the reader took back goes with the next fold
            write(review, 'wench\tsensitive\tslur\tderogatory\n')
            self.fold(lists, review)
            self.assertNotIn('colour', self.read(lists, 'drop'))
            self.assertIn('fug  # other: by hand', self.read(lists, 'drop'))


if __name__ == '__main__':
    unittest.main()
