#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""The club's limits under load: a burst of sign-ins, a thousand idle https connections, and a
database restart in the middle of a game's writes.

  signins   N members (default 256) sign in at the same moment, each from an address of its
            own (127.0.1.x); meanwhile one more client reads the world Top Ten over and over.
            Prints how long the burst took, the sign-ins' latencies, and the reader's.
  tls-idle  N https connections (default 1000) are opened, each sends one request as a game
            does and then stays open without a request (a word every 4 s keeps it from the
            keep-alive timeout); meanwhile one more https client reads the Top Ten. Prints the
            club's memory before and with them, and the reader's latencies.
  restart   (PostgreSQL) 16 games post results without pause; PostgreSQL is restarted under
            them. Prints the refusals while it is away, the failed connections (none is the
            goal), and how long after PostgreSQL accepts again the first result and the full
            rate are back.

  bench/club-limits.py --club build/bin/vexil-club               # all three
  bench/club-limits.py --club build/bin/vexil-club restart       # one of them

The clubs run on free ports of 127.0.0.1 in throwaway folders; the restart starts a
throwaway PostgreSQL cluster of its own (PostgreSQL's programs must be installed).
"""
import argparse
import glob
import http.client
import os
import pwd
import shutil
import socket
import ssl
import statistics
import subprocess
import sys
import tempfile
import threading
import time

TOP = b"gid=48"
EXTRA = os.environ.get("CLUB_LIMITS_OPTIONS", "").split()
FORM = {"Content-Type": "application/x-www-form-urlencoded", "User-Agent": "ZuMSpecAccess"}


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def quantiles(values):
    v = sorted(values)
    if not v:
        return "no values"
    q = lambda f: v[min(len(v) - 1, int(f * len(v)))]
    return f"p50 {q(0.5):.1f} p99 {q(0.99):.1f} max {v[-1]:.1f} ms"


class Club:
    def __init__(self, program, *extra):
        self.port = free_port()
        self.dir = tempfile.mkdtemp(prefix="vexil-limits-")
        self.log = open(os.path.join(self.dir, "club.log"), "wb")
        self.process = subprocess.Popen(
            [program, "serve", "--listen", f"127.0.0.1:{self.port}", "--data", os.path.join(self.dir, "data"),
             "--registrations-per-hour", "100000", *extra, *EXTRA], stdout=self.log, stderr=self.log)
        deadline = time.time() + 20
        while time.time() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.05)
        self.stop()
        sys.exit("vexil-club did not start")

    def rss_kib(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return -1

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.dir, ignore_errors=True)


def post(connection, path, body):
    connection.request("POST", path, body=body, headers=FORM)
    answer = connection.getresponse()
    return answer.read()


def register(port, nick):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    body = (f"nick={nick}&pw=pw{nick}&city=Kazan&country1=Russia&country2=1-001&sex=W&email={nick}@example.org"
            "&dater=15.12.2024&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0").encode()
    answer = post(c, "/account", body)
    c.close()
    return answer == b"ok"


def reader(make_connection, stop, latencies, failures):
    connection = make_connection()
    while not stop.is_set():
        started = time.perf_counter()
        try:
            post(connection, "/records", TOP)
            latencies.append((time.perf_counter() - started) * 1000)
        except (OSError, http.client.HTTPException):
            failures.append(1)
            connection = make_connection()
        time.sleep(0.02)


def signins(program, count):
    club = Club(program)
    try:
        nicks = [f"m{i:04d}" for i in range(count)]
        # Registered eight at a time (a registration is a password hash too).
        pending = list(nicks)
        lock = threading.Lock()

        def registrar():
            while True:
                with lock:
                    if not pending:
                        return
                    nick = pending.pop()
                if not register(club.port, nick):
                    sys.exit(f"could not register {nick}")

        workers = [threading.Thread(target=registrar) for _ in range(8)]
        for t in workers:
            t.start()
        for t in workers:
            t.join()

        stop = threading.Event()
        read_latencies, read_failures = [], []
        watcher = threading.Thread(target=reader, args=(
            lambda: http.client.HTTPConnection("127.0.0.1", club.port, timeout=30), stop, read_latencies,
            read_failures))
        watcher.start()
        time.sleep(0.5)
        read_latencies.clear()

        barrier = threading.Barrier(count)
        results = [None] * count

        def sign_in(i):
            c = http.client.HTTPConnection("127.0.0.1", club.port, timeout=60,
                                           source_address=(f"127.0.{1 + i // 250}.{1 + i % 250}", 0))
            c.connect()
            barrier.wait()
            started = time.perf_counter()
            try:
                answer = post(c, "/account", f"nick={nicks[i]}&pw=pw{nicks[i]}&label0=0".encode())
                results[i] = ((time.perf_counter() - started) * 1000, answer.startswith(b"ok$"))
            except (OSError, http.client.HTTPException):
                results[i] = ((time.perf_counter() - started) * 1000, False)
            c.close()

        started = time.perf_counter()
        threads = [threading.Thread(target=sign_in, args=(i,)) for i in range(count)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        burst = (time.perf_counter() - started) * 1000
        stop.set()
        watcher.join()
        after = club.rss_kib()
        ok = sum(1 for r in results if r and r[1])
        print(f"signins: {count} at once from {count} addresses: {ok} signed in, burst done in {burst:.0f} ms; "
              f"sign-in {quantiles([r[0] for r in results if r])}")
        print(f"signins: Top Ten reads meanwhile: {len(read_latencies)}, {len(read_failures)} failed; "
              f"{quantiles(read_latencies)}; club memory after the burst {after / 1024:.1f} MiB")
    finally:
        club.stop()


def tls_idle(program, count):
    work = tempfile.mkdtemp(prefix="vexil-limits-tls-")
    cert, key = os.path.join(work, "cert.pem"), os.path.join(work, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", key, "-out", cert, "-subj", "/CN=club", "-addext",
                    "subjectAltName=IP:127.0.0.1", "-days", "2"], check=True, capture_output=True)
    club = Club(program, "--tls-cert", cert, "--tls-key", key)
    context = ssl.create_default_context(cafile=cert)
    try:
        before = club.rss_kib()
        request = (b"POST /records HTTP/1.1\r\nHost: club\r\nUser-Agent: ZuMSpecAccess\r\n"
                   b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 6\r\n\r\ngid=48")

        def ask(s):
            s.sendall(request)
            data = b""
            while b"\r\n\r\n" not in data:
                chunk = s.recv(65536)
                if not chunk:
                    return False
                data += chunk
            head, _, body = data.partition(b"\r\n\r\n")
            length = next(int(line.split(b":")[1]) for line in head.split(b"\r\n")
                          if line.lower().startswith(b"content-length:"))
            while len(body) < length:
                chunk = s.recv(65536)
                if not chunk:
                    return False
                body += chunk
            return True

        started = time.perf_counter()
        idle = []
        for i in range(count):
            raw = socket.create_connection(("127.0.0.1", club.port), timeout=30)
            s = context.wrap_socket(raw, server_hostname="127.0.0.1")
            if ask(s):
                idle.append(s)
        opened = (time.perf_counter() - started) * 1000
        with_them = club.rss_kib()

        stop = threading.Event()
        latencies, failures = [], []

        def https():
            return http.client.HTTPSConnection("127.0.0.1", club.port, timeout=30, context=context)

        watcher = threading.Thread(target=reader, args=(https, stop, latencies, failures))
        watcher.start()
        # Kept from the keep-alive timeout by a request every 4 s, spread over the time.
        end = time.time() + 12
        alive = len(idle)
        while time.time() < end:
            round_start = time.time()
            alive = 0
            for s in idle:
                try:
                    alive += ask(s)
                except OSError:
                    pass
                time.sleep(max(0.0, 3.5 / len(idle) - 0.0001))
            time.sleep(max(0.0, 4 - (time.time() - round_start)))
        stop.set()
        watcher.join()
        print(f"tls-idle: {len(idle)} of {count} https connections opened (handshake and one request each) "
              f"in {opened:.0f} ms; {alive} still open after 12 s")
        print(f"tls-idle: club memory {before / 1024:.1f} MiB before, {with_them / 1024:.1f} MiB with them "
              f"({(with_them - before) / max(1, len(idle)):.1f} KiB each)")
        print(f"tls-idle: another https client meanwhile: {len(latencies)} reads, {len(failures)} failed; "
              f"{quantiles(latencies)}")
        for s in idle:
            s.close()
    finally:
        club.stop()
        shutil.rmtree(work, ignore_errors=True)


class Postgres:
    def __init__(self):
        bins = sorted(glob.glob("/usr/lib/postgresql/*/bin"), key=lambda p: int(p.split("/")[-2]))
        if not bins:
            sys.exit("restart: PostgreSQL is not installed")
        self.bin = bins[-1]
        self.dir = tempfile.mkdtemp(prefix="vexil-limits-pg-")
        self.user = "nobody" if os.getuid() == 0 else None
        os.chmod(self.dir, 0o755)
        if self.user:
            os.chown(self.dir, pwd.getpwnam(self.user).pw_uid, -1)
        self.port = free_port()
        self.run("initdb", "-D", f"{self.dir}/data", "-U", "vexil", "--auth=trust", "-E", "UTF8", "--no-locale")
        self.ctl("start")

    def run(self, program, *args):
        command = [f"{self.bin}/{program}", *args]
        if self.user:
            command = ["runuser", "-u", self.user, "--", *command]
        subprocess.run(command, check=True, capture_output=True, cwd=self.dir)

    def ctl(self, what, *extra):
        self.run("pg_ctl", "-D", f"{self.dir}/data", "-l", f"{self.dir}/server.log", "-w", "-t", "60", *extra,
                 "-o", f"-c listen_addresses=127.0.0.1 -p {self.port} -k {self.dir} -c max_connections=300", what)

    def url(self):
        return f"postgresql://vexil@127.0.0.1:{self.port}/postgres"

    def stop(self):
        try:
            self.run("pg_ctl", "-D", f"{self.dir}/data", "-m", "immediate", "-w", "stop")
        except subprocess.CalledProcessError:
            pass
        shutil.rmtree(self.dir, ignore_errors=True)


def restart(program, games):
    pg = Postgres()
    club = Club(program, "--database", pg.url())
    try:
        for label, away in (("restart", None), ("stop 10 s", 10)):
            outage(club, pg, games, label, away)
    finally:
        club.stop()
        pg.stop()


def outage(club, pg, games, label, away):
    events = []  # (time, "ok" | "refused" | "failed")
    stop = threading.Event()

    def game(i):
        connection = http.client.HTTPConnection("127.0.0.1", club.port, timeout=30)
        body = (f"gid=48&nick=g{i}&city=Kazan&country=1-001&score=50&R7=W&R8=4.2&R9=%23&R10=%23*").encode()
        while not stop.is_set():
            try:
                answer = post(connection, "/records", body)
                events.append((time.perf_counter(), "ok" if answer.strip().lstrip(b"$").isdigit() else "refused"))
            except (OSError, http.client.HTTPException):
                events.append((time.perf_counter(), "failed"))
                connection = http.client.HTTPConnection("127.0.0.1", club.port, timeout=30)
                time.sleep(0.01)

    threads = [threading.Thread(target=game, args=(i,)) for i in range(games)]
    for t in threads:
        t.start()
    time.sleep(4)
    down = time.perf_counter()
    if away is None:
        pg.ctl("restart", "-m", "fast")
    else:
        pg.run("pg_ctl", "-D", f"{pg.dir}/data", "-m", "fast", "-w", "stop")
        time.sleep(away)
        pg.ctl("start")
    up = time.perf_counter()
    time.sleep(6)
    stop.set()
    for t in threads:
        t.join()

    before = [e for e in events if e[0] < down - 1]
    rate = len(before) / max(1e-9, before[-1][0] - before[0][0]) if len(before) > 1 else 0
    after = [e for e in events if e[0] >= down]
    count = lambda kind: sum(1 for _, k in after if k == kind)
    first_ok = next((t for t, kind in after if t >= up and kind == "ok"), None)
    last_bad = max((t for t, kind in after if kind != "ok"), default=None)
    # The full rate is back at the first 250 ms after PostgreSQL's return with nothing but
    # results, and at least 80 % as many as before.
    full = None
    t = up
    while after and t + 0.25 <= after[-1][0] and full is None:
        part = [kind for at, kind in after if t <= at < t + 0.25]
        if part and all(kind == "ok" for kind in part) and len(part) >= 0.8 * rate * 0.25:
            full = t
        t += 0.05
    if os.environ.get("CLUB_LIMITS_TIMELINE"):
        t = down - 1
        while t < events[-1][0]:
            part = [k for at, k in events if t <= at < t + 0.25]
            print(f"  {t - down:+6.2f} s  ok {part.count('ok'):5d} refused {part.count('refused'):5d} "
                  f"failed {part.count('failed'):3d}")
            t += 0.25
    ms = lambda t: "never" if t is None else f"{(t - up) * 1000:.0f} ms"
    print(f"restart ({label}): {games} games posting results, {rate:.0f} a second before; PostgreSQL away for "
          f"{(up - down) * 1000:.0f} ms; {count('refused')} refused in the script's own form, "
          f"{count('failed')} failed connections or answers")
    print(f"restart ({label}): after PostgreSQL accepts again: first result accepted at {ms(first_ok)}, "
          f"last refusal at {ms(last_bad)}, full rate at {ms(full)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--club", required=True, help="the vexil-club program")
    parser.add_argument("--signins", type=int, default=256)
    parser.add_argument("--idle", type=int, default=1000)
    parser.add_argument("--games", type=int, default=16)
    parser.add_argument("which", nargs="*", default=["signins", "tls-idle", "restart"])
    args = parser.parse_args()
    for which in args.which:
        if which == "signins":
            signins(args.club, args.signins)
        elif which == "tls-idle":
            tls_idle(args.club, args.idle)
        elif which == "restart":
            restart(args.club, args.games)
        else:
            parser.error(f"unknown part {which}")


if __name__ == "__main__":
    main()
