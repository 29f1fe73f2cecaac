# What the window's screenshot tests share, sourced by each: the software-rendered Xvfb session
# (SCREEN is its size, e.g. 1920x1080), the sanitizer build's preloads, and the checks of a
# shot's UI report. Each script sets `game` before sourcing this.
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
# Leaks inside the X, GL and font libraries are theirs; the suppressions keep ours visible.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0"
# Each run starts its search for a free display at a random number, so runs at once do not
# both take the first free one.
xvfb=(xvfb-run -a -n "$((100 + RANDOM % 800))" -s "-screen 0 ${SCREEN:-1920x1080}x24")
# A sanitizer build: Mesa unloads its driver at exit, leaving leak reports without a module
# name that no suppression can match; keeping the driver loaded lets the list apply. grep
# reads all of ldd's output: with -q it could end ldd by SIGPIPE, and pipefail would then
# take the match for a failure.
if ldd "$game" | grep libasan >/dev/null; then
  dri=$(find /usr/lib/*/dri -name swrast_dri.so 2>/dev/null | head -n 1)
  [ -n "$dri" ] && xvfb+=(env LD_PRELOAD="$(gcc -print-file-name=libasan.so) $dri")
fi

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# ui_shot PREFIX NAME WIDTH HEIGHT FRAMES ROWS [SCRIPT LINES...]: the window's shot of "Game"
# (or of the scene in $scene, e.g. Game.River.Night, seeded with $seed when set) after FRAMES frames of the script's lines, on a fresh profile holding the preference ROWS
# (SQL values), in $out; checked for its size and colours, that its texts are drawn, stay in
# their boxes and do not overlap, and that no two reachable buttons overlap. Leaves the path
# of its UI report in `report`.
ui_shot() {
  local prefix="$1" name="$2" width="$3" height="$4" frames="$5" rows="$6"
  shift 6
  local file="$out/$prefix-$name-${width}x${height}.png" script="$out/$prefix-$name.txt"
  local log="$out/$prefix-$name-$width.log"
  report="$out/$prefix-$name-${width}x${height}.json"
  printf '%s\n' "# $name" "$@" >"$script"
  rm -f "$file" "$report"
  export LANTERN_PROFILE_DIR="$out/profile-$prefix-$name-$width"
  rm -rf "$LANTERN_PROFILE_DIR"
  mkdir -p "$LANTERN_PROFILE_DIR"
  sqlite3 "$LANTERN_PROFILE_DIR/preferences.sqlite3" \
    "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; INSERT INTO preferences VALUES $rows;"
  "${xvfb[@]}" "$game" --scene "${scene:-Game}" ${seed:+--seed "$seed"} --frames "$frames" --width "$width" --height "$height" --screenshot "$file" \
    --ui-report "$report" --inputs "$script" >"$log" 2>&1 \
    || { cat "$log" >&2; fail "$name at ${width}x${height} exited with an error"; }
  check_picture "$file" "$width" "$height"
  check_texts "$file" "$report"
  check_text_fit "$report"
  check_overlaps "$report"
}

# The shot has the size asked for and is not one flat colour.
check_picture() {
  local file="$1" width="$2" height="$3" w h deviation
  read -r w h deviation < <(identify -format "%w %h %[fx:standard_deviation]\n" "$file")
  [ "$w" = "$width" ] && [ "$h" = "$height" ] || fail "$file is ${w}x${h}, expected ${width}x${height}"
  awk -v d="$deviation" 'BEGIN { exit !(d > 0.02) }' || fail "$file is nearly one flat colour (deviation $deviation)"
}

# Every text box of the report (those whose names match the pattern, when one is given) holds
# more than one colour.
check_texts() {
  local png="$1" report="$2" only="${3:-}" blank=0 count=0
  while IFS=$'\t' read -r name x y w h; do
    count=$((count + 1))
    deviation=$(convert "$png" -crop "${w}x${h}+${x}+${y}" +repage -format "%[fx:standard_deviation]" info:)
    if ! awk -v d="$deviation" 'BEGIN { exit !(d > 0.005) }'; then
      echo "blank text \"$name\" at ${w}x${h}+${x}+${y} in $png" >&2
      blank=$((blank + 1))
    fi
  done < <(jq -r --arg only "$only" --argjson W "$(identify -format %w "$png")" --argjson H "$(identify -format %h "$png")" '
      .texts[] | select($only == "" or (.name | test($only))) | .rect as [$x, $y, $w, $h]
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

# Every drawn text stays inside its own box from side to side (a pixel's slack for rounding),
# and no two drawn texts share more than two pixels of their boxes both ways.
check_text_fit() {
  local report="$1" out overlaps
  out=$(jq -r '
      .texts[] | select(.drawn and (.shown | test("^\\s*$") | not)) | .rect as [$x, $y, $w, $h] | .drawn as [$dx, $dy, $dw, $dh]
      | select($dx < $x - 1.5 or $dx + $dw > $x + $w + 1.5)
      | "\(.name) \"\(.shown)\" is \($dw | floor) px wide in a box of \($w | floor)"' "$report")
  [ -z "$out" ] || fail "texts run out of their boxes in $report: $out"
  overlaps=$(jq -r '
      [.texts[] | select(.drawn and (.shown | test("^\\s*$") | not)) | {name, d: .drawn}] as $t
      | [range(0; $t | length) as $i | range($i + 1; $t | length) as $j
         | $t[$i] as $p | $t[$j] as $q
         | (([$p.d[0] + $p.d[2], $q.d[0] + $q.d[2]] | min) - ([$p.d[0], $q.d[0]] | max)) as $w
         | (([$p.d[1] + $p.d[3], $q.d[1] + $q.d[3]] | min) - ([$p.d[1], $q.d[1]] | max)) as $h
         | select($w > 2 and $h > 2) | "\($p.name) and \($q.name)"] | .[]' "$report")
  [ -z "$overlaps" ] || fail "texts overlap in $report: $overlaps"
  echo "ok: $(jq '[.texts[] | select(.drawn)] | length' "$report") texts inside their boxes, none overlapping, in $report"
}

# The sky's light (the moon at night, the sun by day) stands clear of every text and button of
# the report, with a few pixels between.
check_sky_clear() {
  local report="$1" hits
  hits=$(jq -r '
      .sky.rect as [$x, $y, $w, $h] | ([$x - 6, $y - 6, $w + 12, $h + 12]) as [$sx, $sy, $sw, $sh]
      | (.texts + .buttons)[] | .rect as [$rx, $ry, $rw, $rh]
      | select($rx < $sx + $sw and $sx < $rx + $rw and $ry < $sy + $sh and $sy < $ry + $rh) | .name' "$report")
  [ -n "$(jq -r '.sky.light // empty' "$report")" ] || fail "$report does not place the sky's light"
  [ -z "$hits" ] || fail "the $(jq -r .sky.light "$report") sits behind $(echo $hits) in $report"
  echo "ok: the $(jq -r .sky.light "$report") stands clear of the heads-up display in $report"
}

# Each drawn text whose name matches the pattern leaves at least the fraction of its box's width
# free (the section tabs' labels keep a margin), e.g. check_margin REPORT '^Label$' 0.08.
check_margin() {
  local report="$1" pattern="$2" fraction="$3" tight
  tight=$(jq -r --arg p "$pattern" --argjson f "$fraction" '
      .texts[] | select((.name | test($p)) and .drawn) | select(.drawn[2] > .rect[2] * (1 - $f))
      | "\(.text) (\(.drawn[2] | floor) px in \(.rect[2] | floor))"' "$report")
  [ -z "$tight" ] || fail "texts fill their boxes in $report: $tight"
  echo "ok: the texts named $pattern keep a margin in $report"
}
