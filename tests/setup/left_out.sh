#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# The set-up check names a package that scripts/setup leaves out but the build or the tests use.
# Each row takes one package out of a copy of the list and says which package the check must then
# name, and where the use comes from: the build's headers, a library a built program links, or a
# file the tests opened (given here as a list, as the watch during the tests writes it).
#
# Usage: left_out.sh PROJECT_DIR BUILD_DIR
set -euo pipefail
project="${1:?usage: left_out.sh PROJECT_DIR BUILD_DIR}"
build="${2:?usage: left_out.sh PROJECT_DIR BUILD_DIR}"
work="$(mktemp -d /tmp/vexil-left-out.XXXXXX)"
trap 'rm -rf "$work"' EXIT

#     taken out         named by the check      used through
rows=(
  "libboost-dev       libboost1.74-dev        header"
  "libsodium-dev      libsodium-dev           header"
  "libmpg123-dev      libmpg123-dev           header"
  "xdotool            xdotool                 opened:/usr/bin/xdotool"
  "wrk                wrk                     opened:/usr/bin/wrk"
  "python3-pyftpdlib  python3-pyftpdlib       opened:/usr/lib/python3/dist-packages/pyftpdlib/__pycache__/servers.cpython-311.pyc"
)

removed=()
: >"$work/opened"
for row in "${rows[@]}"; do
  read -r package named through <<<"$row"
  removed+=("$package")
  if [[ "$through" == opened:* ]]; then
    file="${through#opened:}"
    # A compiled module stands for its source; the row needs the package installed either way.
    [ -e "$file" ] || [ -e "${file%/__pycache__/*}/$(basename "${file%%.cpython*}").py" ] ||
      { echo "FAIL: $file is not on this machine, though scripts/setup installs $package"; exit 1; }
    echo "$file" >>"$work/opened"
  fi
done

# The list without the removed packages; every other line as it is.
pattern="$(printf '%s\n' "${removed[@]}" | paste -sd'|')"
sed -E "/^packages=\(/,/^\)/ s/(^|[[:space:]])($pattern)([[:space:]]|$)/\1\3/g" \
  "$project/scripts/setup" >"$work/setup"
for package in "${removed[@]}"; do
  if grep -Eq "(^|[[:space:]])$package([[:space:]]|$)" <(sed -n '/^packages=(/,/^)/p' "$work/setup"); then
    echo "FAIL: could not take $package out of the list"; exit 1
  fi
done

status=0
/usr/bin/python3 "$project/scripts/setup-check" check --build "$build" --setup "$work/setup" \
  --opened "$work/opened" >"$work/out" 2>&1 || status=$?
cat "$work/out"
[ "$status" -eq 1 ] || { echo "FAIL: the check ended with $status, not 1"; exit 1; }
failed=0
for row in "${rows[@]}"; do
  read -r package named through <<<"$row"
  if ! grep -Eq "^  $named: " "$work/out"; then
    echo "FAIL: with $package taken out, the check does not name $named (used through $through)"
    failed=1
  fi
done

# The full list names none of them.
status=0
/usr/bin/python3 "$project/scripts/setup-check" check --build "$build" \
  --setup "$project/scripts/setup" --opened "$work/opened" >"$work/full" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/full"
  echo "FAIL: with the full list the check ended with $status"
  failed=1
fi
exit "$failed"
