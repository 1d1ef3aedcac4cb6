#!/bin/sh
# Starts the editor where it can open no display: with neither DISPLAY nor WAYLAND_DISPLAY set,
# and with a DISPLAY that names a display no server runs. Each time it says so in one line on
# standard error, with the command that starts it on a virtual display, and ends with status 1.
# A platform that does not exist still gets the toolkit's own words (and its abort), and the
# toolkit's own ways of choosing a platform that needs no display, -platform offscreen and
# QT_QPA_PLATFORM=offscreen, still start the editor: it must still be running when the check
# ends it, after 2 s.
#
# Usage: nodisplay.sh PROGRAM
set -u
program=$(realpath "$1")

work=$(mktemp -d "${TMPDIR:-/tmp}/editor-nodisplay.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_FATAL_WARNINGS
ulimit -c 0

failures=0
fail() {
    echo "FAIL: $*"
    sed 's/^/editor: /' "$work/err"
    failures=$((failures + 1))
}

# run COMMAND...: sets $status; standard output and error go to $work/out and $work/err.
run() {
    "$@" >"$work/out" 2>"$work/err"
    status=$?
}

# nodisplay WHAT LINE COMMAND...: the editor ends at once with status 1 and LINE alone.
nodisplay() {
    what=$1 line=$2
    shift 2
    run "$@"
    [ "$status" -eq 1 ] || fail "$what: exit status $status, not 1"
    [ "$(cat "$work/err")" = "$line" ] || fail "$what: not the one line '$line'"
    [ ! -s "$work/out" ] || fail "$what: wrote to standard output"
}

hint="start it in a desktop session, or on a virtual display with: xvfb-run -a $program"
nodisplay "no DISPLAY" "application: cannot open a display, as DISPLAY is not set; $hint" "$program"

# A display number that no server has taken, by its socket, abstract socket or lock file.
number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] ||
    grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix 2>/dev/null; do
    number=$((number + 1))
done
nodisplay "DISPLAY=:$number" "application: cannot open the display \":$number\"; $hint" \
    env DISPLAY=":$number" "$program"
nodisplay "-platform xcb" "application: cannot open a display, as DISPLAY is not set; $hint" \
    "$program" -platform xcb

# Another failure of the platform is the toolkit's to explain.
run env QT_QPA_PLATFORM=nosuchplatform "$program"
[ "$status" -eq 134 ] || fail "an unknown platform: exit status $status, not the toolkit's abort"
grep -q 'no Qt platform plugin could be initialized' "$work/err" ||
    fail "an unknown platform: the toolkit's message is missing"
grep -q 'cannot open' "$work/err" && fail "an unknown platform is reported as a missing display"

# started WHAT COMMAND...: the editor runs until ended, and says nothing of a display.
started() {
    what=$1
    shift
    run timeout 2 "$@"
    [ "$status" -eq 124 ] || fail "$what: ended by itself with status $status"
    grep -q -e 'cannot open' -e 'could not' "$work/err" && fail "$what: complains at start"
}
started "-platform offscreen" "$program" -platform offscreen
started "QT_QPA_PLATFORM=offscreen" env QT_QPA_PLATFORM=offscreen "$program"

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
