#!/bin/sh
# Drives the editor's real window on a virtual X display with xdotool: the first start is
# untitled at the default geometry, its window's class is the desktop entry's StartupWMClass
# and it carries the application icon at every size compiled in, pasting from an empty
# clipboard and selection takes nothing, typing marks the title, Ctrl+S saves through the file
# dialog, closing with changes asks first, and the next start opens where the last one closed,
# untitled whatever the arguments, with the entry's class whatever the instance name.
# Every wait polls with a time limit, so the check is quick where the machine is and still
# patient on a slow one.
#
# Usage: endtoend.sh PROGRAM DESKTOPENTRY
# Exits with 77 (skipped) when Xvfb, xdotool or xprop is missing. With ENDTOEND_SCREENSHOT=FILE
# (and ImageMagick's import) a picture of the screen is taken while the edited window is shown.
set -u

for tool in Xvfb xdotool xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
program=$(realpath "$1")
wmclass=$(sed -n 's/^StartupWMClass=//p' "$2")

work=$(mktemp -d "${TMPDIR:-/tmp}/editor-endtoend.XXXXXX")
xvfb=""
editor=""
cleanup() {
    [ -n "$editor" ] && kill "$editor" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*"
    [ -s "$work/editor.log" ] && sed 's/^/editor: /' "$work/editor.log"
    exit 1
}

# waitfor SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds or the time is up.
waitfor() {
    tries=$(($1 * 20))
    shift
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.05
    done
}

# A settings store, file dialog history and runtime folder of the check's own.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE XDG_CURRENT_DESKTOP DESKTOP_SESSION
settings="$XDG_CONFIG_HOME/Kestrane/Application Example.conf"
document="$work/note.txt"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
waitfor 20 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(cat "$work/display")
export DISPLAY

start() {
    "$program" "$@" >"$work/editor.log" 2>&1 &
    editor=$!
}

# findwindow REGEX: sets $found to the visible window whose name matches.
findwindow() {
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$found" ]
}

nowindow() {
    ! findwindow "$1"
}

titleis() {
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]
}

geometryis() {
    xdotool getwindowgeometry --shell "$window" >"$work/geometry" 2>/dev/null || return 1
    grep -qx "X=$1" "$work/geometry" && grep -qx "Y=$2" "$work/geometry" \
        && grep -qx "WIDTH=$3" "$work/geometry" && grep -qx "HEIGHT=$4" "$work/geometry"
}

# The window's WM_CLASS is "INSTANCE", then the class the desktop entry expects.
classis() {
    xprop -id "$window" WM_CLASS >"$work/class" 2>&1 &&
        [ "$(cat "$work/class")" = "WM_CLASS(STRING) = \"$1\", \"$wmclass\"" ]
}

holds() {
    [ -f "$document" ] && [ "$(od -An -c "$document")" = "$(printf '%s' "$1" | od -An -c)" ]
}

ended() {
    ! kill -0 "$editor" 2>/dev/null
}

focus() {
    xdotool windowfocus --sync "$1" >/dev/null 2>&1
}

# The first start: no stored geometry, an untitled document.
start
waitfor 30 findwindow '^untitled\.txt - Application$' || fail "no untitled window appeared"
window=$found
waitfor 10 geometryis 200 200 400 400 || fail "first start not at 200,200 400x400: $(tr '\n' ' ' <"$work/geometry")"

# The shell matches the window to its desktop entry by the class, and shows the icon that the
# window gives at the size it needs: title bar, taskbar, task switcher.
[ -n "$wmclass" ] || fail "the desktop entry has no StartupWMClass"
waitfor 10 classis application || fail "the window's class is not the desktop entry's $wmclass: $(cat "$work/class")"
icons=$(xprop -id "$window" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)):.*/\1x\2/p' | tr '\n' ' ')
[ "$icons" = "16x16 22x22 24x24 32x32 48x48 64x64 128x128 " ] || fail "the window's icon sizes are '$icons'"

