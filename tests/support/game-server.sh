# The shell tests' launcher of this build's game server: started on 127.0.0.1 on a port it
# picks itself (named in its first log line), stopped by its id when the test exits. Sourced
# by tests/app's window tests and tests/web's browser test.
#   start_game_server BINARY LOG [FLAGS...]
# FLAGS follow "serve --listen 127.0.0.1 --port 0"; sets server_pid, server_port and server_url
# ("http://127.0.0.1:PORT/"), or prints the log and fails when the server does not come up.
start_game_server() {
  local binary="$1" log="$2"
  shift 2
  # The log exists before the server starts, so the wait for its port never reads a missing file.
  : >"$log"
  "$binary" serve --listen 127.0.0.1 --port 0 "$@" >"$log" 2>&1 &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true' EXIT
  server_port=""
  for _ in $(seq 200); do
    server_port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log" | head -n 1)
    [ -n "$server_port" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$server_port" ]; then
    cat "$log" >&2
    echo "FAIL: the game server did not start" >&2
    exit 1
  fi
  server_url="http://127.0.0.1:$server_port/"
}
