#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# A club of 10,000 members and 100,000 records under a crowd of players, on loopback: the game's
# mix of requests (bench/club_load.cpp) at 64 and 256 connections, 30 seconds each, against
#   - the bare cpp-httplib handler (the floor),
#   - vexil-club on SQLite,
#   - vexil-club on PostgreSQL (a throwaway cluster with fsync on, as a club runs it),
#   - two vexil-club processes on that PostgreSQL database, the connections dealt out between them
#     and the machine's places for requests at once (--at-once) split between the processes.
#   bash bench/club-load.sh                 (builds build-release/ first)
#   CLUB_LOAD_SECONDS=10 CLUB_LOAD_CONNECTIONS="64" bash bench/club-load.sh
#   CLUB_LOAD_CLUBS="postgresql two" bash bench/club-load.sh   (some of: bare sqlite postgresql two)
# The chat's one-message-in-15-seconds rule is off (every player here shares one address).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup
build_dir="${VEXIL_BENCH_BUILD_DIR:-build-release}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXIL_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir" --target vexil-club vexil_club_bare vexil_club_load

seconds="${CLUB_LOAD_SECONDS:-30}"
connection_counts="${CLUB_LOAD_CONNECTIONS:-64 256}"
clubs=" ${CLUB_LOAD_CLUBS:-bare sqlite postgresql two} "
runs() { [[ "$clubs" == *" $1 "* ]]; }
members="${CLUB_LOAD_MEMBERS:-10000}"
records="${CLUB_LOAD_RECORDS:-100000}"
club="$build_dir/bin/vexil-club"
work="$(mktemp -d)"
chmod 755 "$work"
pids=()
source scripts/postgres-cluster.sh
stop_clubs() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  pids=()
}
cleanup() { stop_clubs; stop_postgres; rm -rf "$work"; }
trap cleanup EXIT
trap 'exit 130' INT TERM
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_for() { for _ in $(seq 1 200); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done; return 1; }

# serve NAME [--database URL]: a club process on a free port, which it leaves in $port. (Not in
# a $(...): the process must be one this shell knows, to stop it.)
serve() {
  local name="$1"
  shift
  port="$(free_port)"
  "$club" serve --listen "127.0.0.1:$port" --data "$work/$name" --chat-interval 0 --registrations-per-hour 100000 "$@" >>"$work/$name.log" 2>&1 &
  pids+=($!)
  wait_for "$port" || { echo "the club did not start:" >&2; cat "$work/$name.log" >&2; exit 1; }
}

# A password hash the club made itself, for every seeded member.
member_hash() {
  python3 - "$1" <<'PY'
import sys, urllib.request
opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
body = ("nick=seed&pw=pw12&city=Kazan&country1=Russia&country2=1-001&sex=W&email=seed@example.org"
        "&dater=15.12.2026&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0").encode()
answer = opener.open(urllib.request.Request("http://127.0.0.1:%s/account" % sys.argv[1], data=body)).read()
assert answer == b"ok", answer
PY
}

load() {
  local title="$1" connections="$2"
  shift 2
  echo
  echo "== $title, $connections connections, ${seconds}s"
  "$build_dir/bench/vexil_club_load" --connections "$connections" --seconds "$seconds" --members "$members" "$@"
}

python3 bench/club-seed.py "$members" "$records" '$HASH$' >"$work/seed-template.sql"
seed_with() { sed "s|'\\\$HASH\\\$'|'$1'|" "$work/seed-template.sql"; }

# The floor.
if runs bare; then
  bare_port="$(free_port)"
  "$build_dir/bench/vexil_club_bare" "$bare_port" &
  pids+=($!)
  wait_for "$bare_port"
  for c in $connection_counts; do load "bare cpp-httplib handler (constant answer)" "$c" --bare --url "http://127.0.0.1:$bare_port"; done
  stop_clubs
fi

# SQLite.
if runs sqlite; then
  serve sqlite
  member_hash "$port"
  stop_clubs
  hash="$(python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT pw_hash FROM members").fetchone()[0])' "$work/sqlite/club.db")"
  seed_with "$hash" | python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1], isolation_level=None); c.executescript(sys.stdin.read())' "$work/sqlite/club.db"
  serve sqlite
  for c in $connection_counts; do load "vexil-club, SQLite" "$c" --url "http://127.0.0.1:$port"; done
  stop_clubs
fi

# PostgreSQL, one process and then two.
postgres_clubs=false
if runs postgresql || runs two; then
  postgres_clubs=true
  start_postgres
fi
if $postgres_clubs && [ -n "${VEXIL_TEST_POSTGRES:-}" ]; then
  database="$VEXIL_TEST_POSTGRES"
  serve pg1 --database "$database"
  member_hash "$port"
  hash="$(psql -X -At "$database" -c "SELECT pw_hash FROM members WHERE nick_key = 'seed'")"
  seed_with "$hash" | psql -X -q -v ON_ERROR_STOP=1 "$database" >/dev/null
  psql -X -q "$database" -c "VACUUM ANALYZE" >/dev/null
  if runs postgresql; then
    for c in $connection_counts; do load "vexil-club, PostgreSQL" "$c" --url "http://127.0.0.1:$port"; done
  fi
  if runs two; then
    # Two processes on this one machine share its places for requests at once (four a core, at
    # least eight), as processes sharing a machine should be set up: half each.
    places=$(( 4 * $(nproc) ))
    [ "$places" -ge 8 ] || places=8
    stop_clubs
    serve pg1 --database "$database" --at-once $(( places / 2 ))
    first="$port"
    serve pg2 --database "$database" --at-once $(( places / 2 ))
    for c in $connection_counts; do
      load "two vexil-club processes, one PostgreSQL database" "$c" --url "http://127.0.0.1:$first" \
          --url "http://127.0.0.1:$port"
    done
  fi
  stop_clubs
fi
