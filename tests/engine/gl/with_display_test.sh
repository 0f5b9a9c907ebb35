#!/bin/sh
# with_display.sh with a display server that ignores SIGTERM: the program it ran still ends, with
# the program's own status, and the server is gone afterwards.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/bin"
cat >"$work/bin/Xvfb" <<'SERVER'
#!/bin/sh
echo $$ >"$FAKE_SERVER_PID"
trap '' TERM
echo 97 >&3
exec 3>&-
while :; do sleep 0.1; done
SERVER
chmod +x "$work/bin/Xvfb"

status=0
env -u DISPLAY PATH="$work/bin:$PATH" FAKE_SERVER_PID="$work/pid" \
    "$here/with_display.sh" sh -c 'echo "display $DISPLAY"; exit 7' >"$work/out" 2>&1 || status=$?
cat "$work/out"
[ "$status" -eq 7 ] || { echo "expected the program's status 7, got $status"; exit 1; }
grep -q "display :97" "$work/out" || { echo "the program did not run on the server's display"; exit 1; }
if kill -0 "$(cat "$work/pid")" 2>/dev/null; then
    echo "the display server still runs"
    kill -KILL "$(cat "$work/pid")"
    exit 1
fi
echo "with_display_test: the server was stopped and the status kept"
