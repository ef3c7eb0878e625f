#!/bin/sh
# Every target of cmake/targets.cmake stands where a user looks for it,
# and nothing else stands there: each Linux program in the guides' table
# of uname -m, in their list of Debian's architectures and in the
# README's table with its oldest processor; each Windows zip and the
# WebAssembly module in both guides and in the README's list of
# artifacts.
#   guide_tables.sh SOURCE_DIR SETTINGS...
set -eu
source=$1
shift
. "$source/tests/settings.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
guide=$source/doc/GUIDE.txt navod=$source/doc/NAVOD.txt readme=$source/README.md

# The guides' table of uname -m: its file names, in the order given.
table() {  # table GUIDE PLACEHOLDER
    sed -n "/^    uname -m  /,/^\$/p" "$1" | grep -o "rovnice-<$2>-linux-[a-z0-9_]*"
}
# The words of the paragraph that names Debian's architectures, the one
# that tells how dpkg prints them.
architectures() {
    awk -v RS= '/dpkg --print-architecture/' "$1" | tr -s ' \n(),' '\n' | grep -E '^[a-z0-9]+$'
}

linux=0
seen=" "
for settings in "$@"; do
    name=$(setting "$settings" ROVNICE_TARGET)
    case $seen in *" $name "*) continue ;; esac  # this build's own row, twice
    seen="$seen$name "
    release=$(setting "$settings" ROVNICE_RELEASE_NAME)
    case $(setting "$settings" ROVNICE_SYSTEM) in
    Linux)
        linux=$((linux + 1))
        arch=$(setting "$settings" ROVNICE_DEB_ARCH)
        table "$guide" version | grep -qx "rovnice-<version>-$release" || fail "GUIDE.txt's table has no $release"
        table "$navod" verze | grep -qx "rovnice-<verze>-$release" || fail "NAVOD.txt's table has no $release"
        architectures "$guide" | grep -qx "$arch" || fail "GUIDE.txt does not name the package of $arch"
        architectures "$navod" | grep -qx "$arch" || fail "NAVOD.txt does not name the package of $arch"
        grep -q "| \`$release\` | \`$arch\` |" "$readme" || fail "README's table has no row for $release and $arch"
        grep -q "$(setting "$settings" ROVNICE_FLOOR) ($arch" "$readme" || fail "README does not name $arch's floor"
        ;;
    Windows | WASI)
        case $(setting "$settings" ROVNICE_SYSTEM) in Windows) file=$release.zip ;; *) file=$release.wasm ;; esac
        grep -q "rovnice-<version>-$file" "$guide" || fail "GUIDE.txt does not name rovnice-<version>-$file"
        grep -q "rovnice-<verze>-$file" "$navod" || fail "NAVOD.txt does not name rovnice-<verze>-$file"
        grep -q "| \`rovnice-<version>-$file\` |" "$readme" || fail "README's artifacts have no rovnice-<version>-$file"
        ;;
    esac
done
[ "$(table "$guide" version | wc -l)" -eq "$linux" ] || fail "GUIDE.txt's table has other rows than the $linux Linux targets"
[ "$(table "$navod" verze | wc -l)" -eq "$linux" ] || fail "NAVOD.txt's table has other rows than the $linux Linux targets"
# shellcheck disable=SC2016  # the backquotes are the README's own
[ "$(grep -c '^| `[a-z0-9_]*`.* | `linux-[a-z0-9_]*` | `[a-z0-9]*` |' "$readme")" -eq "$linux" ] ||
    fail "README's table has other rows than the $linux Linux targets"
[ "$failures" -eq 0 ] || exit 1
echo "ok: the guides and the README name the $linux Linux targets and the others, and nothing else"
