# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# What the club's load scripts share, sourced after `cd` to the tree and with $build_dir set: a
# folder for the run ($work), the clubs started ($pids, stopped by the trap), free ports on
# loopback, a club process (serve), and a club of $members members and $records records seeded
# on SQLite or PostgreSQL (seed_sqlite, seed_postgres).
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
# a $(...): the process must be one this shell knows, to stop it.) Every player here shares one
# address and plays fast, so the limits per address are lifted (the chat's one message in 15
# seconds, 20 registrations an hour, and 10 sign-ins a minute: the attempts under way count, and
# a crowd signing in at once from one address would be held for the minute) and a rated cycle
# may end at once. The limits' bookkeeping runs all the same.
serve() {
  local name="$1"
  shift
  port="$(free_port)"
  "$club" serve --listen "127.0.0.1:$port" --data "$work/$name" --chat-interval 0 --registrations-per-hour 100000 \
      --signin-failures 1000000 --min-cycle-seconds 0 "$@" >>"$work/$name.log" 2>&1 &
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

members="${CLUB_LOAD_MEMBERS:-10000}"
records="${CLUB_LOAD_RECORDS:-100000}"
python3 bench/club-seed.py "$members" "$records" '$HASH$' >"$work/seed-template.sql"
seed_with() { sed "s|'\\\$HASH\\\$'|'$1'|" "$work/seed-template.sql"; }

# seed_sqlite NAME: a seeded SQLite club in $work/NAME (no process left running).
seed_sqlite() {
  serve "$1"
  member_hash "$port"
  stop_clubs
  local hash
  hash="$(python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT pw_hash FROM members").fetchone()[0])' "$work/$1/club.db")"
  seed_with "$hash" | python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1], isolation_level=None); c.executescript(sys.stdin.read())' "$work/$1/club.db"
}

# seed_postgres NAME DATABASE: a seeded club in the PostgreSQL database (no process left running).
seed_postgres() {
  serve "$1" --database "$2"
  member_hash "$port"
  stop_clubs
  local hash
  hash="$(psql -X -At "$2" -c "SELECT pw_hash FROM members WHERE nick_key = 'seed'")"
  seed_with "$hash" | psql -X -q -v ON_ERROR_STOP=1 "$2" >/dev/null
  psql -X -q "$2" -c "VACUUM ANALYZE" >/dev/null
}
