#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""scripts/spdx-headers on a table of files: each gets the two lines it lacks, in its own comment
style and after a "#!" line, and nothing else changes; files that cannot carry a comment are left
alone; a second run changes nothing, and --check then finds nothing.

Usage: spdx_headers_test.py SOURCE_DIR
"""
import importlib.machinery
import importlib.util
import os
import stat
import subprocess
import sys
import tempfile

source = sys.argv[1]
script = os.path.join(source, "scripts", "spdx-headers")
loader = importlib.machinery.SourceFileLoader("spdx_headers", script)
module_plan = importlib.util.spec_from_loader("spdx_headers", loader)
headers = importlib.util.module_from_spec(module_plan)
loader.exec_module(headers)
C, L = headers.COPYRIGHT, headers.LICENSE

PNG = b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01"
cases = [
    # name, file name, executable, before, after
    ("C++ without a header", "a.cpp", False, "#include <QString>\n", f"// {C}\n// {L}\n#include <QString>\n"),
    ("an empty header file", "b.h", False, "", f"// {C}\n// {L}\n"),
    ("a script keeps its #! line first", "run", True, "#!/usr/bin/env bash\nset -e\n",
     f"#!/usr/bin/env bash\n# {C}\n# {L}\nset -e\n"),
    ("a Python script", "tool", True, "#!/usr/bin/python3\nprint()\n", f"#!/usr/bin/python3\n# {C}\n# {L}\nprint()\n"),
    ("a licence line alone gets its copyright beside it", "c.sh", True, f"#!/bin/sh\n# {L}\nexit 0\n",
     f"#!/bin/sh\n# {C}\n# {L}\nexit 0\n"),
    ("a copyright line alone gets its licence after it", "d.cpp", False, f"// {C}\nint d;\n", f"// {C}\n// {L}\nint d;\n"),
    ("both lines: untouched", "e.h", False, f"// {C}\n// {L}\n#pragma once\n", None),
    ("CMake", "CMakeLists.txt", False, "add_subdirectory(x)\n", f"# {C}\n# {L}\nadd_subdirectory(x)\n"),
    ("a CMake module", "f.cmake", False, "set(A 1)\n", f"# {C}\n# {L}\nset(A 1)\n"),
    ("Lua", "g.lua", False, "wrk.method = \"POST\"\n", f"-- {C}\n-- {L}\nwrk.method = \"POST\"\n"),
    ("a systemd unit", "h.service", False, "[Unit]\n", f"# {C}\n# {L}\n[Unit]\n"),
    ("Windows line ends stay", "i.cpp", False, "int i;\r\n", f"// {C}\n// {L}\nint i;\r\n"),
    ("a document: .reuse/dep5 names it", "notes.md", False, "# Notes\n", None),
    ("a file without a name to go by", "corpus", False, "signin\n", None),
    ("a picture", "p.png", False, PNG, None),
]

failures = []
with tempfile.TemporaryDirectory() as work:
    paths = []
    for name, file_name, executable, before, _ in cases:
        path = os.path.join(work, file_name)
        with open(path, "wb") as f:
            f.write(before if isinstance(before, bytes) else before.encode())
        os.chmod(path, 0o755 if executable else 0o644)
        paths.append(path)

    run = lambda *args: subprocess.run([sys.executable, script, *args], capture_output=True, text=True)
    first = run(*paths)
    if first.returncode != 0:
        failures.append(f"the first run failed: {first.stderr}")
    for (name, file_name, executable, before, after), path in zip(cases, paths):
        with open(path, "rb") as f:
            got = f.read()
        want = before if after is None else after
        want = want if isinstance(want, bytes) else want.encode()
        if got != want:
            failures.append(f"{name}: got {got!r}, wanted {want!r}")
        if bool(os.stat(path).st_mode & stat.S_IXUSR) != executable:
            failures.append(f"{name}: the file's mode changed")
        named = f"header added: {os.path.relpath(path, source)}" in first.stdout
        if named != (after is not None):
            failures.append(f"{name}: {'named' if named else 'not named'} in the report:\n{first.stdout}")

    snapshot = [open(p, "rb").read() for p in paths]
    second = run(*paths)
    if second.returncode != 0 or second.stdout:
        failures.append(f"the second run did something: {second.stdout}{second.stderr}")
    if [open(p, "rb").read() for p in paths] != snapshot:
        failures.append("the second run changed a file")
    check = run("--check", *paths)
    if check.returncode != 0:
        failures.append(f"--check after the run: {check.stdout}")

    # --check names a file that lacks a line, changes nothing and fails.
    lacking = os.path.join(work, "new.cpp")
    with open(lacking, "w") as f:
        f.write("int n;\n")
    check = run("--check", lacking)
    if check.returncode == 0 or "new.cpp" not in check.stdout or open(lacking).read() != "int n;\n":
        failures.append(f"--check on a file without a header: {check.returncode} {check.stdout!r}")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(cases)} cases, {len(failures)} failures")
sys.exit(1 if failures else 0)
