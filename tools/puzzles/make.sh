#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# Rebuilds the puzzle set from tools/puzzles/puzzles.txt: paints the pictures, enciphers DATA01
# with the game's own cipher (vexil-tool build-puzzles), checks it by reading it back from the
# program, and draws the contact sheet docs/puzzles-sheet.png.
#   tools/puzzles/make.sh            everything
#   tools/puzzles/make.sh --data     only DATA01 and the sheet (the pictures are already there)
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir="${VEXIL_BUILD_DIR:-build}"

if [ "${1:-}" != "--data" ]; then
  bash scripts/setup-assets
  (cd tools/puzzles && npm ci --no-audit --no-fund --loglevel=error)
  /usr/bin/python3 tools/puzzles/pictures.py
fi

# The builder refuses the list, and leaves DATA01 alone, when an answer, picture or flag is wrong.
cmake -S . -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" --target vexil-tool
"$build_dir/bin/vexil-tool" build-puzzles tools/puzzles/puzzles.txt resources/puzzles resources/puzzles/DATA01

# Compile the new data in and read it back the way the game does.
cmake --build "$build_dir" --target vexil-tool
"$build_dir/bin/vexil-tool" puzzles > "$build_dir/puzzles-read-back.txt"
/usr/bin/python3 tools/puzzles/sheet.py "$build_dir/puzzles-read-back.txt" docs/puzzles-sheet.png
echo "puzzle set rebuilt: resources/puzzles, docs/puzzles-sheet.png"
