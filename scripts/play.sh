#!/usr/bin/env bash
# Sets everything up, builds in release and starts the game on the demo data. Arguments go to the
# game (for example --frames N to run it without a display; see the README).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESK_TESTS=OFF -DTESK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target tesk_game demo_data
exec "$build/program/tesk_game" "$@"
