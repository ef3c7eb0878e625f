#!/bin/sh
# Lists the tests of the last ctest run that skipped, grouped by the reason
# each gave, since ctest itself only says "Skipped". A GoogleTest skip
# prints its reason on the line after "...: Skipped"; a script's skip
# prints a line "skipped: reason".
#   skipped.sh BUILD_DIR
log=$1/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
awk '
    /^[0-9]+\/[0-9]+ Test: / { name = $3; reason = ""; after = 0; next }
    after { reason = $0; after = 0 }
    /: Skipped$/ { after = 1 }
    /^skipped: / { reason = substr($0, 10) }
    /^"[^"]*" end time:/ {
        if (reason != "") {
            if (!(reason in tests)) order[++reasons] = reason
            tests[reason] = tests[reason] "  " name "\n"
        }
        reason = ""
    }
    END {
        for (i = 1; i <= reasons; ++i) printf "Skipped, %s:\n%s", order[i], tests[order[i]]
    }
' "$log"
