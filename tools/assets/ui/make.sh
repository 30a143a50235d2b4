#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates the button pieces, GFree.png, Fo.jpg, BG.jpg and docs/art/ui-preview.png.
# Needs the packages of scripts/setup-assets (python3-pil, python3-numpy, python3-scipy, npm).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
if [ ! -f node_modules/world-atlas/land-50m.json ]; then
  npm ci --no-audit --no-fund --silent
fi
/usr/bin/python3 "$here/make_ui.py" "$@"
