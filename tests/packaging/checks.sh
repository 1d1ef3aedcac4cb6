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
