# Shared by the packaging checks (sourced, not run).

# need TOOL...: skips the check (exit 77) when a tool is not installed.
need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
}

# enter_work DIR: a fresh, empty working folder, entered.
enter_work() {
    rm -rf "$1"
    mkdir -p "$1"
    cd "$1"
}

# fail MESSAGE: records a finding; the check goes on and ends in exit_on_failures.
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
exit_on_failures() {
    [ $failures -eq 0 ] || exit 1
}

# hardening_missing PROGRAM: prints, one a line, each of Debian's hardening features that the
# ELF program lacks, read from its headers and dynamic symbols as hardening-check reads them:
# a position-independent executable, read-only relocations, immediate binding, the stack
# protector's failure handler and glibc's checked (_FORTIFY_SOURCE) functions. A stripped
# program keeps all of these.
hardening_missing() {
    local program=$1 header segments dynamic imports
    header=$(readelf -hW "$program") && segments=$(readelf -lW "$program") &&
        dynamic=$(readelf -dW "$program") && imports=$(readelf --dyn-syms -W "$program" | grep ' UND ') ||
        { echo "an ELF program"; return; }
    grep -Eq 'Type: +DYN' <<<"$header" && grep -Eq '\(FLAGS_1\).* PIE' <<<"$dynamic" || echo "PIE"
    grep -q GNU_RELRO <<<"$segments" || echo "RELRO"
    grep -Eq '\(BIND_NOW\)|\(FLAGS\).* BIND_NOW|\(FLAGS_1\).* NOW' <<<"$dynamic" || echo "BIND_NOW"
    grep -q ' __stack_chk_fail@' <<<"$imports" || echo "stack protector"
    # (No pipe into grep -q here: under pipefail its early exit can kill the writer by SIGPIPE,
    # which reads as a missing flag. The pattern does not match __stack_chk_fail.)
    grep -Eq ' __[[:alnum:]_]+_chk@' <<<"$imports" || echo "_FORTIFY_SOURCE"
}
