#!/bin/sh
# Prints the time that every artifact of a release carries, in seconds
# since 1970 as SOURCE_DATE_EPOCH has it: the time of the last commit. A
# tree without git, such as the unpacked source tarball, takes it from
# packaging/source-date-epoch, into which git archive wrote it.
#   source-date-epoch.sh SOURCE_DIR
set -eu
source=$(cd "$1" && pwd -P)
if top=$(git -C "$source" rev-parse --show-toplevel 2>/dev/null) && [ "$(cd "$top" && pwd -P)" = "$source" ]; then
    epoch=$(git -C "$source" log -1 --format=%ct)
else
    epoch=$(cat "$source/packaging/source-date-epoch")
fi
case $epoch in
'' | *[!0-9]*)
    echo "source-date-epoch: no commit time in $source (neither git nor a source tarball)" >&2
    exit 1
    ;;
esac
echo "$epoch"
