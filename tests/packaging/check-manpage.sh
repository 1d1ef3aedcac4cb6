#!/usr/bin/env bash
# check-manpage.sh PAGE SUITESHIFT WORKDIR VERSION: the manual page formats without a warning
# in groff and man, and what it says agrees with the built program: its version, NAME and
# SYNOPSIS with the usage text, OPTIONS with the options in it, EXIT STATUS with the statuses
# the program ends with, and DIAGNOSTICS with the messages it prints.
set -euo pipefail
page=$(realpath "$1") program=$(realpath "$2") work=$3 version=$4
source "$(dirname "$0")/checks.sh"
need groff man
unset QT_MESSAGE_PATTERN MANPAGER PAGER
export LC_ALL=C MANWIDTH=250
ulimit -c 0
enter_work "$work"

if ! groff -man -ww -z "$page" 2>groff.err || [ -s groff.err ]; then
    fail "groff -man -ww -z warns:"; cat groff.err
fi
if ! man -l "$page" >/dev/null 2>man.err || [ -s man.err ]; then
    fail "man -l warns:"; cat man.err
fi
# One line for each paragraph. The formatter marks bold and italic text by overstriking; a tag
# of a tagged paragraph is the bold or italic text that starts a line at the tag indent, and
# it is marked with a leading "@" before the overstriking is dropped.
groff -man -Tascii -rLL=1000n "$page" 2>/dev/null |
    sed -e $'s/^       \(.\x08\)/@      \\1/' -e $'s/.\x08//g' >page.txt

grep -q "^\\.TH SUITESHIFT 1 [-0-9]* \"Kestrane $version\"" "$page" ||
    fail "the page's title line does not name version $version"

# The body of one section of the formatted page, white space collapsed.
section() {
    awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name); next } inside' page.txt | sed 's/^@/ /' |
        tr -s ' \n' '  ' |
        sed 's/^ //; s/ $//'
}
# The tags of a section's tagged paragraphs: the marked text up to the gap before its text.
tags() {
    awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name); next }
                      inside && /^@/ { line = substr($0, 8); sub(/  .*/, "", line); print line }' page.txt
}

# Runs the program as a user would, by its name, and records status and standard error;
# standard output goes to stdout.txt, or to the file named by output.
run() {
    set +e
    # The braces keep the shell's own note on a killed child out of the log.
    { (exec -a suiteshift "$program" "$@") >"${output:-stdout.txt}" 2>stderr.txt; status=$?; } 2>/dev/null
    set -e
    observed+=("$status")
}
observed=()

run
[ "$status" -eq 2 ] || fail "without arguments the program ends with $status, not 2"
mapfile -t usage <stderr.txt
expected="${usage[0]#Usage: }"
[ "$(section SYNOPSIS)" = "$expected" ] || fail "SYNOPSIS '$(section SYNOPSIS)' is not '$expected'"
expected="suiteshift - ${usage[1]}"
[ "$(section NAME)" = "$expected" ] || fail "NAME '$(section NAME)' is not '$expected'"
[ "${usage[3]}" = "options:" ] || fail "usage text has no options list: ${usage[*]}"

# Every option of the usage text is in OPTIONS, with its text, and OPTIONS has no other.
options=$(section OPTIONS)
usageOptions=()
for line in "${usage[@]:4}"; do
    name=$(awk '{ print $1 }' <<<"$line")
    description=$(sed 's/^ *[^ ]* *//' <<<"$line")
    usageOptions+=("$name")
    [[ $options == *"$name $description"* ]] || fail "OPTIONS lacks '$name $description'"
done
[ "$(tags OPTIONS | sort)" = "$(printf '%s\n' "${usageOptions[@]}" | sort)" ] ||
    fail "OPTIONS lists '$(tags OPTIONS | xargs)', the usage text '${usageOptions[*]}'"

# Each message the program prints matches one DIAGNOSTICS entry, whose placeholders (the
# italic words of the page) stand for any text.
mapfile -t diagnostics < <(tags DIAGNOSTICS | sed -e 's/[][\.*^$()+?{}|]/\\&/g' \
    -e "s/'file'/'.*'/; s/: reason\$/: .+/; s/: option\$/: .+/")
documented() {
    local message=$1 pattern
    for pattern in "${diagnostics[@]}"; do
        [[ $message =~ ^$pattern$ ]] && return 0
    done
    fail "message '$message' is not in DIAGNOSTICS"
}

run -x
[ "$status" -eq 2 ] || fail "an unknown option ends with $status, not 2"
documented "$(head -n 1 stderr.txt)"
run -diff
[ "$status" -eq 0 ] || fail "-diff alone ends with $status, not 0"
run -diff missing.cpp
[ "$status" -eq 134 ] || fail "a missing file ends with $status, not 134"
documented "$(tail -n 1 stderr.txt)"
mkdir folder
run folder
documented "$(tail -n 1 stderr.txt)"
if [ -w /dev/full ]; then
    : >empty.cpp
    output=/dev/full run -diff empty.cpp
    documented "$(tail -n 1 stderr.txt)"
fi

# EXIT STATUS names exactly the statuses seen.
[ "$(tags 'EXIT STATUS' | sort -u)" = "$(printf '%s\n' "${observed[@]}" | sort -u)" ] ||
    fail "EXIT STATUS lists '$(tags 'EXIT STATUS' | xargs)', the program ended with '${observed[*]}'"

exit_on_failures
echo "manual page agrees with $program"