# A fresh display has nothing on the clipboard and no primary selection: every way to paste
# takes nothing, before and after typing, and marks nothing.
focus "$window"
pastenothing() {
    xdotool key ctrl+v
    xdotool key shift+Insert
    xdotool mousemove --window "$window" 200 200 click 2
    xdotool key alt+e
    sleep 0.3 # the Edit menu opens; P is its Paste
    xdotool key p
    xdotool key ctrl+v
    sleep 0.3
    ended && fail "a paste of nothing ended the editor ($1)"
    return 0
}
pastenothing "untitled, empty"
titleis 'untitled.txt - Application' || fail "a paste of nothing marked the title: $(xdotool getwindowname "$window")"
xdotool type --delay 20 'hello'
waitfor 10 titleis 'untitled.txt* - Application' || fail "typing did not mark the title: $(xdotool getwindowname "$window")"
pastenothing "after typing"

if [ -n "${ENDTOEND_SCREENSHOT:-}" ] && command -v import >/dev/null 2>&1; then
    import -window root "$ENDTOEND_SCREENSHOT"
fi

# Ctrl+S on an untitled document asks for a name.
xdotool key ctrl+s
waitfor 20 findwindow '^Save As$' || fail "Ctrl+S showed no save dialog"
dialog=$found
focus "$dialog"
xdotool type --delay 10 "$document"
xdotool key Return
waitfor 20 holds 'hello' || fail "the file does not hold the typed text"
waitfor 10 titleis 'note.txt - Application' || fail "title after saving: $(xdotool getwindowname "$window")"
waitfor 10 nowindow '^Save As$' || fail "the save dialog stayed open"

# Closing with unsaved changes asks; Escape answers Cancel and the window stays.
focus "$window"
xdotool type --delay 20 ' world'
waitfor 10 titleis 'note.txt* - Application' || fail "the second edit did not mark the title"
xdotool key ctrl+q
waitfor 20 findwindow '^Application$' || fail "closing with changes did not ask"
prompt=$found
focus "$prompt"
xdotool key Escape
waitfor 10 nowindow '^Application$' || fail "the prompt did not go away on Escape"
ended && fail "the editor ended although the close was cancelled"
titleis 'note.txt* - Application' || fail "cancelling the close changed the title"

# Move and resize, save (no dialog for a named document), then close without a question.
xdotool windowmove "$window" 300 150
xdotool windowsize "$window" 500 350
waitfor 10 geometryis 300 150 500 350 || fail "the window did not move: $(tr '\n' ' ' <"$work/geometry")"
focus "$window"
xdotool key ctrl+s
waitfor 10 titleis 'note.txt - Application' || fail "Ctrl+S on the named document did not save"
holds 'hello world' || fail "the file does not hold the whole text"
xdotool key ctrl+q
waitfor 20 ended || fail "Ctrl+Q on a saved document did not end the editor"
wait "$editor"
status=$?
editor=""
[ "$status" -eq 0 ] || fail "exit status $status"
[ -f "$settings" ] || fail "no geometry stored in $settings"

# The next start opens where the last one closed, untitled again: a file name argument is
# ignored, and the toolkit takes its own options (-name sets the instance, not the class).
start -style fusion -name editor "$document"
waitfor 30 findwindow '^untitled\.txt - Application$' || fail "no window on the second start"
window=$found
waitfor 10 classis editor || fail "-name changed more than the instance: $(cat "$work/class")"
waitfor 10 geometryis 300 150 500 350 || fail "geometry not restored: $(tr '\n' ' ' <"$work/geometry")"
focus "$window"
xdotool key ctrl+q
waitfor 20 ended || fail "the second start did not end on Ctrl+Q"
wait "$editor"
status=$?
editor=""
[ "$status" -eq 0 ] || fail "exit status $status on the second start"

echo "PASS"
