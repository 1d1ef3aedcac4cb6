#!/usr/bin/env bash
# Measures suiteshift and prints figures; judges nothing. Steps:
#   corpus   a generated corpus (50 MB by default): -diff against cat over the same files,
#            rewriting against copying every file to a synced temporary beside it and renaming
#            it over the original; peak memory.
#   hostile  one line of HOSTILE_BYTES (1000000) per hostile shape, in both modes; a run that
#            takes longer than HOSTILE_TIMEOUT seconds (10) is stopped and shown as such.
#   large    only with --large, as it needs about 5.5 GB free in TMPDIR and some minutes: peak
#            memory on a 2.5 GB file of ordinary lines against a 1 KB file, in both modes, and
#            a file of 2,500,000,000 lines whose last line changes. The files are deleted after.
#
# Usage: bench/suiteshift/run-benchmark.sh [--large] [BUILD-DIRECTORY] [MEGABYTES]
set -euo pipefail
large_step=false
if [ "${1:-}" = --large ]; then
    large_step=true
    shift
fi
cd "$(dirname "$0")/../.."
build=${1:-build/qt6}
megabytes=${2:-50}
hostile_bytes=${HOSTILE_BYTES:-1000000}
hostile_timeout=${HOSTILE_TIMEOUT:-10}
[ -d "$build" ] || cmake --preset qt6 >/dev/null
cmake --build "$build" -j "$(nproc)" --target suiteshift generatecorpus hostilelines replacefloor >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/suiteshift-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/pristine" "$work/files" "$work/hostile" "$work/hostile-pristine"
"$build/bench/suiteshift/generatecorpus" "$work/pristine" "$megabytes"
"$build/bench/suiteshift/hostilelines" "$work/hostile-pristine" "$hostile_bytes"
tool=$(realpath "$build/suiteshift/suiteshift")
floor=$(realpath "$build/bench/suiteshift/replacefloor")

