#!/bin/sh
# Reads the Windows program's identity back from the built rovnice.exe:
# its version resource, its manifest, its imports and its time stamp.
# Needs a Python 3 with pefile (Debian's python3-pefile).
#   windows_identity.sh ROVNICE_EXE VERSION win64|win32
set -eu
if [ -z "$1" ] || [ ! -f "$1" ]; then
    case $3 in win32) package=g++-mingw-w64-i686 ;; *) package=g++-mingw-w64-x86-64 ;; esac
    echo "skipped: no $3 program was built (needs $package)"
    exit 77
fi
for python in /usr/bin/python3 python3; do
    if "$python" -c 'import pefile' 2> /dev/null; then
        exec "$python" "$(dirname "$0")/windows_identity.py" "$@"
    fi
done
echo "skipped: no Python 3 with pefile (python3-pefile)"
exit 77
