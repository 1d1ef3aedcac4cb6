#!/usr/bin/env bash
# Measures suiteshift on a generated 50 MB corpus against the floor of the same work:
# -diff against cat over the same files, rewriting against copying every file to a synced
# temporary beside it and renaming it over the original. Prints figures; judges nothing.
#
# Usage: bench/suiteshift/run-benchmark.sh [BUILD-DIRECTORY] [MEGABYTES]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/qt6}
megabytes=${2:-50}
[ -d "$build" ] || cmake --preset qt6 >/dev/null
cmake --build "$build" -j "$(nproc)" --target suiteshift generatecorpus replacefloor >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/suiteshift-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/pristine" "$work/files"
"$build/bench/suiteshift/generatecorpus" "$work/pristine" "$megabytes"
tool=$(realpath "$build/suiteshift/suiteshift")
floor=$(realpath "$build/bench/suiteshift/replacefloor")

bytes=$(cat "$work"/pristine/* | wc -c)
files=$(ls "$work/pristine" | wc -l)
largest=$(wc -c "$work"/pristine/* | sort -n | tail -2 | head -1 | awk '{print $1}')

fresh() {
    rm -f "$work"/files/*
    cp "$work"/pristine/* "$work/files/"
    cat "$work"/files/* >/dev/null
}

# Best of three wall-clock times, in seconds; the setup command runs untimed before each try.
best() {
    local setup=$1; shift
    local best_ns=""
    for _ in 1 2 3; do
        $setup
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        local elapsed=$((end - start))
        if [ -z "$best_ns" ] || [ "$elapsed" -lt "$best_ns" ]; then best_ns=$elapsed; fi
    done
    awk -v ns="$best_ns" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

cd "$work/files"
fresh
cat_time=$(best true sh -c 'cat ./* >/dev/null')
diff_time=$(best true "$tool" -diff ./*)
floor_time=$(best fresh "$floor" ./*)
rewrite_time=$(best fresh "$tool" ./*)

# Peak resident memory in KB, from /usr/bin/time.
peak() {
    /usr/bin/time -o "$work/time" -f %M "$@" >/dev/null 2>&1 || true
    tail -1 "$work/time"
}
fresh
peak_diff=$(peak "$tool" -diff ./*)
fresh
peak_rewrite=$(peak "$tool" ./*)
: > "$work/empty.cpp"
peak_empty=$(peak "$tool" "$work/empty.cpp")
fresh
# Memory grows with the largest file, so measure one large file made of the whole corpus too.
cat "$work"/pristine/* > "$work/large.cpp"
large=$(wc -c < "$work/large.cpp")
peak_large_diff=$(peak "$tool" -diff "$work/large.cpp")
peak_large_rewrite=$(peak "$tool" "$work/large.cpp")
changed=$("$tool" -diff ./* | grep -c '^---$' || true)
lines=$(cat ./* | wc -l)

megabytes_read=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')
rate() { awk -v b="$bytes" -v t="$1" 'BEGIN { printf "%.0f MB/s", (t > 0 ? b / 1e6 / t : 0) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", (b > 0 ? a / b : 0) }'; }

echo "corpus: $files files, $megabytes_read MB, $lines lines, $changed lines changed, largest file $largest bytes"
printf '%-34s %8s s  %s\n' "cat (floor of -diff)" "$cat_time" "$(rate "$cat_time")"
printf '%-34s %8s s  %s  (%s of its floor)\n' "suiteshift -diff" "$diff_time" "$(rate "$diff_time")" "$(ratio "$diff_time" "$cat_time")"
printf '%-34s %8s s  %s\n' "copy, sync, rename (floor)" "$floor_time" "$(rate "$floor_time")"
printf '%-34s %8s s  %s  (%s of its floor)\n' "suiteshift (rewrite)" "$rewrite_time" "$(rate "$rewrite_time")" "$(ratio "$rewrite_time" "$floor_time")"
echo "peak memory (maximum resident set): -diff ${peak_diff} KB, rewrite ${peak_rewrite} KB, empty file ${peak_empty} KB"
awk -v d="$peak_large_diff" -v r="$peak_large_rewrite" -v e="$peak_empty" -v l="$large" 'BEGIN {
    printf "one %.1f MB file: peak -diff %d KB (%.2fx the file), rewrite %d KB (%.2fx the file); %.2fx and %.2fx above start-up\n",
           l / 1e6, d, d * 1024 / l, r, r * 1024 / l, (d - e) * 1024 / l, (r - e) * 1024 / l }'
