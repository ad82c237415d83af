#!/bin/sh
# Runs a test binary as CTest does. The binary keeps a record of its run in the file that
# TEST_PREMATURE_EXIT_FILE names and removes it once the run has passed: a process that ends
# with status 0 and leaves it (a case calling _exit(0), a destructor calling exit(0) after a
# failed case) has not passed.
record=$(mktemp "${TMPDIR:-/tmp}/tesk-run.XXXXXX") || exit 1
TEST_PREMATURE_EXIT_FILE=$record "$@"
status=$?
if [ -e "$record" ]; then
    if [ "$status" -eq 0 ]; then
        echo "[  FAILED  ] The process ended with status 0 before its run passed; its last case started: $(cat "$record")"
        status=1
    fi
    rm -f "$record"
fi
exit "$status"
