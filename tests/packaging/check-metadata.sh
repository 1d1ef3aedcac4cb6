#!/usr/bin/env bash
# check-metadata.sh desktop|metainfo FILE [VERSION]: the file passes its freedesktop validator
# with no warning (appstreamcli fails on warnings and errors; infos and pedantic notes are
# allowed), and the metainfo's newest release is VERSION.
set -euo pipefail
kind=$1 file=$2 version=${3:-}

source "$(dirname "$0")/checks.sh"

case $kind in
desktop)
    need desktop-file-validate
    # desktop-file-validate exits 0 on warnings too: any output at all is a finding.
    output=$(desktop-file-validate "$file" 2>&1) || { echo "$output"; exit 1; }
    if [ -n "$output" ]; then
        echo "$output"
        exit 1
    fi
    ;;
metainfo)
    need appstreamcli
    appstreamcli validate --no-net --explain "$file"
    newest=$(grep -o -m 1 '<release version="[^"]*"' "$file" | cut -d '"' -f 2)
    if [ "$newest" != "$version" ]; then
        echo "the newest release in $file is '$newest', the project's version $version"
        exit 1
    fi
    ;;
*)
    echo "unknown kind $kind" >&2
    exit 2
    ;;
esac
echo "$file: valid"
