#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
# SPDX-License-Identifier: GPL-3.0-or-later
# The game as a player gets it. The Debian package is built from a build folder, unpacked into
# a scratch root, checked by the desktop's validators, then started under a virtual display with
# a fresh home, as a user who may not write the installation (nobody, when this runs as root;
# otherwise the unpacked files are made read-only). It is played through its window to the
# first checkpoint with real X input; the save must be in ~/.local/share/vexil, the settings in
# ~/.config/vexil and the installation untouched. Lintian examines both packages (the game and
# the club server): no error, no warning but those the packages override with a reason.
#
# Usage: installed_game.sh BUILD_DIR
# Needs: cpack, dpkg-deb, dpkg-shlibdeps, lintian, desktop-file-validate, appstreamcli, groff,
# Xvfb, xdotool, ImageMagick, python3 (scripts/setup installs them all).
set -euo pipefail
# Answers and names are Cyrillic: their letters are counted and looked up as characters.
export LC_ALL=C.UTF-8

build="$(cd "${1:?usage: installed_game.sh BUILD_DIR}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
app_id=org.example.vexil.Vexil

work="$(mktemp -d /tmp/vexil-package.XXXXXX)"
chmod 755 "$work"
xvfb_pid=""
game_pid=""
watchdog_pid=""
cleanup() {
  [ -n "$watchdog_pid" ] && kill "$watchdog_pid" 2>/dev/null || true
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Whatever hangs, the test ends by itself, and cleans up, well before CTest would kill it.
trap 'echo "FAIL: stopped after ${SECONDS}s" >&2; exit 1' TERM INT
(
  trap 'kill "$nap" 2>/dev/null; exit 0' TERM
  sleep "${VEXIL_PACKAGE_TEST_LIMIT:-540}" &
  nap=$!
  wait "$nap" && kill -TERM $$
) >/dev/null 2>&1 &
watchdog_pid=$!

shot() {
  if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
    timeout 20 import -window root "$build/installed-game-failure.png" 2>/dev/null &&
      echo "screen at the failure: $build/installed-game-failure.png" >&2 || true
  fi
}
fail() {
  echo "FAIL: $*" >&2
  if [ -f "$work/game.log" ]; then sed 's/^/game: /' "$work/game.log" >&2; fi
  shot
  exit 1
}
step() { echo "== $* (at ${SECONDS}s)"; }
# Polls a condition until it holds, for at most $1 seconds.
# As wait_for, but answering false instead of failing.
wait_for_quietly() {
  local limit="$1"
  shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}
wait_for() {
  local what="$1" limit="$2"
  shift 2
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "waited ${limit}s for $what"
    sleep 0.1
  done
}

# --- The package -------------------------------------------------------------------------------
step "building the package"
timeout 300 cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb="$(ls "$work"/cpack/vexil_*.deb 2>/dev/null | head -n1)"
[ -n "$deb" ] || { cat "$work/cpack.log" >&2; fail "no vexil_*.deb built"; }
echo "built $(basename "$deb")"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
# Loaded while the game runs, so no linker's list names them: the package must.
for needed in libsdl2-2.0-0 libmpg123-0 libcurl4 libzimg2 libqt6widgets6 fonts-liberation; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends does not name $needed"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"

root="$work/root"
dpkg-deb -x "$deb" "$root"
# Debian's places for a game: the programs in /usr/games, their data in /usr/share/games.
for f in usr/games/vexil usr/games/vexil-tool usr/share/games/vexil/Vexil.clb usr/share/games/vexil/help/index.html \
  usr/share/games/vexil/help/game.html "usr/share/applications/$app_id.desktop" \
  "usr/share/metainfo/$app_id.metainfo.xml" usr/share/man/man6/vexil.6.gz \
  usr/share/man/man1/vexil-tool.1.gz usr/share/doc/vexil/CREDITS.md usr/share/doc/vexil/copyright \
  usr/share/doc/vexil/changelog.gz; do
  [ -e "$root/$f" ] || fail "the package does not install /$f"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/vexil.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon has another size"
done
if find "$root" -name 'Vexil.ini' -o -name 'ZuMUser.zum' | grep -q .; then
  fail "the package ships a player's file"
fi
if [ -e "$root/usr/bin" ] || [ -e "$root/usr/share/vexil" ]; then
  fail "the game installs outside /usr/games and /usr/share/games: $(cd "$root" && ls -d usr/bin usr/share/vexil 2>/dev/null)"
fi
# The menu starts the program where it is installed.
exec_line="$(grep '^Exec=' "$root/usr/share/applications/$app_id.desktop")"
[ "$exec_line" = "Exec=/usr/games/vexil" ] || fail "the menu entry's $exec_line is not /usr/games/vexil"
"$root/usr/games/vexil-tool" players check "$root/usr/share/games/vexil/Vexil.clb" >/dev/null ||
  fail "the shipped players file is not a valid fresh one"

# --- What Debian's and the desktop's tools say of it -----------------------------------------
step "lintian"
# Both packages; an override inside a package (usr/share/lintian/overrides) says why it is there.
debs=("$work"/cpack/*.deb)
[ "${#debs[@]}" -ge 1 ] || fail "no packages to examine"
timeout 300 lintian --fail-on error,warning --tag-display-limit 0 --show-overrides "${debs[@]}" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian"; }
sed 's/^/  /' "$work/lintian.log"
if grep -q '^O: ' "$work/lintian.log"; then
  for package in "${debs[@]}"; do
    name="$(dpkg-deb -f "$package" Package)"
    overrides="$(dpkg-deb --fsys-tarfile "$package" | tar -xO "./usr/share/lintian/overrides/$name" 2>/dev/null || true)"
    # Every override follows a comment that gives its reason.
    awk -v name="$name" '/^#/ { reason = 1; next } /^[[:space:]]*$/ { reason = 0; next }
      { if (!reason) { print "the override \"" $0 "\" of " name " gives no reason"; bad = 1 } }
      END { exit bad }' <<<"$overrides" || fail "an override without a reason"
  done
fi
step "desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
step "appstreamcli validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
# The metainfo's screenshots are the game's own, published under the maker's web site, and show
# the pictures docs/screenshots has now, at their size.
shots="$(grep -o '<image[^>]*>[^<]*screenshots/[^<]*\.png' "$root/usr/share/metainfo/$app_id.metainfo.xml")"
[ -n "$shots" ] || fail "the metainfo shows no screenshot"
while read -r image; do
  shot="$(grep -o 'screenshots/[^<]*\.png' <<<"$image")"
  [ -f "$here/../../docs/$shot" ] || fail "the metainfo shows $shot, which docs/screenshots does not have"
  size="$(identify -format '%w %h' "$here/../../docs/$shot")"
  declared="$(sed -E 's/.*width="([0-9]+)".*height="([0-9]+)".*/\1 \2/' <<<"$image")"
  [ "$size" = "$declared" ] || fail "the metainfo gives $shot as $declared; it is $size"
done <<<"$shots"
step "manual pages"
for page in "$root"/usr/share/man/man*/*.gz; do
  warnings="$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -ww -z -K utf8 -Tutf8 2>&1)"
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# --- A player who may not write the installation --------------------------------------------
home="$work/home"
runtime="$work/runtime"
mkdir "$home" "$runtime"
chmod 700 "$runtime"
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$home" "$runtime"
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod -R a-w "$root"
fi
if "${as_player[@]}" test -w "$root/usr/games"; then fail "the player could write the installation"; fi
manifest() { (cd "$root" && find . -printf '%p %y %s %m %T@\n' | LC_ALL=C sort); }
manifest >"$work/before"

running_now() { kill -0 "$game_pid" 2>/dev/null; }

# An earlier version of the installed game kept its settings beside the saves: the player had
# switched the music off there. They must move to the settings folder at the first start.
"${as_player[@]}" mkdir -p -m 700 "$home/.local/share/vexil"
"${as_player[@]}" "$root/usr/games/vexil-tool" settings new "$home/.local/share/vexil" --music off >/dev/null ||
  fail "vexil-tool settings new"

# --- The game, in a display of its own --------------------------------------------------------
step "playing the installed game"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for "the virtual display" 20 test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
# A Russian keyboard, as the game's players have: every letter of the player's name is on a key
# of its own, so xdotool never has to remap a key while the game reads the keyboard.
setxkbmap -layout ru || fail "setxkbmap"
# The player (another user) reaches the display too before the game starts: what a refusal
# looks like is kept for the failure's message.
player_sees_display() {
  "${as_player[@]}" env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin timeout 5 xdotool getdisplaygeometry \
    >"$work/player-display.log" 2>&1
}
if ! wait_for_quietly 20 player_sees_display; then
  echo "the player cannot reach display $DISPLAY:" >&2
  cat "$work/player-display.log" >&2
  ls -la /tmp/.X11-unix >&2 || true
  fail "the player's display"
fi

# The club is asked at a port where nothing listens (a club server running on this machine
# would otherwise greet the game with its news); the game then plays on its own, as it does
# without a network.
start_game() {
  "${as_player[@]}" env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" LANG=C.UTF-8 \
    SDL_AUDIODRIVER=dummy VEXIL_INFO_PAGE=http://127.0.0.1:1/info.txt "$root/usr/games/vexil" >"$work/game.log" 2>&1 &
  game_pid=$!
}
# Under a heavy load the display has been seen to turn away the game's very first connection
# (the player's own check above got through a moment before); the game then ends at once
# without drawing anything. That is this machine's trouble, not the game's: the start is tried
# again, twice at most, and each refused attempt's log is kept in the report.
for attempt in 1 2 3; do
  start_game
  sleep 2
  if running_now || ! grep -q "could not connect to display" "$work/game.log"; then break; fi
  wait "$game_pid" 2>/dev/null || true
  echo "the game could not reach the display (attempt $attempt):" >&2
  sed 's/^/  /' "$work/game.log" >&2
done

# No X request may hang the test.
xdo() { timeout 20 xdotool "$@"; }
visible() { xdo search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
window_shown() { [ -n "$(visible "$1")" ]; }
window_gone() { [ -z "$(visible "$1")" ]; }
running() { kill -0 "$game_pid" 2>/dev/null; }
click() { xdo mousemove --window "$main" "$1" "$2" click 1; }

# The first start asks about the game's font; Esc keeps the game's own.
wait_for "the font question" 60 window_shown '^Шрифты$'
xdo windowfocus --sync "$(visible '^Шрифты$')" key Escape
wait_for "the font question to close" 20 window_gone '^Шрифты$'

step "the intro and the menu"
# The intro, then the menu (both at 760 x 500 in the first window size).
wait_for "the main window" 60 window_shown '^Вексилы$'
main="$(visible '^Вексилы$')"
xdo windowfocus --sync "$main"
# The fresh data folder was made at start, from the shipped players file.
data="$home/.local/share/vexil"
[ -f "$data/Vexil.clb" ] || fail "no players file in $data at start"
cmp -s "$data/Vexil.clb" "$root/usr/share/games/vexil/Vexil.clb" || fail "the first players file is not the shipped one"

# Menu buttons are red once the intro has given way to the menu.
pixel_is_red() {
  local rgb
  rgb="$(timeout 20 import -window "$main" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o 'srgb([0-9,]*)' | tr -dc '0-9,')"
  IFS=, read -r r g b <<<"$rgb"
  [ -n "${r:-}" ] && [ "$r" -gt $((g + 60)) ] && [ "$r" -gt $((b + 60)) ]
}
# Any key released ends the intro; on the menu a Shift does nothing.
intro_ended() { pixel_is_red 290 395 || { xdo key Shift_L; false; }; }
wait_for "the menu" 60 intro_ended
click 380 395 # "Новый игрок"
wait_for "the password dialog" 60 window_shown '^Добро пожаловать!$'
xdo windowfocus --sync "$(visible '^Добро пожаловать!$')"
# A Latin name: typing Cyrillic through xdotool remaps a key for every letter and may lose one.
xdo key End key --repeat 20 --delay 20 BackSpace type --delay 40 'Tester'
xdo key Return
wait_for "the password dialog to close" 20 window_gone '^Добро пожаловать!$'
xdo windowfocus --sync "$main"

step "five flags"
# Five flags, spelt on the letter buttons; "Дальше" after each of the first four, "Выход" at the
# checkpoint. In the first window size the 32 buttons (А … Я without Ё) stand in two rows of
# 16 under the flag, 32 x 30 pixels each, 40 pixels apart.
letter_button() {
  local k=$(($(printf '%d' "'$1") - 0x410 + 1))
  [ "$k" -ge 1 ] && [ "$k" -le 32 ] || fail "not a letter of the game: $1"
  if [ "$k" -le 16 ]; then
    echo "$((380 - (9 - k) * 32 - (8 - k) * 8 - 4 + 16)) 415"
  else
    echo "$((380 - (25 - k) * 32 - (24 - k) * 8 - 4 + 16)) 465"
  fi
}
mapfile -t answers < <("$root/usr/games/vexil-tool" puzzles | head -n5 | awk '{ print $2 }')
[ "${#answers[@]}" -eq 5 ] || fail "vexil-tool puzzles did not list the answers"
for k in 0 1 2 3 4; do
  answer="${answers[$k]}"
  for ((i = 0; i < ${#answer}; i++)); do
    click $(letter_button "${answer:i:1}")
  done
  if [ "$k" -lt 4 ]; then
    click 653 280 # "Дальше"
  else
    click 107 280 # "Выход"
  fi
done

first_slot() { head -n1 "$data/Vexil.clb" 2>/dev/null | tr -d '\r' | iconv -f CP1251 -t UTF-8; }
slot_saved() { first_slot | grep -q '^Tester'; }
wait_for "the save at the checkpoint" 60 slot_saved
running || fail "the game ended by itself"

step "the libraries it loaded"
# Every shared library the game has loaded by now (the sound included) must come with the
# package's dependencies, and so must libcurl and what it stands on: the club's client loads it
# for a request and lets it go when no club session needs it, as after the start-up here.
grep -o '/[^ ]*\.so[^ /]*$' "/proc/$game_pid/maps" | sort -u | grep -v "^$root/" >"$work/libraries"
for loaded in libSDL2-2.0.so.0 libmpg123.so.0 libqxcb.so; do
  grep -q "/$loaded" "$work/libraries" || fail "the game has not loaded $loaded"
done
curl_library="$(/sbin/ldconfig -p | awk '$1 == "libcurl.so.4" && /x86-64/ { print $NF; exit }')"
[ -n "$curl_library" ] || fail "libcurl.so.4 is not installed"
{ cat "$work/libraries"; echo "$curl_library"; ldd "$curl_library" | grep -o '/[^ ]*\.so[^ ]*'; } |
  xargs readlink -f | sort -u >"$work/libraries.all"
mv "$work/libraries.all" "$work/libraries"
python3 "$here/depends_cover.py" "$depends" "$work/libraries" || fail "libraries outside the package's dependencies"

# "Выход" on the menu closes the game, which saves its settings.
click 380 450
wait_for "the game to end" 60 bash -c "! kill -0 $game_pid 2>/dev/null"
wait "$game_pid" || fail "the game ended with status $?"
game_pid=""

# --- Where it wrote ----------------------------------------------------------------------------
"$root/usr/games/vexil-tool" players check "$data/Vexil.clb" >/dev/null || fail "the saved players file is not valid"
line="$(first_slot)"
[[ "$line" =~ ^Tester\ +#\ +5#\ +5\  ]] || fail "the first slot is not Tester at puzzle 5 with 5 points: '$line'"
config="$home/.config/vexil"
[ -f "$config/Vexil.ini" ] || fail "no settings file in $config"
[ ! -e "$data/Vexil.ini" ] || fail "a settings file beside the saves in $data"
# The second of the switches on the settings' second line is the music: "л" (0xEB) is off.
music="$(sed -n 2p "$config/Vexil.ini" | head -c2 | tail -c1 | od -An -tx1 | tr -d ' ')"
[ "$music" = eb ] || fail "the music the player had switched off did not come along (flag $music)"
[ "$(stat -c %a "$data")" = 700 ] || fail "the data folder is readable by others"
[ "$(stat -c %a "$config")" = 700 ] || fail "the settings folder is readable by others"
[ -d "$home/.local/share/vexil-club" ] || fail "no club folder beside the data folder"
manifest >"$work/after"
diff -u "$work/before" "$work/after" >&2 || fail "the game changed its installation"
stray="$(cd "$home" && find . \( -name 'Vexil.*' -o -name 'ZuMUser.zum' \) -not -path './.local/share/vexil/*' \
  -not -path './.config/vexil/Vexil.ini')"
[ -z "$stray" ] || fail "the game's files outside its data folder: $stray"
echo "saved in ~/.local/share/vexil: $(cd "$data" && ls | tr '\n' ' ')"
echo "settings in ~/.config/vexil: $(cd "$config" && ls | tr '\n' ' ')"
echo "first slot: $line"
echo "OK"
