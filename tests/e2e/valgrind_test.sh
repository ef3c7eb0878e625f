#!/bin/sh
# The program under valgrind's memcheck: a whole dialogue, a malformed
# number, a directory as standard input and a full device. (A closed
# descriptor cannot be tried: valgrind's own log would take its place.) Each must behave
# exactly as without valgrind, and valgrind must report nothing.
#   valgrind_test.sh PROGRAM
set -eu
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

i=0
while [ $i -lt 110 ]; do echo $((i * 7919 % 20011 - 10005)); i=$((i + 1)); done > "$work/dialogue"
printf '\n\n' >> "$work/dialogue"
printf '1\n2\nabc\n' > "$work/malformed"

# check NAME INPUT REDIRECTION: runs with and without valgrind, compares.
check() {
    name=$1 input=$2 redirect=$3
    plain=0; under=0
    sh -c "exec \"\$0\" $redirect" "$program" < "$input" > "$work/plain.out" 2> "$work/plain.err" || plain=$?
    sh -c "exec valgrind -q --error-exitcode=99 --log-file=\"\$1\" \"\$0\" $redirect" "$program" "$work/vg.log" \
        < "$input" > "$work/vg.out" 2> "$work/vg.err" || under=$?
    [ ! -s "$work/vg.log" ] || { cat "$work/vg.log" >&2; fail "$name: valgrind reported"; }
    [ "$plain" -eq "$under" ] || fail "$name: exit code $under under valgrind, $plain without"
    cmp -s "$work/plain.out" "$work/vg.out" || fail "$name: other output under valgrind"
    # The report names the module; under valgrind it is the same program.
    cmp -s "$work/plain.err" "$work/vg.err" || fail "$name: other report under valgrind"
    echo "ok: $name (exit $plain)"
}

check "whole dialogue" "$work/dialogue" ""
check "malformed number" "$work/malformed" ""
check "directory as standard input" "$work/dialogue" "</"
check "full device" "$work/dialogue" ">/dev/full"
