#!/usr/bin/env bash
# Starts the menu on the bundled sample disc (built by the generator into
# build/disc). Without a display it runs the menu under Xvfb, saves a
# screenshot of the main window once it has started, and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
top=$PWD
cd build/disc

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$top/build/tavlin"
fi

echo "No display here: starting the menu under Xvfb to show that it starts."
shot="$top/build/tavlin-screenshot.png"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
export TAVLIN_EVENT_LOG="$XDG_RUNTIME_DIR/tavlin-events.log"
rm -f "$TAVLIN_EVENT_LOG"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" & pid=$!
  # Until the menu takes input (its start-up delay is over), 30 s at most.
  for _ in $(seq 300); do
    grep -qx "enabled frmTavlin" "$TAVLIN_EVENT_LOG" 2>/dev/null && break
    sleep 0.1
  done
  win=$(xdotool search --onlyvisible --name "^Tavlin$" 2>/dev/null | head -n 1 || true)
  if [ -n "$win" ]; then import -window "$win" "$2"; else import -window root "$2"; fi
  kill "$pid"; wait "$pid" 2>/dev/null || true
' _ "$top/build/tavlin" "$shot"
echo "Screenshot of the main window: $shot"
