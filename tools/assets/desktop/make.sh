#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates packaging/icons: the game's icon at the hicolor sizes of the desktop's menu, from
# the same design as resources/pictures/GIcon048.png. Needs what scripts/setup-assets installs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
if [ ! -d "$here/../pictures/node_modules/@mdi/svg" ]; then
  (cd "$here/../pictures" && { npm ci --no-audit --no-fund 2>/dev/null || npm install --no-audit --no-fund; })
fi
rm -rf "$root/packaging/icons"
/usr/bin/python3 "$here/icons.py" "$root/packaging/icons"
if command -v optipng >/dev/null; then
  find "$root/packaging/icons" -name '*.png' -exec optipng -quiet -o5 {} +
fi
