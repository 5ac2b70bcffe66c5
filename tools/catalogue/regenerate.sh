#!/usr/bin/env bash
# Regenerates the shipped catalogue from the word data in data/words:
#   1. plimsy-author catalogue plan   pack bundles from data/catalogue/design.json, and one
#                                     generation job per batch of levels (own seed, own ids)
#   2. the jobs, several plimsy-author processes at once (plimsy-author generate, and
#      catalogue generate-event for event levels)
#   3. plimsy-author catalogue build  level stores under data/levels/, tutorial levels, days
#   4. plimsy-author catalogue check  proves the result
#
# Usage: tools/catalogue/regenerate.sh [--jobs N] [--work DIR] [--author PATH] [--data DIR]
#                                      [--scale F] [--resume] [--new-tutorial]
#   --jobs N     processes at once (default: the number of cores)
#   --work DIR   scratch folder for the generated batches (default: build/catalogue-work)
#   --author P   the plimsy-author binary (default: build/bin/plimsy-author)
#   --data DIR   the data folder to regenerate (default: data/)
#   --scale F    scale every level count (a quick trial: --scale 0.1; the check then fails
#                on counts, by design)
#   --resume     keep the batches already made and run only the missing ones
#   --new-tutorial  pick the tutorial levels again (by default the shipped ones stay, since
#                the scripted sessions and players part-way through them rely on those boards)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
author="$repo/build/bin/plimsy-author"
data="$repo/data"
work="$repo/build/catalogue-work"
jobs="$(nproc)"
scale=1
resume=0
build_args=()

while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --author) author="$2"; shift 2 ;;
    --data) data="$2"; shift 2 ;;
    --scale) scale="$2"; shift 2 ;;
    --resume) resume=1; shift ;;
    --new-tutorial) build_args+=(--new-tutorial); shift ;;
    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    *) echo "regenerate.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done

if [ ! -x "$author" ]; then
  echo "regenerate.sh: $author not found; build first (tools/bootstrap.sh) or pass --author" >&2
  exit 2
fi
for locale in en sv fr de no es it da; do
  if [ ! -f "$data/words/$locale/nouns.txt" ] || [ ! -f "$data/words/$locale/allwords.txt.gz" ]; then
    echo "regenerate.sh: $data/words/$locale lacks nouns.txt or allwords.txt.gz" >&2
    exit 2
  fi
done

started=$(date +%s)
stamp() { echo "[$(( $(date +%s) - started )) s] $*"; }

mkdir -p "$work"
if [ "$resume" -eq 0 ]; then
  rm -rf "$work/levels"
fi

# A batch can stop early when the generator gives up on a layout; the next round goes on
# with the missing levels of such batches only, each with a fresh seed.
for round in 1 2 3 4; do
  stamp "planning (round $round)"
  "$author" --data "$data" -q catalogue plan --work "$work" --scale "$scale" --pending-only
  count=$(wc -l < "$work/jobs.txt")
  if [ "$count" -eq 0 ]; then
    break
  fi
  stamp "running $count generation jobs on $jobs processes"
  # Each line of jobs.txt is one plimsy-author command line; its output folder and seed are in it.
  xargs -P "$jobs" -L 1 "$author" --data "$data" -q < "$work/jobs.txt" || \
    echo "regenerate.sh: some batches stopped early; the next round makes their missing levels" >&2
done

# A scaled trial is short of levels by design; its stores are written anyway so that the
# check can show everything else it finds.
if [ "$scale" != "1" ]; then
  build_args+=(--force)
fi

stamp "building the level stores"
"$author" --data "$data" catalogue build --work "$work" "${build_args[@]+"${build_args[@]}"}"

stamp "checking"
check=0
"$author" --data "$data" catalogue check || check=$?
stamp "done"
du -sb "$data/levels" "$data/catalogue" 2>/dev/null || true
exit "$check"
