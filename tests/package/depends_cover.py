# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every shared library a running program has mapped belongs to a package that the
program's package depends on, directly or through the installed packages' own dependencies.

Usage: depends_cover.py "DEPENDS FIELD" LIBRARY_LIST_FILE
"""
import os
import re
import subprocess
import sys


def names(field):
    """Package names of a Depends field: every alternative, versions and architectures dropped."""
    out = []
    for part in re.split(r"[,|]", field or ""):
        name = part.strip().split(" ")[0].split(":")[0]
        if name:
            out.append(name)
    return out


def installed_packages():
    """name -> (depends names, provided names) of every installed package, from dpkg's status."""
    status = subprocess.run(["dpkg-query", "-W", "-f=${Package}\t${Status}\t${Depends}, ${Pre-Depends}\t${Provides}\n"],
                            check=True, capture_output=True, text=True).stdout
    packages, providers = {}, {}
    for line in status.splitlines():
        name, state, depends, provides = (line.split("\t") + ["", "", ""])[:4]
        if not state.endswith(" installed"):
            continue
        packages[name] = names(depends)
        for virtual in names(provides):
            providers.setdefault(virtual, []).append(name)
    return packages, providers


def closure(roots, packages, providers):
    seen, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        todo.extend(packages.get(name, []))
        todo.extend(providers.get(name, []))
    return seen


def owners(paths):
    """The package that installed each file, asked of dpkg at once; with merged /usr dpkg may
    know a file by its other name."""
    aliases = {}
    for path in paths:
        for p in {path, os.path.realpath(path)}:
            aliases.setdefault(p, path)
            aliases.setdefault(p[4:] if p.startswith("/usr/") else "/usr" + p, path)
    result = subprocess.run(["dpkg-query", "-S"] + sorted(aliases), capture_output=True, text=True)
    found = {}
    for line in result.stdout.splitlines():
        if line.startswith("diversion ") or ": " not in line:
            continue
        package, path = line.split(": ", 1)
        if path in aliases:
            found.setdefault(aliases[path], package.split(",")[0].split(":")[0].strip())
    return {path: found.get(path) for path in paths}


def main():
    depends, listing = sys.argv[1], sys.argv[2]
    with open(listing) as f:
        libraries = [line.strip() for line in f if line.strip()]
    if not libraries:
        print("no libraries listed", file=sys.stderr)
        return 1
    packages, providers = installed_packages()
    covered = closure(names(depends), packages, providers)
    owners_of = owners(libraries)
    # Qt loads every image format, icon engine or input method plugin it finds, whether the
    # program needs it or not: those, and what they load, come with whatever installed them.
    # The platform plugin is not optional.
    optional_roots = {package for library, package in owners_of.items()
                      if package and "/qt6/plugins/" in library and "/qt6/plugins/platforms/" not in library}
    optional = closure(optional_roots, packages, providers)
    problems = []
    for library, package in owners_of.items():
        if package is None:
            problems.append("%s: no package installed it" % library)
        elif package not in covered and package not in optional:
            problems.append("%s: from %s, which the dependencies do not bring" % (library, package))
        elif package not in covered:
            print("optional, loaded because installed: %s (%s)" % (library, package))
    for problem in problems:
        print(problem, file=sys.stderr)
    print("%d libraries mapped, all from the package's dependencies" % len(libraries) if not problems else
          "%d of %d libraries not covered" % (len(problems), len(libraries)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
