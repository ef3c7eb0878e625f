#!/bin/sh
# Each other system's program as that system reads it: a Windows
# program's resources, manifest, imports and protections (pefile, in
# windows_identity.py), the WebAssembly module's imports and exports
# (wabt, in wasm_identity.sh).
#   identity_test.sh SETTINGS VERSION
set -eu
here=$(dirname "$0")
source=$(cd "$here/../.." && pwd -P)
. "$source/tests/settings.sh"
program=$(setting "$1" ROVNICE_PROGRAM)
if [ ! -f "$program" ]; then
    echo "skipped: no $(setting "$1" ROVNICE_TARGET) program was built (needs $(setting "$1" ROVNICE_PACKAGES))"
    exit 77
fi
case $(setting "$1" ROVNICE_SYSTEM) in
Windows)
    for python in /usr/bin/python3 python3; do
        if "$python" -c 'import pefile' 2> /dev/null; then
            exec "$python" "$here/windows_identity.py" "$program" "$2" "$(setting "$1" ROVNICE_RELEASE_NAME)"
        fi
    done
    echo "skipped: no Python 3 with pefile (python3-pefile)"
    exit 77
    ;;
WASI) exec sh "$here/wasm_identity.sh" "$program" ;;
*) echo "identity_test.sh: no identity check for $(setting "$1" ROVNICE_SYSTEM)" >&2; exit 2 ;;
esac
