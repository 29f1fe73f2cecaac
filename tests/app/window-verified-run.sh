#!/usr/bin/env bash
# A run played in the real window under Xvfb against a game server of this build that shows
# verified scores only: the first launch signs in from the start-up scene; the second plays in
# real time from the start-up scene on, with a look at the leaderboard and the settings, a
# pause, a death revived for a video and a last death, and uploads its record at the quit.
# The server must log that record verified; the window's own record replays in the runner too.
#   window-verified-run.sh GAME_BINARY SERVER_BINARY RUNNER_BINARY OUTPUT_DIR
set -euo pipefail
game="$1"
server_binary="$2"
runner="$3"
out="$4"
mkdir -p "$out"
SCREEN=1280x720 source "$(dirname "$0")/screenshot-kit.sh"
source "$(dirname "$0")/../support/game-server.sh"

work="$out/verified-run"
rm -rf "$work"
mkdir -p "$work"
export LANTERN_SIGNING_SALT="Test-Salt-0123456789abc"
export XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work"
unset LANTERN_CONFIG LANTERN_OFFLINE
start_game_server "$server_binary" "$work/server.log" --database "sqlite:$work/game.db" --rate-limit 0 \
  --accounts-per-minute 0 --boards verified --record-directory "$work/records"
export LANTERN_SERVER_URL="$server_url"
export LANTERN_PROFILE_DIR="$work/profile"

"${xvfb[@]}" "$game" --seconds 6 >"$work/first.log" 2>&1 || { cat "$work/first.log" >&2; fail "the first launch failed"; }

# Times are of the logic's steps from the launch; the revive buttons are tapped every quarter
# second, a hidden one takes no tap.
{
  echo "3 button Leaderboard"
  echo "4 button CloseSectionButton"
  echo "4.5 button Settings"
  echo "5 button CloseSectionButton"
  echo "5.5 button StartArea"
  echo "7 button PauseButton"
  echo "8 button ResumeButton"
  for quarter in $(seq 36 200); do echo "$((quarter / 4)).$((quarter % 4 * 25)) button ReviveForAdButton"; done
} >"$work/inputs.txt"
"${xvfb[@]}" "$game" --seconds 75 --inputs "$work/inputs.txt" --record "$work/run.rec" >"$work/second.log" 2>&1 \
  || { cat "$work/second.log" >&2; fail "the second launch failed"; }
[ -s "$work/run.rec" ] || fail "the window wrote no record"

verdict=""
for _ in $(seq 2400); do
  verdict=$(grep -o 'run record [0-9a-f]* of player [0-9]*: .*' "$work/server.log" | head -n 1 || true)
  [ -n "$verdict" ] && break
  sleep 0.1
done
[ -n "$verdict" ] || { cat "$work/server.log" "$work/second.log" >&2; fail "no verdict on the window's record"; }
echo "$verdict"
case "$verdict" in
  *": verified: score "*) ;;
  *) fail "the window's run was not verified: $verdict" ;;
esac
"$runner" --replay "$work/run.rec" >"$work/replay.log" 2>&1 || { cat "$work/replay.log" >&2; fail "the window's record does not replay"; }
echo "ok: the window's run verified and its record replays"
