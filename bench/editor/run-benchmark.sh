#!/usr/bin/env bash
# Measures the editor through its real window on the offscreen platform: opening, typing and
# saving generated text files of 1, 10 and 50 MiB beside the floor of the same work (QFile
# reading and writing the bytes, the editor widget's own setPlainText and its document's
# toRawText), and the start-up time to the first painted window beside a bare QMainWindow
# program built the same way. Without a build directory, the Qt 6 and the Qt 5 build in turn.
# Prints figures; judges nothing.
#
# Usage: bench/editor/run-benchmark.sh [BUILD-DIRECTORY|-] [MEGABYTES...]
set -euo pipefail
cd "$(dirname "$0")/../.."
builds=()
if [ $# -gt 0 ]; then
    [ "$1" = - ] || builds=("$1")
    shift
fi
[ ${#builds[@]} -gt 0 ] || builds=(build/qt6 build/qt5)
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 10 50)
for build in "${builds[@]}"; do
    if [ ! -d "$build" ]; then
        case "$build" in
        build/qt5) cmake --preset qt5 >/dev/null ;;
        *) cmake --preset qt6 >/dev/null ;;
        esac
    fi
    cmake --build "$build" -j "$(nproc)" --target editorbench startupeditor startupbare >/dev/null
done

work=$(mktemp -d "${TMPDIR:-/tmp}/editor-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A home of its own: the programs read the editor's settings and the file dialog writes its own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen

# Wall-clock milliseconds of one run from the start of the process to its end at the first paint.
runtime() {
    local start end
    start=$(date +%s%N)
    "$1" 2>/dev/null
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 ))
}
# Best and median, in milliseconds, of a list of microseconds.
summary() {
    sort -n | awk '{ t[NR] = $1 } END { printf "%.1f %.1f", t[1] / 1000, t[int((NR + 1) / 2)] / 1000 }'
}

for build in "${builds[@]}"; do
    echo "== $build ($(grep -m1 -o 'Qt[56]Core_DIR:PATH=[^ ]*' "$build/CMakeCache.txt" | sed 's|.*/cmake/||'))"
    rm -rf "$work/files"
    echo "Open and save through the window (milliseconds, best of 3)"
    echo "  read: QFile::readAll   stream: QTextStream::readAll in text mode   setPlain: QTextEdit::setPlainText"
    echo "  dialog: a cancelled Open, from the dialog's answer to the command's return"
    echo "  open: the Open command from the dialog's answer, the whole layout included   extra: open - dialog - setPlain - read"
    echo "  key@start: a key typed at the start of a just-opened file   Ctrl+End, key@end: Ctrl+End, then a key there"
    echo "    (each the key events and the event loop's turn after them, repaint included; end+key: their sum)"
    echo "  wider+e+k: Ctrl+End and a key, in a just-opened file whose window was then made 300 pixels wider"
    echo "  write / w+fsync: QFile writing the bytes, without and with fsync   toRaw: QTextDocument::toRawText"
    echo "  save: the Save command   extra: save - toRaw - w+fsync"
    mkdir "$work/files"
    "$build/bench/editor/editorbench" "$work/files" "${sizes[@]}" 2> >(grep -v propagateSizeHints >&2)
    echo

    # The two programs take turns, so that a change in the machine's load falls on both alike.
    runs=21
    : >"$work/editor.times"
    : >"$work/bare.times"
    for _ in $(seq "$runs"); do
        runtime "$build/bench/editor/startupeditor" >>"$work/editor.times"
        runtime "$build/bench/editor/startupbare" >>"$work/bare.times"
    done
    read -r editorBest editorMedian <<<"$(summary <"$work/editor.times")"
    read -r bareBest bareMedian <<<"$(summary <"$work/bare.times")"
    echo "Start-up to the first painted window (milliseconds, offscreen, $runs runs each, taking turns)"
    printf '  %-22s best %7.1f  median %7.1f\n' "editor" "$editorBest" "$editorMedian"
    printf '  %-22s best %7.1f  median %7.1f\n' "bare QMainWindow" "$bareBest" "$bareMedian"
    awk -v e="$editorMedian" -v b="$bareMedian" -v eb="$editorBest" -v bb="$bareBest" \
        'BEGIN { printf "  editor / bare          best %7.2f  median %7.2f\n", eb / bb, e / b }'
    echo
done
