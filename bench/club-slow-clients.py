#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Slow clients beside a normal one: how long does the normal client wait for the club?

Opens N connections to a vexil-club that each misbehave in one of three ways, and meanwhile a
normal client posts the game's top-ten read (and a balance read) over and over; prints the
normal client's latencies. Run once with --slow 0 for the baseline.

  trickle  sends a request a byte a second (never done within the run)
  stall    sends the request's head with a body length, then a few bytes of body, then nothing
  idle     connects and sends nothing at all

  bench/club-slow-clients.py --club build/bin/vexil-club --slow 300 --seconds 20
  bench/club-slow-clients.py --url http://127.0.0.1:8048 --slow 300

The slow clients connect from 127.0.0.2 (any loopback address reaches a club on 127.0.0.1), the
normal one from 127.0.0.1, so a limit per address shows as what it is.
"""
import argparse
import http.client
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

REQUEST = (b"POST /records HTTP/1.1\r\nHost: club\r\nUser-Agent: ZuMSpecAccess\r\n"
           b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 6\r\n\r\ngid=48")


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def start_club(program, port):
    data = tempfile.mkdtemp(prefix="vexil-slow-")
    log = open(os.path.join(data, "club.log"), "wb")
    process = subprocess.Popen([program, "serve", "--listen", f"127.0.0.1:{port}", "--data",
                                os.path.join(data, "data")], stdout=log, stderr=log)
    deadline = time.time() + 20
    while time.time() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return process, data
        except OSError:
            time.sleep(0.05)
    process.kill()
    sys.exit("vexil-club did not start; see " + os.path.join(data, "club.log"))


def slow_client(kind, host, port, stop, opened, source):
    try:
        s = socket.socket()
        s.bind((source, 0))
        s.settimeout(5)
        s.connect((host, port))
    except OSError:
        return
    opened.append(1)
    s.settimeout(0.2)
    head = REQUEST[:-6].replace(b"Content-Length: 6", b"Content-Length: 1000")
    try:
        if kind == "stall":
            s.sendall(head + b"gid=")
        at = 0
        while not stop.is_set():
            if kind == "trickle":
                s.sendall(head[at:at + 1] if at < len(head) else b"x")
                at += 1
            try:
                if s.recv(4096) == b"":
                    break  # the club closed it
            except socket.timeout:
                pass
            stop.wait(0.8)
    except OSError:
        pass
    finally:
        s.close()


def normal_client(host, port, seconds, results):
    end = time.time() + seconds
    while time.time() < end:
        started = time.time()
        try:
            c = http.client.HTTPConnection(host, port, timeout=15, source_address=("127.0.0.1", 0))
            c.request("POST", "/records", body=b"gid=48",
                      headers={"Content-Type": "application/x-www-form-urlencoded",
                               "User-Agent": "ZuMSpecAccess"})
            answer = c.getresponse()
            answer.read()
            c.close()
            results.append((time.time() - started, answer.status == 200))
        except OSError:
            results.append((time.time() - started, False))
        time.sleep(0.05)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--club", help="a vexil-club program to start on a free port")
    parser.add_argument("--url", help="a running club instead")
    parser.add_argument("--slow", type=int, default=300, help="slow connections (default 300)")
    parser.add_argument("--kinds", default="trickle,stall,idle", help="their kinds, taken in turn")
    parser.add_argument("--seconds", type=float, default=20, help="how long the normal client runs")
    args = parser.parse_args()
    if not args.club and not args.url:
        parser.error("give --club PROGRAM or --url URL")

    process = data = None
    if args.url:
        u = urllib.parse.urlparse(args.url)
        host, port = u.hostname, u.port or 80
    else:
        host, port = "127.0.0.1", free_port()
        process, data = start_club(args.club, port)
    try:
        stop = threading.Event()
        opened = []
        kinds = args.kinds.split(",")
        slow = [threading.Thread(target=slow_client, daemon=True,
                                 args=(kinds[i % len(kinds)], host, port, stop, opened, "127.0.0.2"))
                for i in range(args.slow)]
        for t in slow:
            t.start()
        time.sleep(1.0 if args.slow else 0)
        results = []
        normal_client(host, port, args.seconds, results)
        stop.set()
        times = sorted(t * 1000 for t, _ in results)
        failed = sum(1 for _, ok in results if not ok)
        p = lambda q: times[min(len(times) - 1, int(q * len(times)))]
        print(f"slow connections: {len(opened)} of {args.slow} ({args.kinds}); normal client: {len(results)} requests, "
              f"{failed} failed; latency ms p50 {p(0.5):.1f} p99 {p(0.99):.1f} max {times[-1]:.1f} "
              f"mean {statistics.mean(times):.1f}")
        return 1 if failed else 0
    finally:
        if process:
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
            shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
