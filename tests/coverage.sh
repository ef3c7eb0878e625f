#!/bin/sh
# make coverage: the branches of the program's sources that tests take
# inside their own process, read by gcov from a build with its counters
# (the coverage preset): the unit tests, over every source they compile;
# and, where mingw-w64 and wine are here, the Win32 side's own tests,
# under wine. No end-to-end run counts: each side of the seam must be
# reached by tests that can fail its every call. The WASI side's tests
# (Wasi.Seam) run in a module of their own, which no gcov counts: Debian's
# clang has no profile run-time for WebAssembly. Fails when a side's
# figure falls under its floor.
#   coverage.sh BUILD_DIR
set -eu
build=$1
floor=90
source=$(cd "$(dirname "$0")/.." && pwd -P)
command -v gcov > /dev/null || { echo "make coverage needs gcov (package gcc)" >&2; exit 2; }
. "$source/tests/settings.sh"
# The Win32 side's tests with counters, and the wine and gcov for them:
# in the settings file of the Windows target that has them.
win32_program="" wine="" win32_gcov="" win32_settings=""
for settings in "$build"/tests/*.suite; do
    [ -n "$(setting "$settings" ROVNICE_SEAM_COVERAGE)" ] || continue
    win32_program=$(setting "$settings" ROVNICE_SEAM_COVERAGE)
    wine=$(setting "$settings" ROVNICE_WRAPPER)
    win32_gcov=$(setting "$settings" ROVNICE_GCOV)
    win32_settings=$settings
done
find "$build" -name '*.gcda' -delete
status=0

# report GCOV DATA...: a line for each of the program's sources that the
# counters in DATA cover, and a failure for a side of the seam under the floor.
report() {
    gcov=$1
    shift
    for data in "$@"; do
        # gcov names each file that the counters cover, quoted; only the
        # program's own count.
        "$gcov" -b -n "$data" 2>/dev/null | awk -v top="$source/src/" '
            /^File / { name = substr($0, 7, length($0) - 7); keep = index(name, top) == 1; next }
            keep && /^Taken at least once:/ {
                split($0, part, /[:% ]+/)
                print substr(name, length(top) + 1), part[5], part[7]
            }'
    done | sort -u -k1,1 | while read -r name percent total; do
        printf '%-28s %6s%% of %s\n' "$name" "$percent" "$total"
        case $name in
        os/*_seam.cpp)
            if [ "${percent%.*}" -lt "$floor" ]; then
                echo "FAIL: the tests take $percent% of $name's branches, under $floor%" >&2
                echo fail > "$build/coverage-failed"
            fi
            ;;
        esac
    done
}
rm -f "$build/coverage-failed"

"$build/tests/rovnice_unit_tests" --gtest_brief=1 > "$build/coverage-tests.log" 2>&1 ||
    { cat "$build/coverage-tests.log"; exit 1; }
echo "The unit tests, in their process: branches taken"
# shellcheck disable=SC2046  # one word per file: the build's paths hold no blanks
report gcov $(find "$build/src" -name '*.gcda' | sort)

if [ -n "$win32_program" ] && [ -n "$wine" ]; then
    find "$(dirname "$win32_program")" -name 'win32_seam.cpp.gcda' -delete
    WINEPREFIX=$(setting "$win32_settings" WINEPREFIX) WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d" \
        "$wine" "$win32_program" > "$build/coverage-win32.log" 2>&1 || { cat "$build/coverage-win32.log"; exit 1; }
    echo "The Win32 side's tests, under wine: branches taken"
    # shellcheck disable=SC2046  # as above
    report "$win32_gcov" $(find "$(dirname "$win32_program")" -name 'win32_seam.cpp.gcda')
else
    echo "The Win32 side: not counted here (needs g++-mingw-w64-x86-64 and wine)"
fi
[ ! -f "$build/coverage-failed" ] || status=1
exit $status
