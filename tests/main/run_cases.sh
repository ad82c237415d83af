#!/bin/sh
# Runs a test binary as CTest does. The binary keeps a record of its run in the file that
# TEST_PREMATURE_EXIT_FILE names (tests/main/CaseGuard.h): "running" or "over", where the run is
# ("in Suite.Case", "after Suite.Case"), then the cases that failed. It removes the record once the
# run has passed, or once it has named the fault itself. What is left says what the process could
# not: a signal ended it, or it ended with status 0 (a case calling _exit(0), a destructor calling
# exit(0) after a failed case) before its run passed, or it ended at once in a case (a sanitizer's
# report). The binary runs in a home of its own (fresh_home.sh). An interrupt is passed on, and
# the run it ended is told as any run a signal ends (tests/main/interrupts.sh).
record=
clean_up()
{
    rm -f "$record"
}
. "$(dirname "$0")/interrupts.sh"
record=$(mktemp "${TMPDIR:-/tmp}/tesk-run.XXXXXX") || exit 1
run_child TEST_PREMATURE_EXIT_FILE="$record" /bin/sh "$(dirname "$0")/fresh_home.sh" "$@"
if [ -e "$record" ]; then
    state=$(sed -n 1p "$record")
    where=$(sed -n 2p "$record")
    failed=$(awk 'NR > 2 { printf "%s%s", separator, $0; separator = ", " }' "$record")
    # An empty record: the binary's main never started its run.
    if [ -z "$state" ]; then
        where="before its run started"
    fi
else
    state=passed
    where="after its run passed"
    failed=
fi
# Gone before the report, which may find its reader ended by the same interrupt.
clean_up_fully
told=yes
if [ "$status" -gt 128 ] && [ "$status" -lt 192 ]; then
    echo "[  FAILED  ] The process was ended by signal $((status - 128)) (SIG$(kill -l "$status")) $where"
elif [ "$state" = passed ]; then
    told=no
elif [ "$status" -eq 0 ] && [ "$state" = over ]; then
    echo "[  FAILED  ] The process ended with status 0 after its run failed"
    status=1
elif [ "$status" -eq 0 ]; then
    echo "[  FAILED  ] The process ended with status 0 $where, before its run passed"
    status=1
elif [ "$state" != over ]; then
    echo "[  FAILED  ] The process ended with status $status $where"
else
    told=no
fi
if [ "$told" = yes ] && [ -n "$failed" ]; then
    echo "[  FAILED  ] Failed before it ended: $failed"
fi
end_runner "$status"
