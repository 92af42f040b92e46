#!/usr/bin/env bash
# Builds and runs the benchmarks. Offscreen by default; pass a platform in
# QT_QPA_PLATFORM (or run under xvfb-run with QT_QPA_PLATFORM=xcb) to measure
# against a real X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --build build --target startup_bench
cmake --build build --target mouse_storm sound_bench marquee_bench clip_bench template_bench side_screen_bench check_bench disc_image_bench
build/bench/startup_bench "${1:-21}"
build/bench/mouse_storm 100000
build/bench/sound_bench 200 10 8
build/bench/marquee_bench 10
build/bench/clip_bench
build/bench/template_bench 10
# The same on a real X server.
xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/template_bench 10
build/bench/side_screen_bench 1000
xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/side_screen_bench 1000
build/bench/check_bench 5
build/bench/disc_image_bench 5
