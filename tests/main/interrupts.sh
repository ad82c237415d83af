# Sourced by the test runners (fresh_home.sh, run_cases.sh), each of which runs one child and then
# cleans up after it in its function clean_up, which runs (through clean_up_fully) on every end of
# the runner that can be caught. An interrupt (SIGINT, SIGTERM or SIGHUP) is passed on to the
# child; once the child has ended, the runner finishes as it would, cleans up and ends by the same
# signal. CTest's own time-out stops and kills the runner and everything under it (SIGKILL), which
# none can catch.

caught=
child=
signals=0

pass_on()
{
    caught=$1
    signals=$((signals + 1))
    [ -z "$child" ] || kill -s "$1" "$child" 2>/dev/null
}

# The runner's clean_up, which no interrupt cuts short: one to the whole group also reaches the
# commands it runs (rm) and would end them half-way, when it comes as a run ends by itself.
clean_up_fully()
{
    trap '' INT TERM HUP
    clean_up
}

trap clean_up_fully EXIT
for signal in INT TERM HUP; do
    trap "pass_on $signal" "$signal"
done
# An interrupt to the whole group also ends whoever reads the output (CTest, a pipe), while the
# runner still writes: its report, and the shell's own word on a child a signal ended
# ("Terminated"). Such a write fails rather than ending the runner before it has cleaned up.
trap '' PIPE

# Runs "$@" through env (leading NAME=VALUE words set the child's environment) and leaves its
# status in `status`. The child runs in the background, so that a trap runs at once rather than
# once the child has ended; a shell without job control starts it ignoring SIGINT and SIGQUIT
# there, and SIGPIPE is ignored here, which env undoes. Its input is /dev/null.
run_child()
{
    env --default-signal=INT,QUIT,PIPE "$@" &
    child=$!
    # A signal caught before the child was known.
    [ -z "$caught" ] || kill -s "$caught" "$child" 2>/dev/null
    # A caught signal cuts the wait short; the child, signalled in turn, is waited for again.
    while :; do
        seen=$signals
        wait "$child"
        status=$?
        [ "$signals" = "$seen" ] && break
    done
}

# Ends the runner with status $1, or by the signal it caught: a shell runs no EXIT trap when a
# signal ends it, so the runner cleans up first.
end_runner()
{
    [ -n "$caught" ] || exit "$1"
    clean_up_fully
    trap - EXIT "$caught"
    kill -s "$caught" $$
}
