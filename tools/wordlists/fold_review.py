#!/usr/bin/env python3
"""Folds word-review decisions into the reviewed lists of the word build.

A review file is named <lang>.<reader>.tsv and holds one decision a line,
  word<TAB>action<TAB>tag<TAB>reason
with action sensitive (tag vulgar, slur, sexual, drugs, suicide, violence, extremism,
other), drop (tag nonstandard, verb, propernoun, abbreviation, ... as in build.py) or
family (tag: the other word of the pair). They go to lists/<lang>.sensitive.txt,
lists/<lang>.drop.txt and lists/<lang>.families.txt, each folded line marked with its
reader ("[r1]") so that folding the same reader again replaces its lines instead of
adding to them: the fold can be re-run as a review file grows. Lines written by hand
(no marker) win over folded ones for the same word; between readers the last folded wins,
except that a vulgar or slur tag is not weakened by another reader's milder one.

  fold_review.py --lists tools/wordlists/lists --words data/words REVIEW.tsv...
  fold_review.py ... --skip tools/wordlists/lists/review-skipped.txt   # decisions left out
  fold_review.py ... --dry-run

--skip names decisions not to fold (a checker's judgement that a decision is wrong),
one a line: "lang word action  # why". --words, when given, is used to check the words
and to say how far through nouns.txt each reader got.
"""

import argparse
import gzip
import os
import re
import sys
import unicodedata
from collections import Counter, defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from build import BONUS_TOO, DROP_TAGS, SENSITIVE_TAGS  # noqa: E402

MARK = re.compile(r'\s*\[([A-Za-z0-9_-]+)\]\s*$')
HEADERS = {
    'sensitive': ['# Words that must never be hidden words of a family game, with their forms and (sv, no, da,',
                  '# de) compounds. vulgar and slur words leave the bonus words too.',
                  '# Format: word tag  # reason   (tag: %s)' % ', '.join(SENSITIVE_TAGS)],
    'drop': ['# Candidates that are not ordinary hidden words; they stay bonus words. Format: word  # tag: reason'],
    'families': ['# Hidden words that must not share a level (forms of one word, pairs).',
                 '# Format: word word [word...]  # reason'],
}


def nfc(s):
    return unicodedata.normalize('NFC', s).strip()


def read_list(path):
    """Keeps a reviewed list as (header lines, {key: (line, reader or None)})."""
    header, entries = [], {}
    if not os.path.exists(path):
        return header, entries
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            body = line.split('#', 1)[0].split()
            if not body:
                if line.strip() and not entries:
                    header.append(line)
                continue
            m = MARK.search(line)
            key = ' '.join(sorted(body)) if path.endswith('.families.txt') else body[0]
            entries[key] = (line, m.group(1) if m else None)
    return header, entries


def write_list(path, kind, header, entries):
    lines = header or HEADERS[kind]
    body = sorted(entries.values(), key=lambda e: e[0])
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(lines + [line for line, _ in body]) + '\n')


def read_skips(path):
    out = set()
    if path and os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            for line in f:
                p = line.split('#', 1)[0].split()
                if len(p) == 3:
                    out.add((p[0], nfc(p[1]).lower(), p[2]))
    return out


def load_words(words_dir, lang):
    nouns, allwords = [], set()
    if not words_dir:
        return nouns, allwords
    with open(os.path.join(words_dir, lang, 'nouns.txt'), encoding='utf-8') as f:
        nouns = [line.split()[0] for line in f if line.strip()]
    with gzip.open(os.path.join(words_dir, lang, 'allwords.txt.gz'), 'rt', encoding='utf-8') as f:
        allwords = set(line.strip() for line in f)
    return nouns, allwords


def stronger(old, new):
    """Whether an earlier reader's sensitive line takes the word out of more lists."""
    tag = lambda line: line.split('#', 1)[0].split()[1]
    return tag(old) in BONUS_TOO and tag(new) not in BONUS_TOO


def clean_reason(r):
    # '#' would start a comment in the lists and '[x]' would read as a reader's mark
    return re.sub(r'\s+', ' ', r.replace('#', '').replace('[', '(').replace(']', ')')).strip()


