#!/usr/bin/env bash
# The Debian package as a user gets it: built with CPack, checked with
# lintian (no error), unpacked into a temporary root, its desktop entry
# validated, its programs run on the sample disc offscreen from there.
#
#   package-test.sh BUILD-FOLDER SAMPLE-DISC
set -euo pipefail
build=$1 disc=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/pkg" > "$work/cpack.txt") || { cat "$work/cpack.txt"; exit 1; }
deb=$(ls "$work"/pkg/tavlin_*.deb)
lintian --fail-on error "$deb" 2>&1 | grep -v 'root privileges' || true
lintian --fail-on error "$deb" > /dev/null 2>&1 || { echo "lintian finds errors"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || { echo "no computed dependencies"; exit 1; }

dpkg -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/tavlin.desktop"
test -s "$work/root/usr/share/icons/hicolor/48x48/apps/tavlin.png"
test -s "$work/root/usr/share/icons/hicolor/scalable/apps/tavlin.svg"
"$work/root/usr/bin/tavlin" --version | grep -q '^tavlin '

# The installed menu on the sample disc, up to its first paint.
mkdir -m 700 "$work/runtime" "$work/home"
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
       XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
       TAVLIN_EXIT_WHEN_SHOWN=1 TAVLIN_EVENT_LOG="$work/events" SDL_AUDIODRIVER=dummy
(cd "$disc" && "$work/root/usr/bin/tavlin")
grep -q '^shown-at ' "$work/events" || { echo "the installed menu did not show"; exit 1; }

# The installed checker finds the installed modules beside it.
"$work/root/usr/bin/tavlin-check" --info "$disc" > "$work/check.txt"
if grep -q 'module is not there' "$work/check.txt"; then
  echo "the installed checker lacks its modules"; exit 1
fi
echo "package ok: $(basename "$deb")"
