#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# The club server under load, on loopback, in one run: ReadTopRecords, ReadBalance and a chat
# PostRecord (a durable write) against vexil-club on SQLite, beside a bare cpp-httplib handler
# that answers a constant. wrk, 2 threads, 64 connections, 10 seconds each.
#   bash bench/club.sh            (builds build-release/ first)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup
build_dir="${VEXIL_BENCH_BUILD_DIR:-build-release}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXIL_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build_dir" --target vexil-club vexil_club_bare

duration="${CLUB_BENCH_SECONDS:-10}"
connections="${CLUB_BENCH_CONNECTIONS:-64}"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_for() { for _ in $(seq 1 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done; return 1; }

club_port="$(free_port)"
"$build_dir/bin/vexil-club" serve --listen "127.0.0.1:$club_port" --data "$work/club" --chat-interval 0 --registrations-per-hour 100000 \
    >"$work/club.log" 2>&1 &
pids+=($!)
bare_port="$(free_port)"
"$build_dir/bench/vexil_club_bare" "$bare_port" &
pids+=($!)
wait_for "$club_port" && wait_for "$bare_port"

# A club with a member and a full world Top Ten table.
python3 - "$club_port" <<'PY'
import sys, urllib.request
base = "http://127.0.0.1:%s" % sys.argv[1]
opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
def post(script, body):
    return opener.open(urllib.request.Request(base + script, data=body.encode())).read()
assert post("/account", "nick=Ann&pw=pw12&city=Kazan&country1=Russia&country2=1-001&sex=W&email=a@b.c"
            "&dater=15.12.2024&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0") == b"ok"
for i in range(300):
    post("/records", "gid=48&nick=P%d&city=Kazan&country=1-001&score=%d&R7=W&R8=4.2&R9=#&R10=#*" % (i, 90 + i % 11))
PY

run() {
  local name="$1" port="$2" script="$3" body="$4"
  local out
  out="$(CLUB_BODY="$body" wrk -t2 -c"$connections" -d"${duration}s" --latency -s bench/club-post.lua \
         "http://127.0.0.1:$port$script")"
  local rps p99 errors
  rps="$(awk '/Requests\/sec/ {print $2}' <<<"$out")"
  p99="$(awk '$1 == "99%" {print $2}' <<<"$out")"
  errors="$(awk '/Non-2xx|Socket errors/ {print}' <<<"$out" | tr '\n' ' ')"
  printf '%-34s %12s req/s   p99 %8s   %s\n' "$name" "$rps" "$p99" "$errors"
}
echo "== vexil-club on SQLite vs a bare cpp-httplib handler, wrk -t2 -c$connections -d${duration}s, loopback"
run "bare handler (constant answer)" "$bare_port" /records "gid=48"
run "ReadTopRecords (table 48)" "$club_port" /records "gid=48"
run "ReadBalance" "$club_port" /account "nick=Ann&labelzumread=0"
run "chat PostRecord (durable write)" "$club_port" /records \
    "gid=100&nick=Ann&city=Moscow&country=1-001&score=1&R7=W&R8=4.2&R9=14:03:11_15.12.2024_Vexil&R10=Hello,_world!*"
python3 - "$club_port" <<'PY'
import sys, urllib.request
opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
answer = opener.open(urllib.request.Request("http://127.0.0.1:%s/records" % sys.argv[1], data=b"rgid=100")).read()
print("chat messages stored:", answer.decode().lstrip("$"))
PY
