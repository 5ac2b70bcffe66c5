#!/usr/bin/env bash
# Fails, naming each file, when clang-format would change any of the project's C++ files.
# CLANG_FORMAT picks another binary; the style is the repository's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT="${CLANG_FORMAT:-clang-format}"
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "check-format: $CLANG_FORMAT not found (tools/bootstrap.sh installs clang-format)" >&2
  exit 2
fi

mapfile -t files < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'app/*.h' 'app/*.cpp' 'server/*.h' 'server/*.cpp' \
  'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp')
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done  # skip files deleted in the working tree
# One run over every file; each of its findings starts with the file's path.
status=0
report=$("$CLANG_FORMAT" --dry-run --Werror "${existing[@]}" 2>&1) || status=$?
mapfile -t differ < <(sed -n 's/^\([^ :][^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u |
  grep -Fx -f <(printf '%s\n' "${existing[@]}") || true)
if ((status != 0 && ${#differ[@]} == 0)); then
  # clang-format failed without naming a file (a bad .clang-format, say): that is no pass.
  echo "check-format: $CLANG_FORMAT failed:" >&2
  echo "$report" >&2
  exit 2
fi
if ((${#differ[@]})); then
  echo "check-format: ${#differ[@]} of ${#existing[@]} files differ from .clang-format (fix with: $CLANG_FORMAT -i FILE):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "check-format: ${#existing[@]} files match .clang-format"
