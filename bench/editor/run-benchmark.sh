#!/usr/bin/env bash
# Measures the editor through its real window on the offscreen platform beside a bare
# QPlainTextEdit given the same bytes, in the same run, each run a process of its own: opening,
# a key at the start, typing in the middle, Ctrl+End and a key there, saving, and the peak
# resident size after the open; on 50 MB of ordinary lines, a 5 MB single line, 20 MB in ten
# lines, 5 MB of mixed scripts and 5 MB of right-to-left paragraphs. Then the slowest key after
# the open (typing, Backspace, Delete; in the middle, at the start, after Ctrl+End); the open as
# the user sees it (the first screen, the whole file, keys pressed meanwhile, the peak) beside the
# bare widget's setPlainText; and the start-up time to the first painted window beside a bare
# QMainWindow program built the same way. Without a build directory, the Qt 6 and the Qt 5 build
# in turn. Prints figures; judges nothing.
#
# Usage: bench/editor/run-benchmark.sh [BUILD-DIRECTORY|-] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
builds=()
if [ $# -gt 0 ]; then
    [ "$1" = - ] || builds=("$1")
    shift
fi
[ ${#builds[@]} -gt 0 ] || builds=(build/qt6 build/qt5)
rounds=${1:-3}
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

# The slowest of 20 keys of each kind at each place after the open, the editor beside the bare
# widget, best of the rounds: a key that costs more than a frame now and then shows in every run.
# (The 5 MB line and the ten 2 MB lines are left out: there every key lays out megabytes anew,
# about 1.8 s for the one line, in either widget.)
keysAfterOpen() {
    local bench="$1/bench/editor/editorbench"
    echo "The slowest key after the open (milliseconds: the slowest of 20 keys of each kind, best of $rounds runs each,"
    echo "  taking turns; each key the key events and the event loop's turn after them, repaint included)"
    echo "  in the middle of the middle line, at the start (Ctrl+Home), at the end (Ctrl+End): typing, Backspace, Delete"
    printf '  %-38s %-6s %26s %26s %26s\n' "" "" "middle" "start" "end"
    printf '  %-38s %-6s' file who
    for _ in middle start end; do printf ' %8s %8s %8s' type bksp del; done
    printf '\n'
    for fixture in "lines 50 50 MB, 666,667 lines of 75 bytes" "mixed 5 5 MB of mixed scripts" \
        "rtl 5 5 MB of right-to-left paragraphs"; do
        read -r kind megabytes label <<<"$fixture"
        "$bench" generate "$kind" "$megabytes" "$work/files/keys.txt"
        : >"$work/editor.keys"
        : >"$work/bare.keys"
        for _ in $(seq "$rounds"); do
            for who in editor bare; do
                "$bench" keys "$who" "$work/files/keys.txt" 2> >(grep -v propagateSizeHints >&2) >>"$work/$who.keys"
            done
        done
        for who in editor bare; do
            awk -v label="$label" -v who="$who" '
                { for (i = 1; i <= 9; ++i) if (NR == 1 || $i < best[i]) best[i] = $i }
                END { printf "  %-38s %-6s", label, who
                      for (i = 1; i <= 9; ++i) printf " %8.1f", best[i]
                      printf "\n" }' "$work/$who.keys"
        done
    done
    echo
}

# The middle value of the numbers on standard input, "-" for none.
median() {
    sort -n | awk '$1 != "-" { v[++n] = $1 } END { if (n) printf "%.1f", v[int((n + 1) / 2)]; else printf "-" }'
}

# The editor's open as the user sees it, beside the bare widget given the same bytes, on the
# files of the first table; each run a process of its own, the three kinds taking turns.
progressive_open() {
    local build=$1 bench="$1/bench/editor/editorbench" fixture kind megabytes label who
    echo "Opening as the user sees it (median of $rounds runs each, taking turns; milliseconds, MiB)"
    echo "  title: from the file dialog's answer to the title showing the name (the dialog's own closing"
    echo "  included, which writes and syncs its settings; the file is on disk before)   first screen: to"
    echo "  the end of the first paint that shows text"
    echo "  whole: to the whole file in   bare: the bare widget's read, decode and setPlainText to its first paint"
    echo "  keys: a Down on every turn of the event loop while the file comes in, the median key, and the"
    echo "  slowest key of all runs   peak: the peak resident size once the whole file is in"
    printf '  %-34s %6s %12s %8s %8s %11s %8s %8s %6s %6s\n' file title "first screen" whole bare whole/bare \
        "key med" "key max" peak "bare"
    for fixture in "lines 50 50 MB, 666,667 lines of 75 bytes" "longline 5 5 MB on one line" \
        "tenlines 20 20 MB in 10 lines" "mixed 5 5 MB of mixed scripts" \
        "rtl 5 5 MB of right-to-left paragraphs"; do
        read -r kind megabytes label <<<"$fixture"
        "$bench" generate "$kind" "$megabytes" "$work/files/fixture.txt"
        for who in load loadkeys bare; do
            : >"$work/$who.figures"
        done
        for _ in $(seq "$rounds"); do
            for who in load loadkeys bare; do
                cp "$work/files/fixture.txt" "$work/files/run.txt"
                # On disk before the run, as a file the user opens is: else the file dialog's
                # own sync of its settings, before it returns, writes out the fresh copy too.
                sync
                "$bench" "$who" "$work/files/run.txt" 2> >(grep -v propagateSizeHints >&2) >>"$work/$who.figures"
            done
        done
        local title first whole peak keyMedian keyMax bare barePeak
        title=$(awk '{ print $4 }' "$work/load.figures" | median)
        first=$(awk '{ print $1 }' "$work/load.figures" | median)
        whole=$(awk '{ print $2 }' "$work/load.figures" | median)
        peak=$(awk '{ print $3 }' "$work/load.figures" | median)
        keyMedian=$(awk '{ print $1 }' "$work/loadkeys.figures" | median)
        keyMax=$(awk '$2 != "-" { print $2 }' "$work/loadkeys.figures" | sort -n | tail -n 1)
        bare=$(awk '{ print $1 }' "$work/bare.figures" | median)
        barePeak=$(awk '{ print $7 }' "$work/bare.figures" | median)
        printf '  %-34s %6s %12s %8s %8s %11s %8s %8s %6.0f %6.0f\n' "$label" "$title" "$first" "$whole" "$bare" \
            "$(awk -v w="$whole" -v b="$bare" 'BEGIN { printf "%.2f", w / b }')" "$keyMedian" "${keyMax:--}" \
            "$peak" "$barePeak"
    done
    echo
}

for build in "${builds[@]}"; do
    echo "== $build ($(grep -m1 -o 'Qt[56]Core_DIR:PATH=[^ ]*' "$build/CMakeCache.txt" | sed 's|.*/cmake/||'))"
    rm -rf "$work/files"
    mkdir "$work/files"
    bench="$build/bench/editor/editorbench"
    echo "Editor and bare QPlainTextEdit on the same bytes (milliseconds, best of $rounds runs each, taking turns)"
    echo "  open: from the file dialog's answer (bare: from reading the file) to the first paint after the"
    echo "  whole file is in"
    echo "  key@start: a key typed at the start of the just-opened file   middle: the slowest of ten keys in the"
    echo "  middle   Ctrl+End, key@end: Ctrl+End, then a key there (each the key events and the event loop's turn"
    echo "  after them, repaint included)   save: the Save command (bare: toPlainText, write, fsync)"
    echo "  peak: the peak resident size after the open, MiB   ratios: editor / bare"
    printf '  %-34s %-6s %8s %9s %8s %8s %8s %8s %6s\n' file who open key@start middle Ctrl+End key@end save peak
    for fixture in "lines 50 50 MB, 666,667 lines of 75 bytes" "longline 5 5 MB on one line" \
        "tenlines 20 20 MB in 10 lines" "mixed 5 5 MB of mixed scripts" "rtl 5 5 MB of right-to-left paragraphs"; do
        read -r kind megabytes label <<<"$fixture"
        "$bench" generate "$kind" "$megabytes" "$work/files/fixture.txt"
        : >"$work/editor.figures"
        : >"$work/bare.figures"
        for _ in $(seq "$rounds"); do
            for who in editor bare; do
                cp "$work/files/fixture.txt" "$work/files/run.txt"
                sync # see progressive_open
                "$bench" "$who" "$work/files/run.txt" 2> >(grep -v propagateSizeHints >&2) >>"$work/$who.figures"
            done
        done
        for who in editor bare; do
            awk -v label="$label" -v who="$who" '
                { for (i = 1; i <= 7; ++i) if (NR == 1 || $i < best[i]) best[i] = $i }
                END { printf "  %-34s %-6s %8.1f %9.1f %8.1f %8.1f %8.1f %8.1f %6.0f\n", label, who,
                      best[1], best[2], best[3], best[4], best[5], best[6], best[7]
                      for (i = 1; i <= 7; ++i) printf "%s ", best[i] > "/dev/stderr"
                      printf "\n" > "/dev/stderr" }' \
                "$work/$who.figures" 2>"$work/$who.best"
        done
        read -r -a e <"$work/editor.best"
        read -r -a b <"$work/bare.best"
        awk -v e="${e[*]}" -v b="${b[*]}" 'BEGIN { n = split(e, x); split(b, y)
            printf "  %-34s %-6s", "", "ratio"
            w[1] = 8; w[2] = 9; w[3] = 8; w[4] = 8; w[5] = 8; w[6] = 8; w[7] = 6
            for (i = 1; i <= n; ++i) printf " %*s", w[i], (y[i] > 0 ? sprintf("%.2f", x[i] / y[i]) : "-")
            printf "\n" }'
    done
    echo

    keysAfterOpen "$build"
    progressive_open "$build"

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
