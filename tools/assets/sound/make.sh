#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates the game's sound effects, its menu tune and its own font:
#   resources/sounds/{WClick,WG_Ai,WGMil,WFGut,WFBad}.wav, resources/sounds/MMusic.mp3,
#   resources/sounds/LICENSE-FluidR3_GM.txt,
#   resources/fonts/OLDCYRBOLD.ttf and resources/fonts/LICENSE-OldStandard.txt
# then checks that sox reads every sound, that nothing clips, and that
# SDL and libmpg123 (the game's player) decode each one to its expected length.
# Spectrograms for a look land in out/sound-check/.
# Needs the packages of scripts/setup-assets.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
py=/usr/bin/python3
sounds="$root/resources/sounds"
fonts="$root/resources/fonts"
check="$root/out/sound-check"

for tool in sox lame fluidsynth; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup-assets" >&2; exit 1; }
done
[ -f /usr/share/sounds/sf2/FluidR3_GM.sf2 ] || { echo "missing FluidR3_GM.sf2: run scripts/setup-assets" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$sounds" "$fonts" "$check"

echo "effects..."
"$py" "$here/effects.py" "$sounds" "$work"

echo "music..."
"$py" "$here/music.py" "$work/MMusic.wav" "$work"
# MPEG-1 Layer III, 96 kbit/s CBR, 32 kHz, mono; the LAME header keeps the
# encoder delay so players that honour it start right on the first note
lame --silent -m m -b 96 --cbr -q 2 --resample 32 "$work/MMusic.wav" "$sounds/MMusic.mp3"

# the sound font's samples sound in the rendered effects and tune: keep its
# copyright and MIT permission notice beside them
{
  echo "The tune MMusic.mp3 and the effects WFGut.wav and WFBad.wav are rendered with the"
  echo "FluidR3 General MIDI sound font (Debian package fluid-soundfont-gm). Its notice:"
  echo
  sed -n '/^Upstream Author/,/^The Debian packaging/p' /usr/share/doc/fluid-soundfont-gm/copyright | sed '$d'
} > "$sounds/LICENSE-FluidR3_GM.txt"

echo "font..."
"$py" "$here/font.py" "$fonts"
fc-scan --format '  fontconfig family: %{family}\n' "$fonts/OLDCYRBOLD.ttf"

echo "checks..."
for f in WClick.wav WG_Ai.wav WGMil.wav WFGut.wav WFBad.wav MMusic.mp3; do
  info="$(sox --i "$sounds/$f")"
  printf '  %-11s %s, %s Hz, %s ch, %s\n' "$f" \
    "$(sed -n 's/^Sample Encoding: //p' <<<"$info")" "$(sed -n 's/^Sample Rate *: //p' <<<"$info")" \
    "$(sed -n 's/^Channels *: //p' <<<"$info")" "$(sed -n 's/^Duration *: \([^ ]*\).*/\1/p' <<<"$info")"
  stat="$(sox "$sounds/$f" -n stat 2>&1)"
  max="$(awk '/^Maximum amplitude/{print $3}' <<<"$stat")"
  min="$(awk '/^Minimum amplitude/{print $3}' <<<"$stat")"
  awk -v a="$max" -v b="$min" -v f="$f" 'BEGIN{ if (a >= 0.999 || b <= -0.999) { print "clipping in " f; exit 1 } }'
  sox "$sounds/$f" -n spectrogram -x 1200 -y 400 -z 90 -t "$f" -o "$check/${f%.*}.png"
done
SDL_AUDIODRIVER=dummy "$py" "$here/check_sdl.py" "$sounds"
echo "done; spectrograms in ${check#$root/}/"
