#!/usr/bin/env bash
# Sets everything up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build/sanitize"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESK_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" >/dev/null
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Libraries the display brings in keep some data until the process ends.
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
cd "$build"
# Each suite's cases run in a shuffled order, so that a case that depends on another shows; the
# seed is printed, and TESK_TEST_SEED=N runs the same order again.
seed=${TESK_TEST_SEED:-$((RANDOM % 99999 + 1))}
if ! [[ "$seed" =~ ^[1-9][0-9]{0,4}$ ]]; then
    echo "TESK_TEST_SEED=$seed is not a number from 1 to 99999" >&2
    exit 2
fi
export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed
echo "Test order: shuffled with seed $seed (TESK_TEST_SEED=$seed repeats it)"
# The window tests (label "window") open real windows: every test runs on a virtual X display. The
# server is not reset when its last client goes: a reset takes it away for tens of milliseconds,
# in which a test's new connection fails.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$(nproc)" "$@" || {
    status=$?
    echo "Test order: shuffled with seed $seed (TESK_TEST_SEED=$seed repeats it)"
    exit "$status"
}
