#!/usr/bin/env bash
# The web build in headless Chromium against a real game-server on a fresh SQLite file, which
# serves the page on the API's origin (play.mjs plays it, conditions.mjs tries it without
# WebGL2, without storage and closed after a death); then the window's checks on the
# portrait shots (texts drawn, inside their boxes, not overlapping; buttons apart) and the
# runs' best score on the server's board; each run's record verified by the server (whose
# boards show verified runs only) and replayed to the same end by the native runner.
#   web-test.sh SITE_DIR GAME_SERVER OUT_DIR RUNNER
set -euo pipefail
site="$1" server="$2" out="$3" runner="$4"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
[ -f "$site/index.html" ] || { echo "FAIL: no web build in $site (scripts/build-web makes it)" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
[ -d "$here/node_modules/playwright-core" ] || (cd "$here" && npm ci --no-audit --no-fund >/dev/null)

source "$root/tests/support/game-server.sh"
start_game_server "$server" "$out/server.log" --config "$(dirname "$server")/dev-config.json" \
  --database "sqlite:$out/server.db" --web-root "$site" --record-directory "$out/records" \
  --ticket-secret-file "$out/ticket-secret"

node "$here/play.mjs" "$server_url" "$out"
node "$here/conditions.mjs" "$server_url" "$out"

game=/bin/true
source "$root/tests/app/screenshot-kit.sh"
for shot in "$out"/home-*.png; do
  report="${shot%.png}.json"
  check_texts "$shot" "$report"
  check_text_fit "$report"
  check_overlaps "$report"
done

for record in "$out"/run-*.rec; do
  "$runner" --replay "$record" || fail "the native runner does not replay $(basename "$record") to its end"
done

# The server replays each uploaded record in its verification workers: those of play.mjs's
# runs, and any conditions.mjs's runs sent.
runs="$(jq length "$out/facts.json")"
count() { sqlite3 "$out/server.db" "SELECT count(*) FROM run_tickets WHERE state = '$1'"; }
for _ in $(seq 120); do
  [ "$(count queued)" = 0 ] && [ "$(count verified)" -ge "$runs" ] && break
  sleep 0.5
done
rejected="$(sqlite3 "$out/server.db" "SELECT group_concat(reason, '; ') FROM run_tickets WHERE state = 'rejected'")"
[ -z "$rejected" ] || fail "the server rejected runs played in the browser: $rejected"
[ "$(count queued)" = 0 ] || fail "the server has not verified the browser's runs after a minute"
[ "$(count verified)" -ge "$runs" ] || fail "the server verified $(count verified) of the browser's runs, $runs uploaded at least"
echo "ok: the server verified the browser's $(count verified) runs"
# The run that ended just before its page closed was sent as the page went away.
closed="$(jq .score "$out/closed.json")"
[ "$(sqlite3 "$out/server.db" "SELECT count(*) FROM run_tickets WHERE state = 'verified' AND score = $closed")" -ge 1 ] ||
  fail "the record of the run whose page closed after its death (score $closed) did not reach the server"
echo "ok: the record sent as the page closed reached the server (score $closed)"

# Each screen's best score is on the boards (both screens played as players of their own),
# the verified one too.
for best in $(jq '.[].bestScore' "$out/facts.json"); do
  for mode in single_player single_player@verified; do
    held="$(sqlite3 "$out/server.db" "SELECT count(*) FROM scores WHERE mode = '$mode' AND score = $best")"
    [ "$held" -ge 1 ] || fail "the $mode board does not hold the browser's best score $best"
  done
done
echo "ok: the boards hold the browser's best scores $(jq -c '[.[].bestScore]' "$out/facts.json")"
