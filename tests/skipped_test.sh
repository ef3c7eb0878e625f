#!/bin/sh
# A skip's reason reaches make test's list as written, whatever it holds:
# a project of one skipped test, made with the build's own function and
# run by ctest, then listed by skipped.sh.
#   skipped_test.sh TESTS_DIR
set -eu
tests=$(cd "$1" && pwd -P)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2016  # the dollars and backquotes are the point: no shell may expand them
reason='it'\''s "odd"; $HOME \ ${x} \n `true` 100%'
cat > "$work/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.25)
project(skip NONE)
enable_testing()
include($tests/skipped.cmake)
rovnice_skipped(Sample.Skipped [=[$reason]=])
END
cmake -S "$work" -B "$work/build" > "$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
ctest --test-dir "$work/build" > "$work/ctest.log" 2>&1 || { cat "$work/ctest.log"; exit 1; }
grep -q 'Sample.Skipped .*Skipped' "$work/ctest.log" || { cat "$work/ctest.log"; echo "FAIL: the test did not skip"; exit 1; }
sh "$tests/skipped.sh" "$work/build" > "$work/listed"
printf 'Skipped, %s:\n  Sample.Skipped\n' "$reason" > "$work/expected"
cmp -s "$work/expected" "$work/listed" || {
    echo "FAIL: the reason changed on its way; expected, then listed:"
    cat "$work/expected" "$work/listed"
    exit 1
}
printf 'ok: %s\n' "$reason"