bytes=$(cat "$work"/pristine/* | wc -c)
files=$(ls "$work/pristine" | wc -l)
largest=$(wc -c "$work"/pristine/* | sort -n | tail -n 2 | awk 'NR == 1 { print $1 }')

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

# Peak resident memory in KB, from /usr/bin/time.
peak() {
    /usr/bin/time -o "$work/time" -f %M "$@" >/dev/null 2>&1 || true
    tail -1 "$work/time"
}

megabytes_of() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1e6 }'; }
rate() { awk -v b="$bytes" -v t="$1" 'BEGIN { printf "%.0f MB/s", (t > 0 ? b / 1e6 / t : 0) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", (b > 0 ? a / b : 0) }'; }

echo "=== corpus"
cd "$work/files"
fresh
cat_time=$(best true sh -c 'cat ./* >/dev/null')
diff_time=$(best true "$tool" -diff ./*)
floor_time=$(best fresh "$floor" ./*)
rewrite_time=$(best fresh "$tool" ./*)

fresh
peak_diff=$(peak "$tool" -diff ./*)
fresh
peak_rewrite=$(peak "$tool" ./*)
: > "$work/empty.cpp"
peak_empty=$(peak "$tool" "$work/empty.cpp")
fresh
# One large file made of the whole corpus shows whether memory grows with a file.
cat "$work"/pristine/* > "$work/large.cpp"
large=$(wc -c < "$work/large.cpp")
peak_large_diff=$(peak "$tool" -diff "$work/large.cpp")
peak_large_rewrite=$(peak "$tool" "$work/large.cpp")
changed=$("$tool" -diff ./* | grep -c '^---$' || true)
lines=$(cat ./* | wc -l)

echo "corpus: $files files, $(megabytes_of "$bytes") MB, $lines lines, $changed lines changed, largest file $largest bytes"
printf '%-34s %8s s  %s\n' "cat (floor of -diff)" "$cat_time" "$(rate "$cat_time")"
printf '%-34s %8s s  %s  (%s of its floor)\n' "suiteshift -diff" "$diff_time" "$(rate "$diff_time")" "$(ratio "$diff_time" "$cat_time")"
printf '%-34s %8s s  %s\n' "copy, sync, rename, sync folder" "$floor_time" "$(rate "$floor_time")"
printf '%-34s %8s s  %s  (%s of its floor)\n' "suiteshift (rewrite)" "$rewrite_time" "$(rate "$rewrite_time")" "$(ratio "$rewrite_time" "$floor_time")"
echo "peak memory (maximum resident set): -diff ${peak_diff} KB, rewrite ${peak_rewrite} KB, empty file ${peak_empty} KB"
awk -v d="$peak_large_diff" -v r="$peak_large_rewrite" -v e="$peak_empty" -v l="$large" 'BEGIN {
    printf "one %.1f MB file: peak -diff %d KB (%.2fx the file), rewrite %d KB (%.2fx the file); %.2fx and %.2fx above start-up\n",
           l / 1e6, d, d * 1024 / l, r, r * 1024 / l, (d - e) * 1024 / l, (r - e) * 1024 / l }'

# One run under the time limit, in milliseconds, or the limit marked as reached; a run that
# finishes under a second is repeated for the best of three.
hostile_run() {
    local setup=$1; shift
    local best_ms=""
    for try in 1 2 3; do
        $setup
        local start end status=0
        start=$(date +%s%N)
        timeout "$hostile_timeout" "$@" >/dev/null 2>&1 || status=$?
        end=$(date +%s%N)
        if [ "$status" -eq 124 ]; then
            echo "> $((hostile_timeout * 1000)) ms (stopped)"
            return
        fi
        local elapsed=$(((end - start) / 1000000))
        if [ -z "$best_ms" ] || [ "$elapsed" -lt "$best_ms" ]; then best_ms=$elapsed; fi
        if [ "$elapsed" -ge 1000 ]; then break; fi
    done
    echo "$best_ms ms"
}

echo "=== hostile lines ($(megabytes_of "$hostile_bytes") MB each, stopped after $hostile_timeout s)"
cd "$work/hostile"
printf '%-30s %20s %20s\n' "shape" "-diff" "rewrite"
for pristine in "$work"/hostile-pristine/*.cpp; do
    name=$(basename "$pristine" .cpp)
    fresh_hostile() { cp "$pristine" "$work/hostile/line.cpp"; }
    fresh_hostile
    diff_figure=$(hostile_run true "$tool" -diff line.cpp)
    rewrite_figure=$(hostile_run fresh_hostile "$tool" line.cpp)
    printf '%-30s %20s %20s\n' "$name" "$diff_figure" "$rewrite_figure"
done

if ! $large_step; then
    echo "=== large files: skipped (run with --large; needs about 5.5 GB free in ${TMPDIR:-/tmp})"
    exit 0
fi

echo "=== large files"
rm -rf "$work/files" "$work/hostile" "$work/hostile-pristine"
cd "$work"
# Both from the corpus as generated: large.cpp has been rewritten by now.
for _ in $(seq 50); do cat "$work"/pristine/*; done > big.cpp
pristine_files=("$work"/pristine/*)
head -c 1024 "${pristine_files[0]}" > small.cpp
big=$(wc -c < big.cpp)
# Peak memory and time of one run; for a rewrite, with its summary line.
timed_peak() {
    local start end
    start=$(date +%s%N)
    /usr/bin/time -o "$work/time" -f %M "$@" >/dev/null 2>"$work/stderr" || true
    end=$(date +%s%N)
    awk -v k="$(tail -1 "$work/time")" -v ns="$((end - start))" 'BEGIN { printf "%d KB in %.1f s", k, ns / 1e9 }'
    if [ "$2" != -diff ] && [ -s "$work/stderr" ]; then
        printf ' (%s)' "$(sed 's/.*: //' "$work/stderr" | tail -1)"
    fi
}
echo "1 KB file:       -diff $(timed_peak "$tool" -diff small.cpp), rewrite $(timed_peak "$tool" small.cpp)"
echo "$(megabytes_of "$big") MB file: -diff $(timed_peak "$tool" -diff big.cpp), rewrite $(timed_peak "$tool" big.cpp)"
# The same text with a second hard link: copied into place from its temporary file.
for _ in $(seq 50); do cat "$work"/pristine/*; done > big.cpp
ln big.cpp big.link
echo "  hard-linked:   rewrite $(timed_peak "$tool" big.cpp)"
rm -f big.cpp big.link

head -c 2500000000 /dev/zero | tr '\0' '\n' > lines.cpp
echo '    VERIFY(ok);' >> lines.cpp
start=$(date +%s%N)
header=$("$tool" -diff lines.cpp | sed -n 2p)
end=$(date +%s%N)
echo "2,500,000,001 lines, the last changed: -diff names it $header ($(awk -v ns="$((end - start))" 'BEGIN { printf "%.1f s", ns / 1e9 }'))"
summary=$("$tool" lines.cpp 2>&1)
echo "  rewrite: $summary; last line now: $(tail -1 lines.cpp)"
rm -f lines.cpp
