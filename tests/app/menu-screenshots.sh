#!/usr/bin/env bash
# Screenshot test of the menus in the real window under Xvfb with Mesa's software renderer, on
# a portrait phone screen and in a landscape window: the home screen, a running frame with the
# heads-up display, the pause menu, the settings, the upgrade panel and the mission panel.
# For each shot the window writes what its UI shows (--ui-report); the test checks that every
# text it lists has something drawn in its box (the box is not one flat colour), that no two
# buttons a tap could reach overlap, and that the shot is not one flat colour.
#   menu-screenshots.sh GAME_BINARY OUTPUT_DIR
set -euo pipefail
game="$1"
out="$2"
mkdir -p "$out"
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0"
xvfb=(xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 1920x1400x24")
if ldd "$game" | grep -q libasan; then
  dri=$(find /usr/lib/*/dri -name swrast_dri.so 2>/dev/null | head -n 1)
  [ -n "$dri" ] && xvfb+=(env LD_PRELOAD="$(gcc -print-file-name=libasan.so) $dri")
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every text box of the report holds more than one colour.
check_texts() {
  local png="$1" report="$2" blank=0 count=0
  while IFS=$'\t' read -r name x y w h; do
    count=$((count + 1))
    deviation=$(convert "$png" -crop "${w}x${h}+${x}+${y}" +repage -format "%[fx:standard_deviation]" info:)
    if ! awk -v d="$deviation" 'BEGIN { exit !(d > 0.005) }'; then
      echo "blank text \"$name\" at ${w}x${h}+${x}+${y} in $png" >&2
      blank=$((blank + 1))
    fi
  done < <(jq -r --argjson W "$(identify -format %w "$png")" --argjson H "$(identify -format %h "$png")" '
      .texts[] | .rect as [$x, $y, $w, $h]
      | ([$x, 0] | max | floor) as $x0 | ([$y, 0] | max | floor) as $y0
      | ([$x + $w, $W] | min | floor) as $x1 | ([$y + $h, $H] | min | floor) as $y1
      | select($x1 - $x0 >= 2 and $y1 - $y0 >= 2)
      | [.name, $x0, $y0, $x1 - $x0, $y1 - $y0] | @tsv' "$report")
  [ "$count" -gt 0 ] || fail "$report lists no texts"
  [ "$blank" -eq 0 ] || fail "$blank of $count texts are not drawn in $png"
  echo "ok: $count texts drawn in $png"
}

# No two reachable buttons share more than a pixel's width of their boxes.
check_overlaps() {
  local report="$1" overlaps
  overlaps=$(jq -r '
      [.buttons[] | {name, r: .rect}] as $b
      | [range(0; $b | length) as $i | range($i + 1; $b | length) as $j
         | $b[$i] as $p | $b[$j] as $q
         | (([$p.r[0] + $p.r[2], $q.r[0] + $q.r[2]] | min) - ([$p.r[0], $q.r[0]] | max)) as $w
         | (([$p.r[1] + $p.r[3], $q.r[1] + $q.r[3]] | min) - ([$p.r[1], $q.r[1]] | max)) as $h
         | select($w > 1 and $h > 1) | "\($p.name) and \($q.name)"] | .[]' "$report")
  [ -z "$overlaps" ] || fail "buttons overlap in $report: $overlaps"
  echo "ok: $(jq '.buttons | length' "$report") buttons, none overlapping, in $report"
}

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
  "${xvfb[@]}" "$game" --scene Game --frames "$frames" --width "$width" --height "$height" --screenshot "$file" \
    --ui-report "$report" --inputs "$script" >"$out/menu-$name-$width.log" 2>&1 \
    || { cat "$out/menu-$name-$width.log" >&2; fail "$name at ${width}x${height} exited with an error"; }
  read -r w h deviation < <(identify -format "%w %h %[fx:standard_deviation]\n" "$file")
  [ "$w" = "$width" ] && [ "$h" = "$height" ] || fail "$file is ${w}x${h}, expected ${width}x${height}"
  awk -v d="$deviation" 'BEGIN { exit !(d > 0.02) }' || fail "$file is nearly one flat colour"
  check_texts "$file" "$report"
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
