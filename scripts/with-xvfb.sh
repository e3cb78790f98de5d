#!/usr/bin/env bash
# Runs a command under a private Xvfb: scripts/with-xvfb.sh CMD [ARGS...]
set -uo pipefail
fdfile=$(mktemp)
# -noreset: by default the server resets whenever its last client leaves, and drops every
# connection accepted meanwhile; a test opening the display just as another closed its
# own would then find no X server.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$fdfile" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; rm -f "$fdfile"' EXIT
for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
if [ ! -s "$fdfile" ]; then echo "Xvfb did not start" >&2; exit 1; fi
export DISPLAY=":$(head -n1 "$fdfile")"
"$@"
