#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# The latency players see, at a steady rate: a club of 10,000 members and 100,000 records first
# under a closed loop of the game's request sequences (bench/club_load.cpp --sessions, 64
# connections), whose throughput is the club's capacity; then under an open loop of the same
# sequences at 50 % and 80 % of that capacity, from 256 and from 1,000 connections, the latency
# counted from each request's due time. On
#   - vexil-club on SQLite,
#   - vexil-club on PostgreSQL (a throwaway cluster with fsync on, as a club runs it),
#   - two vexil-club processes on that PostgreSQL database (--at-once 4 each, as in club-load.sh).
# Every run is 20 s timed after 5 s of the same traffic not counted (the players begin all at
# once: 1,000 connections that sat idle while the others signed in were closed by the club after
# its 5 s and open again together, a second or two of slow answers no player makes); every club
# listens on loopback on a free port and is stopped at the end. Prints a table, then checks it
# against the goals. The load generator shares the machine's cores with the club and its database.
#   bash bench/club-latency.sh                 (builds build-release/ first)
#   CLUB_LATENCY_SETUPS="sqlite" CLUB_LATENCY_SECONDS=5 bash bench/club-latency.sh
#   CLUB_LATENCY_PG_OPTIONS="-c fsync=off" …   (server options for the throwaway PostgreSQL)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup >/dev/null
build_dir="${VEXIL_BENCH_BUILD_DIR:-build-release}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXIL_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir" --target vexil-club vexil_club_load >/dev/null

seconds="${CLUB_LATENCY_SECONDS:-20}"
[ "$seconds" -le 20 ] || seconds=20
warmup=5
setups=" ${CLUB_LATENCY_SETUPS:-sqlite postgresql two} "
runs() { [[ "$setups" == *" $1 "* ]]; }
capacity_connections=64
source bench/club-lib.sh
# 1,000 players hold 1,000 sockets.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
cores="$(nproc)"
table="$work/table"
: >"$table"

# load NAME ARGS…: one run, its report kept as $work/NAME.out; prints its summary line's fields.
load() {
  local name="$1"
  shift
  "$build_dir/bench/vexil_club_load" --members "$members" --seconds "$seconds" --warmup "$warmup" "$@" \
      >"$work/$name.out" 2>"$work/$name.err" || { cat "$work/$name.err" >&2; return 1; }
  awk '$1 == "summary" { $1 = ""; print }' "$work/$name.out"
}

# The processor time the clubs and the database have used so far, in clock ticks: the load
# generator shares the machine, so a core's worth of the club's work is counted from these.
server_ticks() {
  local ps=("${pids[@]}")
  if [ -n "$pg_dir" ] && [ -f "$pg_dir/data/postmaster.pid" ]; then
    local postmaster
    postmaster="$(head -n 1 "$pg_dir/data/postmaster.pid")"
    ps+=("$postmaster" $(pgrep -P "$postmaster" || true))
  fi
  local total=0 t
  for p in "${ps[@]}"; do
    t="$(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$p/stat" 2>/dev/null || echo 0)"
    total=$(( total + t ))
  done
  echo "$total"
}

