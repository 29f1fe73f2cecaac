#!/usr/bin/env bash
# Screenshot test of the leaderboards in the real window under Xvfb, against a game server of
# this build seeded with a few hundred players (names in several scripts), on a portrait phone
# screen and in a landscape window: the full world board with the player's own rank under it
# (in English and Arabic), the empty country board (the player's address has no country) with
# its quiet line, and the nickname panel of a first entry. Each shot is checked as the menu shots are: every text it reports has something
# drawn in its box, no two reachable buttons overlap, and the shot is not one flat colour.
#   leaderboard-screenshots.sh GAME_BINARY SERVER_BINARY OUTPUT_DIR
set -euo pipefail
game="$1"
server_binary="$2"
out="$3"
mkdir -p "$out"
SCREEN=1920x1400 source "$(dirname "$0")/screenshot-kit.sh"
source "$(dirname "$0")/../support/game-server.sh"

# The server on a throw-away database, seeded, on a free port; stopped by its id at the end.
work="$out/leaderboard-server"
rm -rf "$work"
mkdir -p "$work"
export LANTERN_SIGNING_SALT="Test-Salt-0123456789abc"
export XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work"
unset LANTERN_CONFIG
database="sqlite:$work/game.db"
"$server_binary" seed --development --players 300 --database "$database" >"$work/seed.log" 2>&1 \
  || { cat "$work/seed.log" >&2; fail "the seed failed"; }
# Every signed score goes on the boards (--boards all): the scores are submitted without runs.
start_game_server "$server_binary" "$work/server.log" --database "$database" --rate-limit 0 --accounts-per-minute 0 \
  --boards all
export LANTERN_SERVER_URL="$server_url"
token=$(curl -fsS -X POST -d "time=$(date +%s)" "${LANTERN_SERVER_URL}/api/v1/anonymous" | jq -r .data.token)
[ -n "$token" ] && [ "$token" != null ] || fail "no account from the server"
curl -fsS -X POST -H "Authorization: Bearer $token" --data-urlencode "name=Lantern Rider" -d "time=$(date +%s)" \
  "${LANTERN_SERVER_URL}/api/v1/user/name" >/dev/null || fail "the name was not saved"
# A low score, so the player's own row under the top 25 is the only place it shows. A signed
# request: the MD5 of the salt and the values in the parameters' name order.
now=$(date +%s)
hash=$(printf '%s' "${LANTERN_SIGNING_SALT}single_player${now}42" | md5sum | cut -d' ' -f1)
curl -fsS -X POST -H "Authorization: Bearer $token" -d "mode=single_player" -d "time=$now" -d "value=42" -d "hash=$hash" \
  "${LANTERN_SERVER_URL}/api/v1/user/score" >/dev/null || fail "the score was not saved"

# A profile signed in to that account; past the first entry unless asked otherwise.
profile() {
  local dir="$1" first="$2"
  rm -rf "$dir"
  mkdir -p "$dir"
  (umask 077 && jq -n --arg t "$token" '{playerToken: $t}' >"$dir/credentials.json")
  if [ "$first" = no ]; then
    sqlite3 "$dir/preferences.sqlite3" \
      "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; INSERT INTO preferences VALUES('FirstEntry', 1);"
  fi
}



# shot NAME WIDTH HEIGHT FRAMES FIRST_ENTRY(yes|no) TEXTS(pattern) [SCRIPT LINES...]
shot() {
  local name="$1" width="$2" height="$3" frames="$4" first="$5" texts="$6"
  shift 6
  local file="$out/leaderboard-$name-${width}x${height}.png" report="$out/leaderboard-$name-${width}x${height}.json"
  local script="$out/leaderboard-$name.txt" log="$out/leaderboard-$name-$width.log"
  printf '%s\n' "# $name" "$@" >"$script"
  rm -f "$file" "$report"
  export LANTERN_PROFILE_DIR="$out/profile-leaderboard-$name-$width"
  profile "$LANTERN_PROFILE_DIR" "$first"
  "${xvfb[@]}" "$game" --scene Game --frames "$frames" --width "$width" --height "$height" --screenshot "$file" \
    --ui-report "$report" --inputs "$script" ${language:+--language "$language"} >"$log" 2>&1 \
    || { cat "$log" >&2; fail "$name at ${width}x${height} exited with an error"; }
  check_picture "$file" "$width" "$height"
  check_texts "$file" "$report" "$texts"
  # The first-entry nickname panel lies over the menu's texts, which the fit check would take
  # for texts overlapping one another.
  [ "$first" = yes ] || check_text_fit "$report"
  check_overlaps "$report"
}

# What the report says a shot shows: the texts of its live rows, or of a named text.
shown() { jq -r --arg n "$2" '[.texts[] | select(.name == $n) | .text] | join("|")' "$1"; }

for size in "720 1280" "1280 720"; do
  set -- $size
  shot full "$1" "$2" 120 no . "0.2 button Leaderboard"
  report="$out/leaderboard-full-$1x$2.json"
  rows=$(jq '[.texts[] | select(.name == "Rank")] | length' "$report")
  [ "$rows" -ge 5 ] || fail "the full board shows $rows rows"
  # The seeded players all score far more than the player's 42.
  own() { jq -r '[.texts[] | select(.name == "Score" and .text == "42")] | length' "$1"; }
  [ "$(own "$report")" = 1 ] || fail "the full board does not show the player's own row"
  language=ar shot full-ar "$1" "$2" 120 no . "0.2 button Leaderboard"
  [ "$(own "$out/leaderboard-full-ar-$1x$2.json")" = 1 ] || fail "the Arabic board does not show the player's own row"
  shot empty "$1" "$2" 140 no . "0.2 button Leaderboard" "1.0 button CountryButton"
  [ -n "$(shown "$out/leaderboard-empty-$1x$2.json" BoardStatus)" ] || fail "the empty board has no quiet line"
  shot nickname "$1" "$2" 40 yes '^(Nickname.*|Label)$'
  [ "$(jq '[.buttons[] | select(.name == "CloseNicknameButton")] | length' "$out/leaderboard-nickname-$1x$2.json")" = 0 ] \
    || fail "a first entry's nickname panel shows its close control"
done
