#!/usr/bin/env bash
# Starts a throwaway PostgreSQL cluster for the backend's tests: a fresh temporary folder, a
# Unix socket inside it (no TCP port is opened), run as a non-root user (root hands the
# folder to the "postgres" account the Debian package creates, or to "nobody").
#
#   eval "$(tests/server/start-postgres.sh)"          # sets PLIMSY_TEST_PG_URL and PLIMSY_TEST_PG_DIR
#   ctest --test-dir build -R server_tests
#   tests/server/start-postgres.sh stop "$PLIMSY_TEST_PG_DIR"
#
# The cluster runs with fsync off (it is for tests only and is thrown away afterwards) unless
# PLIMSY_PG_FSYNC=on, which benchmarks set so that commits are as durable as SQLite's.
set -euo pipefail

find_bindir() {
  local dir=""
  if command -v pg_config >/dev/null 2>&1; then dir="$(pg_config --bindir)"; fi
  if [ -z "$dir" ] || [ ! -x "$dir/initdb" ]; then
    dir="$(dirname "$(command -v initdb 2>/dev/null || echo /nonexistent/initdb)")"
  fi
  if [ ! -x "$dir/initdb" ]; then
    echo "start-postgres.sh: PostgreSQL's initdb was not found (install the postgresql package)" >&2
    exit 1
  fi
  echo "$dir"
}

BINDIR="$(find_bindir)"

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$OWNER" -- "$@"
  else
    "$@"
  fi
}

if [ "${1:-}" = "stop" ]; then
  DIR="${2:?usage: start-postgres.sh stop FOLDER}"
  [ -f "$DIR/owner" ] || { echo "start-postgres.sh: $DIR is not a test cluster" >&2; exit 1; }
  OWNER="$(cat "$DIR/owner")"
  as_owner "$BINDIR/pg_ctl" -D "$DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$DIR"
  exit 0
fi

OWNER="$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  if id postgres >/dev/null 2>&1; then OWNER=postgres; else OWNER=nobody; fi
fi

DIR="$(mktemp -d "${TMPDIR:-/tmp}/plimsy-pg.XXXXXX")"
echo "$OWNER" >"$DIR/owner"
chmod 755 "$DIR"
[ "$(id -u)" -eq 0 ] && chown "$OWNER" "$DIR"

# Any free-looking port number: it only names the socket file inside our own folder.
PORT=$((20000 + RANDOM % 30000))
as_owner "$BINDIR/initdb" -D "$DIR/data" -U plimsy -A trust --no-sync -E UTF8 >"$DIR/initdb.log" 2>&1 || {
  cat "$DIR/initdb.log" >&2
  exit 1
}
as_owner "$BINDIR/pg_ctl" -D "$DIR/data" -l "$DIR/server.log" -w -t 60 \
  -o "-c listen_addresses='' -k $DIR -p $PORT -c fsync=${PLIMSY_PG_FSYNC:-off} -c max_connections=200" start >/dev/null || {
  cat "$DIR/server.log" >&2
  exit 1
}
as_owner "$BINDIR/createdb" -h "$DIR" -p "$PORT" -U plimsy plimsy_test

echo "export PLIMSY_TEST_PG_URL='postgresql:///plimsy_test?host=$DIR&port=$PORT&user=plimsy'"
echo "export PLIMSY_TEST_PG_DIR='$DIR'"
