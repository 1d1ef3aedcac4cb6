#!/usr/bin/env bash
# Streams a large file through the safe save's writer: by rename, and in place (a hard-linked
# file, copied into place from its temporary file); memory should stay flat whatever the size
# either way. Prints figures; judges nothing.
#
# Usage: bench/safewrite/run-benchmark.sh [BUILD-DIRECTORY] [MEGABYTES]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/qt6}
megabytes=${2:-2048}
[ -d "$build" ] || cmake --preset qt6 >/dev/null
cmake --build "$build" -j "$(nproc)" --target streamwriter >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/safewrite-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
writer="$build/bench/safewrite/streamwriter"
echo "small.txt" >"$work/file.txt"
echo "by rename, 1 MB:     $("$writer" "$work/file.txt" 1)"
echo "by rename, $megabytes MB: $("$writer" "$work/file.txt" "$megabytes")"
rm -f "$work/file.txt"
echo "small.txt" >"$work/file.txt"
echo "in place, 1 MB:      $("$writer" "$work/file.txt" 1 linked)"
echo "in place, $megabytes MB: $("$writer" "$work/file.txt" "$megabytes" linked)"
