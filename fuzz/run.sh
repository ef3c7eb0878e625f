#!/bin/sh
# Runs each fuzz target for FUZZ_SECONDS (default 60) from the seed
# corpus in the repository, on a working copy of it so that the seeds
# stay as they are. Prints the executions of each; fails on a finding.
#   fuzz/run.sh BUILD_DIR
set -eu
build=$1
seconds=${FUZZ_SECONDS:-60}
here=$(cd "$(dirname "$0")" && pwd)
for target in token dialogue; do
    work="$build/corpus-$target"
    mkdir -p "$work"
    cp "$here/corpus/$target"/* "$work/"
    "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/$target-" "$work" > "$build/$target.log" 2>&1 ||
        { tail -40 "$build/$target.log"; echo "FAIL: $target found a fault; see $build/$target-*"; exit 1; }
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$target.log")
    echo "fuzz $target: $runs executions in ${seconds}s, no fault"
done
