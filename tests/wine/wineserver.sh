#!/bin/sh
# Makes the wine prefix that the Windows end-to-end tests share, or starts
# or stops their wine server. A fresh prefix takes wine about 10 s to
# fill, so the tests' build makes it once; a server kept running spares
# each run its start (seconds, not milliseconds), and a server started
# here holds none of a test's pipes.
#   wineserver.sh prefix|start|stop WINESERVER WINE
set -eu
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"  # no runtime installers in a fresh prefix
case $1 in
prefix)
    # A server still up for an earlier prefix at this path (removed with
    # its build tree a moment ago, its folder's number given anew) would
    # answer for this one.
    mkdir -p "$WINEPREFIX"
    "$2" -k < /dev/null > /dev/null 2>&1 || true
    "$2" -w < /dev/null > /dev/null 2>&1 || true
    "$3" wineboot -i < /dev/null > /dev/null 2>&1
    "$2" -k < /dev/null > /dev/null 2>&1 || true  # which saves the registry as it stops
    echo "wine prefix made: $WINEPREFIX"
    ;;
start)
    mkdir -p "$WINEPREFIX"
    "$2" -k < /dev/null > /dev/null 2>&1 || true  # one left from an earlier run...
    "$2" -w < /dev/null > /dev/null 2>&1 || true  # ...is gone before the next starts
    "$2" -p < /dev/null > /dev/null 2>&1
    "$3" wineboot -i < /dev/null > /dev/null 2>&1
    echo "wine server running for $WINEPREFIX"
    ;;
stop)
    "$2" -k < /dev/null > /dev/null 2>&1 || true
    "$2" -w < /dev/null > /dev/null 2>&1 || true
    # The server's folder in TMPDIR is named by the prefix's device and
    # inode, and outlives the server, as does the folder around it.
    server=server-$(stat -c '%D' "$WINEPREFIX")-$(printf '%x' "$(stat -c '%i' "$WINEPREFIX")")
    for folder in "${TMPDIR:-/tmp}"/wine-*/"$server"; do
        [ -d "$folder" ] || continue
        rm -rf "$folder"
        rmdir "${folder%/*}" 2> /dev/null || true  # unless another server is in it
    done
    echo "wine server stopped"
    ;;
esac
