#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the sound test's fixture: ShortTune.mp3, a 0.4 s tone in the tune's own format
# (MPEG-1 Layer III, 32 kHz, mono, 96 kbit/s), short enough to hear the player reach its end.
# Needs sox and lame (scripts/setup-assets installs both).
set -euo pipefail
cd "$(dirname "$0")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
sox -n -r 32000 -c 1 -b 16 "$tmp/tone.wav" synth 0.4 sine 440 fade t 0.02 0.4 0.05 gain -6
lame --quiet -m m -b 96 --resample 32 --noreplaygain "$tmp/tone.wav" ShortTune.mp3
