#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates resources/pictures (the still pictures and icons) and docs/art/pictures-sheet.png.
# Needs the Debian packages of scripts/setup-assets and the npm icon outlines pinned in package.json.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
if [ ! -d node_modules/@mdi/svg ]; then
  npm ci --no-audit --no-fund 2>/dev/null || npm install --no-audit --no-fund
fi
/usr/bin/python3 gen.py "$@"
