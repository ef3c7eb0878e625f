#!/bin/sh
# make coverage: the branches of the program's sources that the unit tests
# take inside their own process, read by gcov from a build with its
# counters (the coverage preset). No end-to-end run counts: each side of
# the seam must be reached by tests that can fail its every call. Fails
# when the POSIX side's figure falls under its floor.
#   coverage.sh BUILD_DIR
set -eu
build=$1
floor=90
command -v gcov > /dev/null || { echo "make coverage needs gcov (package gcc)" >&2; exit 2; }
find "$build" -name '*.gcda' -delete
"$build/tests/rovnice_unit_tests" --gtest_brief=1 > "$build/coverage-tests.log" 2>&1 ||
    { cat "$build/coverage-tests.log"; exit 1; }

source=$(cd "$(dirname "$0")/.." && pwd -P)
status=0
printf '%-28s %s\n' "source" "branches taken in-process"
for data in $(find "$build/src" -name '*.gcda' | sort); do
    # gcov names each file that the counters cover, quoted; only the
    # program's own count.
    summary=$(gcov -b -n "$data" 2>/dev/null | awk -v top="$source/src/" '
        /^File / { name = substr($0, 7, length($0) - 7); keep = index(name, top) == 1; next }
        keep && /^Taken at least once:/ {
            split($0, part, /[:% ]+/)
            print substr(name, length(top) + 1), part[5], part[7]
        }')
    [ -n "$summary" ] || continue
    echo "$summary" | while read -r name percent total; do
        printf '%-28s %6s%% of %s\n' "$name" "$percent" "$total"
    done
    case $data in
    */posix_seam.cpp.gcda)
        percent=$(echo "$summary" | awk '$1 == "os/posix_seam.cpp" { print int($2) }')
        if [ "${percent:-0}" -lt "$floor" ]; then
            echo "FAIL: the unit tests take ${percent:-0}% of posix_seam.cpp's branches, under $floor%" >&2
            status=1
        fi
        ;;
    esac
done
exit $status
