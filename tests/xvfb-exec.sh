#!/usr/bin/env bash
# Runs a command under an X server of its own (Xvfb, 1280x720x24 unless XVFB_SCREEN says otherwise).
# The server chooses a free display itself (-displayfd), so window tests started side by side never
# race for one display number or end up sharing a server that goes away under them. The command's
# exit status is passed through; the server stops with it.
set -uo pipefail
if [ $# -eq 0 ]; then echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; fi
screen=${XVFB_SCREEN:-1280x720x24}
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$numfile" 2>/dev/null &
server=$!
stop() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$numfile"; }
trap stop EXIT
trap 'exit 143' TERM INT
display=
for _ in $(seq 1 200); do  # up to 20 s for the server to come up on a loaded machine
  display=$(tr -dc '0-9' <"$numfile")
  [ -n "$display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then echo "xvfb-exec: Xvfb did not start" >&2; exit 1; fi
DISPLAY=":$display" "$@"
