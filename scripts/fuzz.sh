#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one:
#   scripts/fuzz.sh TARGET [SECONDS [LIBFUZZER OPTIONS...]]
# (TARGET is the stem of fuzz/TARGET.cpp). Seeds come from fuzz/corpus/TARGET/; the targets that
# read XML also get documents nested 60,000 deep, made here because they are too big to keep.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS [OPTIONS...]]}
seconds=${2:-300}
shift $(( $# < 2 ? $# : 2 ))
bash "$root/scripts/setup.sh"
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTESK_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "fuzz_$target"
work="$build/corpus/$target"
mkdir -p "$work"
case "$target" in
guide_reader | lang_xml | properties_parser | resource_manifest | script_file | video_settings | xml_depth | xml_reader)
    # Plain nesting, and the close marks and instructions a careless depth count is fooled by.
    repeat() { printf -- "$1%.0s" $(seq 60000); }
    [ -f "$work/deep_plain" ] || { repeat '<a>'; repeat '</a>'; } >"$work/deep_plain"
    [ -f "$work/deep_quoted_close" ] || repeat '<a x="/>">' >"$work/deep_quoted_close"
    [ -f "$work/deep_text_close" ] || repeat '<a>/>' >"$work/deep_text_close"
    [ -f "$work/deep_instruction" ] || { printf '<?x '; repeat '<a>'; printf '?>'; } >"$work/deep_instruction"
    ;;
esac
seeds=()
[ -d "$root/fuzz/corpus/$target" ] && seeds=("$root/fuzz/corpus/$target")
"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 "$@" "$work" "${seeds[@]}"
