#!/usr/bin/env bash
# Starts the menu in a real X server, waits until it takes input, clicks
# Quit, and prints how long the program took to end after the click.
#   quit_under_xvfb.sh TAVLIN DISC-FOLDER
set -u
tavlin=$1
cd "$2"
"$tavlin" & pid=$!
win=""
for _ in $(seq 100); do
  win=$(xdotool search --name '^Tavlin$' 2>/dev/null | head -n 1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no window"; kill $pid; exit 1; }
sleep 2.6 # past the start-up delay and the intro
xdotool mousemove --window "$win" 73 278 sleep 0.2 click 1
clicked=$(date +%s%N)
wait $pid; rc=$?
ended=$(date +%s%N)
echo "exit $rc after $(( (ended - clicked) / 1000000 )) ms"
