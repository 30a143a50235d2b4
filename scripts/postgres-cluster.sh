# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# A throwaway PostgreSQL cluster of our own, for the club's tests and benchmarks: sourced, then
# `start_postgres [OPTIONS]` (extra server options, e.g. "-c fsync=off") sets VEXIL_TEST_POSTGRES
# to its address, and `stop_postgres` removes it. Without PostgreSQL installed it says so and
# leaves VEXIL_TEST_POSTGRES unset.
pg_dir=""
pg_bin=""
pg_user=""
stop_postgres() {
  if [ -n "$pg_dir" ] && [ -d "$pg_dir" ]; then
    if [ -f "$pg_dir/data/postmaster.pid" ]; then
      as_pg "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$pg_dir"
  fi
}
as_pg() {
  if [ -n "$pg_user" ]; then (cd "$pg_dir" && runuser -u "$pg_user" -- "$@"); else "$@"; fi
}
start_postgres() {
  pg_bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  if [ -z "$pg_bin" ] || [ ! -x "$pg_bin/initdb" ]; then
    echo "PostgreSQL is not installed; the runs on it are skipped" >&2
    return 0
  fi
  if [ "$(id -u)" -eq 0 ]; then pg_user=nobody; fi
  pg_dir="$(mktemp -d /tmp/vexil-pg.XXXXXX)"
  chmod 755 "$pg_dir"
  [ -z "$pg_user" ] || chown "$pg_user" "$pg_dir"
  local port
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
  if ! as_pg "$pg_bin/initdb" -D "$pg_dir/data" -U vexil --auth=trust -E UTF8 --no-locale >"$pg_dir/initdb.log" 2>&1; then
    echo "initdb failed; the runs on PostgreSQL are skipped" >&2
    cat "$pg_dir/initdb.log" >&2
    return 0
  fi
  if ! as_pg "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $pg_dir -c max_connections=300 $*" start >/dev/null; then
    echo "PostgreSQL did not start; the runs on it are skipped" >&2
    cat "$pg_dir/server.log" >&2 || true
    return 0
  fi
  export VEXIL_TEST_POSTGRES="postgresql://vexil@127.0.0.1:$port/postgres"
}