def fold(path, lists_dir, words_dir, skips, dry_run):
    name = os.path.basename(path)
    m = re.fullmatch(r'([a-z]{2})\.([A-Za-z0-9_-]+)\.tsv', name)
    if not m:
        raise SystemExit('%s: expected a file named <lang>.<reader>.tsv' % path)
    lang, reader = m.groups()
    nouns, allwords = load_words(words_dir, lang)
    noun_pos = {w: i for i, w in enumerate(nouns)}
    decisions = {'sensitive': {}, 'drop': {}, 'families': {}}
    problems, skipped = [], []
    furthest = -1
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            if not line.strip():
                continue
            p = line.rstrip('\n').split('\t')
            if len(p) < 3:
                problems.append('%d: not word<TAB>action<TAB>tag<TAB>reason' % n)
                continue
            word, action, tag = nfc(p[0]).lower(), p[1].strip(), nfc(p[2]).lower()
            reason = clean_reason(p[3] if len(p) > 3 else '')
            if word in noun_pos:
                furthest = max(furthest, noun_pos[word])
            if (lang, word, action) in skips:
                skipped.append(word)
                continue
            if not word or ' ' in word:
                problems.append('%d: bad word %r' % (n, p[0]))
            elif action == 'sensitive' and tag in SENSITIVE_TAGS:
                if allwords and word not in allwords and word not in noun_pos:
                    problems.append('%d: %s is in neither list' % (n, word))
                    continue
                decisions['sensitive'][word] = '%s %s  # %s [%s]' % (word, tag, reason, reader)
            elif action == 'drop' and tag in DROP_TAGS:
                decisions['drop'][word] = '%s  # %s: %s [%s]' % (word, tag, reason, reader)
            elif action == 'family' and tag and ' ' not in tag and tag != word:
                if noun_pos and (word not in noun_pos or tag not in noun_pos):
                    # kept all the same: the build only groups the words that are candidates
                    problems.append('%d: family %s/%s: not both hidden-word candidates now' % (n, word, tag))
                key = ' '.join(sorted((word, tag)))
                decisions['families'][key] = '%s %s  # %s [%s]' % (word, tag, reason, reader)
            else:
                problems.append('%d: unknown action or tag: %s %s' % (n, action, tag))
    # A word both sensitive and dropped is sensitive: that is the stronger reason.
    for w in list(decisions['drop']):
        if w in decisions['sensitive']:
            del decisions['drop'][w]

    counts = {}
    for kind, new in decisions.items():
        lp = os.path.join(lists_dir, '%s.%s.txt' % (lang, kind))
        header, entries = read_list(lp)
        kept = {k: e for k, e in entries.items() if e[1] != reader}
        added = 0
        for key, line in new.items():
            if key in kept and kept[key][1] is None:
                continue    # a hand-written line stands
            if kind == 'sensitive' and key in kept and stronger(kept[key][0], line):
                continue    # another reader's vulgar or slur outweighs a milder tag
            kept[key] = (line, reader)
            added += 1
        counts[kind] = (added, len(entries) - len(kept) + added)
        if not dry_run and (new or any(e[1] == reader for e in entries.values())):
            write_list(lp, kind, header, kept)
    tags = Counter('%s/%s' % (p[1], p[2]) for p in
                   (l.rstrip('\n').split('\t') for l in open(path, encoding='utf-8') if l.strip()) if len(p) >= 3)
    print('%s: %s' % (name, ', '.join('%s %d' % (k, a) for k, (a, _) in counts.items())))
    if nouns:
        print('  furthest nouns.txt line decided: %d of %d (%s)' % (
            furthest + 1, len(nouns), nouns[furthest] if furthest >= 0 else '-'))
    print('  by action/tag: ' + ', '.join('%s %d' % kv for kv in sorted(tags.items())))
    if skipped:
        print('  left out (--skip): ' + ' '.join(sorted(skipped)))
    for p in problems:
        print('  %s:%s' % (name, p), file=sys.stderr)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('reviews', nargs='+', help='<lang>.<reader>.tsv files')
    ap.add_argument('--lists', required=True, help='folder of the reviewed lists (tools/wordlists/lists)')
    ap.add_argument('--words', help='folder of the built word data (data/words), for checks')
    ap.add_argument('--skip', help='decisions not to fold: "lang word action  # why" lines')
    ap.add_argument('--dry-run', action='store_true')
    args = ap.parse_args()
    skips = read_skips(args.skip)
    for path in args.reviews:
        fold(path, args.lists, args.words, skips, args.dry_run)


if __name__ == '__main__':
    main()
