#!/bin/sh
# Runs a GL test program (or its test listing) where a display exists, and under a private Xvfb
# where none does; there a window that cannot open is a failure, not a skip.
set -u

case " $* " in
*" --gtest_list_tests "*) exec "$@" ;;
esac
# LeakSanitizer's stop-the-world tracer crashes now and then in a process that has loaded Mesa's
# driver (a signal in the tracer after the tests passed). The GL programs still run under ASan and
# UBSan; leaks are checked in every other program.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if [ -n "${DISPLAY:-}" ] || ! command -v Xvfb >/dev/null 2>&1; then
    exec "$@"
fi

work=$(mktemp -d)
# -displayfd lets the server take a free display number itself, so parallel runs never collide;
# -noreset keeps it from resetting between the windows a test opens and closes.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/log" &
server=$!

# A server that does not end on SIGTERM within five seconds is killed: the wait is bounded.
stop_server() {
    kill "$server" 2>/dev/null
    waited=0
    while kill -0 "$server" 2>/dev/null && [ "$waited" -lt 100 ]; do
        sleep 0.05
        waited=$((waited + 1))
    done
    kill -KILL "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

tries=0
while [ ! -s "$work/display" ] && [ "$tries" -lt 200 ]; do
    sleep 0.05
    tries=$((tries + 1))
done
if [ ! -s "$work/display" ]; then
    echo "with_display.sh: Xvfb did not start" >&2
    cat "$work/log" >&2
    exit 1
fi

DISPLAY=":$(head -n 1 "$work/display")" ZEPHRA_REQUIRE_DISPLAY=1 "$@"
exit $?
