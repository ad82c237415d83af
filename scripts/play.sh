#!/usr/bin/env bash
# Sets everything up, builds in release and starts the game on the demo data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESK_TESTS=OFF -DTESK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
game="$build/game/main/tesk-game"
if [ ! -x "$game" ]; then
  echo "The game is not built yet."
  exit 0
fi
exec "$game" "$@"
