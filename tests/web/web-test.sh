#!/usr/bin/env bash
# The web build in headless Chromium against a real game-server on a fresh SQLite file, which
# serves the page on the API's origin (play.mjs plays it); then the window's checks on the
# portrait shots (texts drawn, inside their boxes, not overlapping; buttons apart) and the
# runs' best score on the server's board.
#   web-test.sh SITE_DIR GAME_SERVER OUT_DIR
set -euo pipefail
site="$1" server="$2" out="$3"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
[ -f "$site/index.html" ] || { echo "FAIL: no web build in $site (scripts/build-web makes it)" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
[ -d "$here/node_modules/playwright-core" ] || (cd "$here" && npm ci --no-audit --no-fund >/dev/null)

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
"$server" --config "$(dirname "$server")/dev-config.json" --database "sqlite:$out/server.db" --listen 127.0.0.1 \
  --port "$port" --web-root "$site" --record-directory "$out/records" --ticket-secret-file "$out/ticket-secret" \
  >"$out/server.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do curl -fsS --max-time 1 "http://127.0.0.1:$port/healthz" >/dev/null 2>&1 && break; sleep 0.1; done

node "$here/play.mjs" "http://127.0.0.1:$port/" "$out"

game=/bin/true
source "$root/tests/app/screenshot-kit.sh"
for shot in "$out"/home-*.png; do
  report="${shot%.png}.json"
  check_texts "$shot" "$report"
  check_text_fit "$report"
  check_overlaps "$report"
done

# The best score of each run is on the board (both screens played as players of their own).
best="$(jq '[.[].bestScore] | max' "$out/facts.json")"
board="$(sqlite3 "$out/server.db" "SELECT max(score) FROM scores WHERE mode = 'single_player'")"
[ "$board" = "$best" ] || fail "the board's best score is $board, the browser's best $best"
echo "ok: the board holds the browser's best score $best"
