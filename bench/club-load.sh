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
# bench/club-latency.sh measures the latency players see at a steady rate (an open loop).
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
source bench/club-lib.sh

load() {
  local title="$1" connections="$2"
  shift 2
  echo
  echo "== $title, $connections connections, ${seconds}s"
  "$build_dir/bench/vexil_club_load" --connections "$connections" --seconds "$seconds" --members "$members" "$@"
}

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
  seed_sqlite sqlite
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
  seed_postgres pg1 "$database"
  if runs postgresql; then
    serve pg1 --database "$database"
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
