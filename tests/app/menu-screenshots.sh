#!/usr/bin/env bash
# Screenshot test of the menus in the real window under Xvfb with Mesa's software renderer, on
# a portrait phone screen and in a landscape window: the home screen, a running frame with the
# heads-up display, the pause menu, the settings, the upgrade panel and the mission panel.
# For each shot the window writes what its UI shows (--ui-report); the test checks that every
# text it lists has something drawn in its box (the box is not one flat colour), that none runs
# out of its box or into another, that no two buttons a tap could reach overlap, and that the
# shot is not one flat colour.
#   menu-screenshots.sh GAME_BINARY OUTPUT_DIR
set -euo pipefail
game="$1"
out="$2"
mkdir -p "$out"
SCREEN=1920x1400 source "$(dirname "$0")/screenshot-kit.sh"



# shot NAME WIDTH HEIGHT FRAMES [SCRIPT LINES...]
shot() {
  local name="$1" width="$2" height="$3" frames="$4"
  shift 4
  local file="$out/menu-$name-${width}x${height}.png" report="$out/menu-$name-${width}x${height}.json"
  local script="$out/menu-$name.txt"
  printf '%s\n' "# $name" "$@" >"$script"
  rm -f "$file" "$report"
  export LANTERN_PROFILE_DIR="$out/profile-$name-$width"
  rm -rf "$LANTERN_PROFILE_DIR"
  # A returning player: a first entry opens the nickname panel over the menu.
  mkdir -p "$LANTERN_PROFILE_DIR"
  sqlite3 "$LANTERN_PROFILE_DIR/preferences.sqlite3" \
    "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; INSERT INTO preferences VALUES('FirstEntry', 1);"
  "${xvfb[@]}" "$game" --scene Game --frames "$frames" --width "$width" --height "$height" --screenshot "$file" \
    --ui-report "$report" --inputs "$script" >"$out/menu-$name-$width.log" 2>&1 \
    || { cat "$out/menu-$name-$width.log" >&2; fail "$name at ${width}x${height} exited with an error"; }
  check_picture "$file" "$width" "$height"
  check_texts "$file" "$report"
  check_text_fit "$report"
  check_overlaps "$report"
}

for size in "720 1280" "1280 720"; do
  set -- $size
  shot home "$1" "$2" 30
  shot running "$1" "$2" 200 "0.2 key start"
  shot pause "$1" "$2" 160 "0.2 key start" "2.0 key back"
  shot settings "$1" "$2" 40 "0.2 button Settings"
  shot powerups "$1" "$2" 40 "0.2 button Powerups"
  shot missions "$1" "$2" 40 "0.2 button Missions"
done
