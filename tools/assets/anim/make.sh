#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates the animations, the continent flag strips and the review sheet.
#   bash tools/assets/anim/make.sh            everything
#   bash tools/assets/anim/make.sh GSv GLeft  only these animations (strips and sheet too)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
pictures="$root/resources/pictures"
py=/usr/bin/python3

bash "$root/scripts/setup-assets"
cd "$here"
if [ ! -d node_modules/flag-icons ] || [ ! -d node_modules/world-atlas ]; then
  npm install --no-audit --no-fund --no-save
fi

mkdir -p "$pictures" "$root/docs/art"
"$py" flags.py "$pictures" "$here/countries.txt"
for f in "$pictures"/IL{Euro,Asia,NAme,SAme,Ocea,Afri}.png; do
  optipng -quiet -o5 -nx "$f"
done
"$py" anims.py "$pictures" "$@"
"$py" sheet.py "$pictures" "$root/docs/art/anim-sheet.png"
optipng -quiet -o2 "$root/docs/art/anim-sheet.png"
