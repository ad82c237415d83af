#!/bin/sh
# Runs a test program with a home, per-user folders (data, configuration, cache, state, runtime)
# and a temporary folder (TMPDIR) of its own, made fresh and removed afterwards: no test reads or
# changes the files of whoever runs the tests, and what the program leaves in its temporary folder,
# interrupted or not, goes with the home. The program's exit status is this script's; a signal
# that ends it shows as 128 + its number. An interrupt is passed on to the program, and the
# folders are removed once it has ended (tests/main/interrupts.sh).
home=
clean_up()
{
    rm -rf "$home"
}
. "$(dirname "$0")/interrupts.sh"
home=$(mktemp -d "${TMPDIR:-/tmp}/tesk-home.XXXXXX") || exit 1
mkdir -m 700 "$home/runtime" "$home/tmp" || exit 1
# The key to the user's own X display stays where the real home keeps it.
if [ -z "${XAUTHORITY:-}" ] && [ -n "${HOME:-}" ] && [ -e "$HOME/.Xauthority" ]; then
    export XAUTHORITY="$HOME/.Xauthority"
fi
unset XDG_PICTURES_DIR
run_child HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$home/runtime" \
    TMPDIR="$home/tmp" "$@"
end_runner "$status"
