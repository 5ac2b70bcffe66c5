#!/usr/bin/env bash
# Load test of plimsy-cloud: players replacing their own record (the game's save), with 64 and
# with 1,000 open connections, the server pinned to one core and wrk on others. Reports
# requests/s, latency p50/p99 and errors for SQLite, and for PostgreSQL too when asked. All
# connections come from this machine, so the per-address connection cap is raised.
#
#   bench/bench_cloud.sh [BUILD_DIR]           (default: build)
#   PLIMSY_BENCH_DURATION=20s                  (default 10s per run)
#   PLIMSY_BENCH_POSTGRES=1                    also run against a throwaway PostgreSQL cluster
#                                              (tests/server/start-postgres.sh, fsync on)
#
# wrk is closed-loop: each connection sends its next request when the answer arrives, so the
# latencies are those of a saturated server, not of a fixed arrival rate.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
BIN="$BUILD/bin/plimsy-cloud"
DURATION="${PLIMSY_BENCH_DURATION:-10s}"
ACCOUNTS=1000

command -v wrk >/dev/null || { echo "bench_cloud.sh: wrk is not installed (apt-get install wrk)" >&2; exit 1; }
command -v curl >/dev/null || { echo "bench_cloud.sh: curl is not installed" >&2; exit 1; }
[ -x "$BIN" ] || { echo "bench_cloud.sh: $BIN not found; build first" >&2; exit 1; }
CORES="$(nproc)"
[ "$CORES" -ge 2 ] || { echo "bench_cloud.sh: needs at least 2 cores (server on one, wrk on the rest)" >&2; exit 1; }
CLIENT_CORES="1-$((CORES - 1))"

WORK="$(mktemp -d)"
SERVER_PID=""
PG_DIR=""
cleanup() {
  if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
  if [ -n "$PG_DIR" ]; then tests/server/start-postgres.sh stop "$PG_DIR" || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

start_server() {  # extra serve arguments
  : >"$WORK/server.log"
  taskset -c 0 "$BIN" serve --port 0 --data "$WORK/data" --threads 128 \
    --rate-per-address 0 --rate-per-account 0 --signups-per-hour 0 --max-connections 5000 --max-connections-per-address 5000 "$@" \
    2>"$WORK/server.log" &
  SERVER_PID=$!
  for _ in $(seq 1 200); do
    PORT="$(sed -n 's/.*"event":"listening".*"port":\([0-9]*\).*/\1/p' "$WORK/server.log")"
    [ -n "$PORT" ] && return 0
    sleep 0.05
  done
  echo "bench_cloud.sh: the server did not start:" >&2
  cat "$WORK/server.log" >&2
  exit 1
}

stop_server() {
  kill -TERM "$SERVER_PID"
  wait "$SERVER_PID" || true
  SERVER_PID=""
}

make_accounts() {
  : >"$WORK/accounts"
  seq 1 "$ACCOUNTS" | xargs -P 8 -I{} curl -s -X POST "http://127.0.0.1:$PORT/v1/auth/signUp" -o "$WORK/signup.{}"
  for f in "$WORK"/signup.*; do
    { cat "$f"; echo; } | sed -n 's/.*"idToken":"\([^"]*\)".*"uid":"\([^"]*\)".*/\2 \1/p' >>"$WORK/accounts"
  done
  rm -f "$WORK"/signup.*
  [ "$(wc -l <"$WORK/accounts")" -eq "$ACCOUNTS" ] || { echo "bench_cloud.sh: sign-up failed" >&2; exit 1; }
}

run_wrk() {  # storage connections threads
  local out
  out="$(PLIMSY_BENCH_ACCOUNTS="$WORK/accounts" taskset -c "$CLIENT_CORES" \
    wrk -t "$3" -c "$2" -d "$DURATION" --latency --timeout 10s -s bench/bench_cloud.lua "http://127.0.0.1:$PORT")"
  local rps p50 p99 non2xx socket
  rps="$(awk '/^Requests\/sec/ {print $2}' <<<"$out")"
  p50="$(awk '$1 == "50%" {print $2}' <<<"$out")"
  p99="$(awk '$1 == "99%" {print $2}' <<<"$out")"
  non2xx="$(awk '/Non-2xx/ {print $NF}' <<<"$out")"
  socket="$(awk '/Socket errors/ {print $0}' <<<"$out" | sed 's/.*Socket errors: //')"
  printf '%-11s %6s conns  %10s req/s   p50 %-9s p99 %-9s non-2xx %-6s socket errors %s\n' \
    "$1" "$2" "$rps" "$p50" "$p99" "${non2xx:-0}" "${socket:-none}"
}

bench_store() {  # label, extra serve arguments
  local label="$1"
  shift
  rm -rf "$WORK/data"
  start_server "$@"
  make_accounts
  run_wrk "$label" 64 4
  run_wrk "$label" 1000 8
  stop_server
}

echo "plimsy-cloud own-record replace, server on core 0, wrk on cores $CLIENT_CORES, $DURATION per run"
bench_store sqlite
if [ "${PLIMSY_BENCH_POSTGRES:-0}" = 1 ]; then
  eval "$(PLIMSY_PG_FSYNC=on tests/server/start-postgres.sh)"
  PG_DIR="$PLIMSY_TEST_PG_DIR"
  bench_store postgresql --database "$PLIMSY_TEST_PG_URL" --database-connections 32
fi
