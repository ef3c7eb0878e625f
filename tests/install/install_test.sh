#!/bin/sh
# Installs the build into a scratch prefix, packs it as a Debian package
# and unpacks that into a scratch root; the installed programs must
# behave exactly as the built one, and the manual page must render
# without a warning.
#   install_test.sh BUILD_DIR manual|install|package
set -eu
build=$1
what=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the given program on a short dialogue and on a malformed number,
# and compares stdout, stderr and exit codes with the built program's.
same_as_built() {
    printf '1\n2\n3\n' > "$work/in"
    "$build/rovnice" < "$work/in" > "$work/expected" || fail "the built program failed"
    "$1" < "$work/in" > "$work/actual" || fail "$1 failed"
    cmp "$work/expected" "$work/actual" || fail "$1 writes other bytes than the built program"
    status=0
    printf 'abc\n' | "$1" > /dev/null 2> "$work/report" || status=$?
    [ "$status" -eq 1 ] || fail "$1 exited with $status after a malformed number"
    grep -q '^Invalid numeric input\.' "$work/report" || fail "no failure report from $1"
    grep -q "in module rovnice at " "$work/report" || fail "the report does not name the module rovnice"
}

case $what in
manual)
    MANWIDTH=80 man --warnings -l "$build/rovnice.1" > "$work/page" 2> "$work/warnings" || fail "man failed"
    [ ! -s "$work/warnings" ] || { cat "$work/warnings" >&2; fail "the manual page renders with warnings"; }
    for section in NAME SYNOPSIS DESCRIPTION DIALOGUE NUMBERS 'END OF INPUT' 'EXIT STATUS' DIAGNOSTICS; do
        grep -q "^$section\$" "$work/page" || fail "the manual page has no section $section"
    done
    ;;
install)
    cmake --install "$build" --prefix "$work/prefix" > /dev/null
    [ -x "$work/prefix/bin/rovnice" ] || fail "bin/rovnice not installed"
    [ -f "$work/prefix/share/man/man1/rovnice.1" ] || fail "share/man/man1/rovnice.1 not installed"
    same_as_built "$work/prefix/bin/rovnice"
    ;;
package)
    (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" > "$work/cpack.log") ||
        { cat "$work/cpack.log" >&2; fail "cpack failed"; }
    set -- "$work"/pkg/rovnice_*.deb
    [ -f "$1" ] || fail "no rovnice_*.deb was made"
    [ "$(dpkg-deb -f "$1" Package)" = rovnice ] || fail "wrong package name"
    [ "$(dpkg-deb -f "$1" Architecture)" = "$(dpkg --print-architecture)" ] || fail "wrong architecture"
    [ -z "$(dpkg-deb -f "$1" Depends)" ] || fail "a static program should depend on nothing"
    dpkg-deb -x "$1" "$work/root"
    [ -f "$work/root/usr/share/man/man1/rovnice.1" ] || fail "the package has no manual page"
    same_as_built "$work/root/usr/bin/rovnice"
    ;;
*)
    fail "unknown check $what"
    ;;
esac
echo "ok: $what"