# matrix SETUP URL-ARGS…: the capacity, then the four open-loop runs, each a row of the table.
matrix() {
  local setup="$1"
  shift
  local summary capacity before after
  # The 1,000 players sign in once first, each a password check with argon2id, tens of seconds
  # for all: the club remembers a check it has made, so the runs after this one are not held up by
  # their start.
  echo
  echo "== $setup: 1,000 players sign in"
  load "$setup-signin" --sessions --connections 1000 --seconds 1 --warmup 0 "$@" >/dev/null
  grep "signed in" "$work/$setup-signin.err" || true
  echo
  echo "== $setup: capacity (closed loop, the game's request sequences, $capacity_connections connections, ${seconds}s)"
  before="$(server_ticks)"
  summary="$(load "$setup-capacity" --sessions --connections "$capacity_connections" "$@")"
  after="$(server_ticks)"
  cat "$work/$setup-capacity.out"
  capacity="$(awk '{ printf "%.0f", $1 }' <<<"$summary")"
  # Requests a second for each core the club and its database kept busy (the warm-up included).
  local busy
  busy="$(awk -v t=$(( after - before )) -v hz="$(getconf CLK_TCK)" -v s=$(( seconds + warmup )) \
      'BEGIN { printf "%.2f", t / hz / s }')"
  echo "the club and its database kept $busy cores busy"
  printf '%s capacity %s %s %s\n' "$setup" "$capacity_connections" "$summary" "$busy" >>"$table"
  for connections in 256 1000; do
    for share in 50 80; do
      local rate=$(( capacity * share / 100 ))
      echo
      echo "== $setup: open loop at $share % of capacity ($rate requests a second), $connections connections, ${seconds}s"
      summary="$(load "$setup-$connections-$share" --rate "$rate" --connections "$connections" "$@")"
      cat "$work/$setup-$connections-$share.out"
      printf '%s %s%% %s %s\n' "$setup" "$share" "$connections" "$summary" >>"$table"
    done
  done
}

if runs sqlite; then
  seed_sqlite sqlite
  serve sqlite
  matrix sqlite --url "http://127.0.0.1:$port"
  stop_clubs
fi

if runs postgresql || runs two; then
  # shellcheck disable=SC2086
  start_postgres ${CLUB_LATENCY_PG_OPTIONS:-}
fi
if { runs postgresql || runs two; } && [ -n "${VEXIL_TEST_POSTGRES:-}" ]; then
  database="$VEXIL_TEST_POSTGRES"
  seed_postgres pg1 "$database"
  if runs postgresql; then
    serve pg1 --database "$database"
    matrix postgresql --url "http://127.0.0.1:$port"
    stop_clubs
  fi
  if runs two; then
    # Two processes on this one machine share its places for requests at once: half each.
    places=$(( 4 * cores ))
    [ "$places" -ge 8 ] || places=8
    serve pg1 --database "$database" --at-once $(( places / 2 ))
    first="$port"
    serve pg2 --database "$database" --at-once $(( places / 2 ))
    matrix two --url "http://127.0.0.1:$first" --url "http://127.0.0.1:$port"
    stop_clubs
  fi
fi

# The table: one row a run. Summary fields: rate, p50, p99, p99.9, errors (all but the argon2id
# checks), then the argon2id checks' p99, errors and rate.
echo
echo "== the club's latency under an open loop (${seconds}s a run, ${cores} cores shared by the load, the club and the database)"
awk -v cores="$cores" '
  BEGIN {
    printf "| setup | load | connections | requests/s | per core | p50 ms | p99 ms | p99.9 ms | errors | argon2id checks/s, p99 ms, errors |\n"
    printf "|---|---|---|---|---|---|---|---|---|---|\n"
  }
  {
    printf "| %s | %s | %s | %.0f | %.0f | %.2f | %.2f | %.2f | %d | %.1f, %.0f, %d |\n",
      $1, $2, $3, $4, $4 / cores, $5, $6, $7, $8, $11, $9, $10
  }' "$table"

# The goals: at 80 % of capacity p99 under 25 ms on SQLite and 50 ms on PostgreSQL, no error
# answers anywhere, and the session sequence served at 5,000 requests a second a core or more.
echo
awk -v cores="$cores" '
  function verdict(ok) { return ok ? "met" : "NOT met" }
  $2 == "capacity" {
    printf "%s: capacity %.0f requests a second, %.0f a core of the machine, %.0f a core the club and its database kept busy (%.2f cores; goal >= 5000 a core): %s\n",
      $1, $4, $4 / cores, $4 / $12, $12, verdict($4 / cores >= 5000)
  }
  $2 == "80%" {
    limit = $1 == "sqlite" ? 25 : 50
    printf "%s, 80 %%, %s connections: p99 %.2f ms (goal < %d ms): %s\n", $1, $3, $6, limit, verdict($6 < limit)
  }
  { errors += $8 + $10 }
  END { printf "error answers in all runs: %d (goal 0): %s\n", errors, verdict(errors == 0) }' "$table"
