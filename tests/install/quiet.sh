#!/bin/sh
# Runs a checker and fails when it fails or says anything at all, since some checkers (groff,
# man, desktop-file-validate) report warnings and still exit 0.
#   quiet.sh [--ignore-stdout] COMMAND [ARG...]
# --ignore-stdout is for a checker whose standard output is its product, not its verdict.
if [ "${1-}" = --ignore-stdout ]; then
    shift
    out=$("$@" 2>&1 >/dev/null)
else
    out=$("$@" 2>&1)
fi
status=$?
if [ $status -ne 0 ] || [ -n "$out" ]; then
    printf '%s\n' "$out"
    echo "FAIL: $1 exited $status and said the above" >&2
    exit 1
fi
