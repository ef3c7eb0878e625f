#!/bin/sh
# Installs the build into a scratch prefix, packs it as a Debian package
# and unpacks that into a scratch root; the installed programs must
# behave exactly as the built one, the manual page must render without a
# warning, lintian must accept the package, and a release must hold
# exactly its five artifacts, each as promised, the same bytes each time.
#   install_test.sh SOURCE_DIR BUILD_DIR VERSION manual|install|package|lintian|release [WINDOWS_EXE]
set -eu
source=$1
build=$2
version=$3
what=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
maintainer="rovnice developers <rovnice@developers.invalid>"

# Builds the Debian package of this build into $1.
make_deb() {
    sh "$source/packaging/deb.sh" "$source" "$version" "$maintainer" "$build/rovnice" "$build/rovnice.1" "$1" ||
        fail "deb.sh failed"
}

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
    make_deb "$work/rovnice.deb"
    deb=$work/rovnice.deb
    [ "$(dpkg-deb -f "$deb" Package)" = rovnice ] || fail "wrong package name"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "wrong version"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "wrong architecture"
    [ -z "$(dpkg-deb -f "$deb" Depends)" ] || fail "a static program should depend on nothing"
    dpkg-deb -x "$deb" "$work/root"
    for file in usr/share/man/man1/rovnice.1.gz usr/share/doc/rovnice/copyright \
        usr/share/doc/rovnice/changelog.gz usr/share/lintian/overrides/rovnice; do
        [ -f "$work/root/$file" ] || fail "the package has no $file"
    done
    zcat "$work/root/usr/share/man/man1/rovnice.1.gz" | cmp -s - "$build/rovnice.1" || fail "another manual page"
    zcat "$work/root/usr/share/doc/rovnice/changelog.gz" | grep -q "^rovnice ($version) " ||
        fail "the changelog has no entry for $version"
    grep -q "^Permission is hereby granted" "$source/LICENSE" || fail "LICENSE is not the MIT licence"
    grep -q "^ Permission is hereby granted" "$work/root/usr/share/doc/rovnice/copyright" ||
        fail "the copyright file lacks the licence text"
    dpkg-deb -e "$deb" "$work/control"
    (cd "$work/root" && md5sum --quiet -c "$work/control/md5sums") || fail "the package's md5sums do not match its files"
    same_as_built "$work/root/usr/bin/rovnice"
    # Built twice, the package is the same bytes.
    make_deb "$work/again.deb"
    cmp -s "$deb" "$work/again.deb" || fail "two builds of the package differ"
    ;;
lintian)
    command -v lintian > /dev/null || { echo "skipped: lintian is not installed"; exit 77; }
    [ "${ROVNICE_SHIPPED_BUILD:-0}" = 1 ] ||
        { echo "skipped: lintian judges the shipped program, a static release build"; exit 77; }
    make_deb "$work/rovnice.deb"
    lintian --fail-on error,warning "$work/rovnice.deb" > "$work/lintian" 2>&1 ||
        { cat "$work/lintian" >&2; fail "lintian rejects the package"; }
    if grep -q '^[EW]:' "$work/lintian"; then cat "$work/lintian" >&2; fail "lintian has errors or warnings"; fi
    # The one override for this kind of static program, nothing else
    # overridden, and every override under the comment that gives its reason.
    case $(readelf -hW "$build/rovnice" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p') in
    DYN) expected="shared-library-lacks-prerequisites" ;;
    *) expected="statically-linked-binary" ;;
    esac
    lintian --show-overrides "$work/rovnice.deb" 2>/dev/null | grep '^O:' > "$work/overridden" || true
    [ "$(cat "$work/overridden")" = "O: rovnice: $expected [usr/bin/rovnice]" ] ||
        { cat "$work/overridden" >&2; fail "other overrides than the static program's $expected"; }
    dpkg-deb --fsys-tarfile "$work/rovnice.deb" | tar -xOf - ./usr/share/lintian/overrides/rovnice > "$work/overrides"
    awk '/^rovnice:/ && previous !~ /^#/ { print; bad = 1 } { previous = $0 } END { exit bad }' "$work/overrides" ||
        fail "an override without its reason above it"
    ;;
release)
    windows=$5
    [ -f "$windows" ] || { echo "skipped: no Windows program was built (needs mingw-w64)"; exit 77; }
    release() {
        sh "$source/packaging/release.sh" "$source" "$version" "$maintainer" "$build/rovnice" "$build/rovnice.1" \
            "$windows" "$1" > /dev/null 2> "$work/release.log" ||
            { cat "$work/release.log" >&2; fail "release.sh failed"; }
    }
    release "$work/out"
    arch=$(uname -m)
    (cd "$work/out" && ls) > "$work/files"
    printf '%s\n' SHA256SUMS "rovnice-$version-linux-$arch.tar.gz" "rovnice-$version-win64.zip" \
        "rovnice-$version.tar.gz" "rovnice_${version}_$(dpkg --print-architecture).deb" | cmp -s - "$work/files" ||
        { cat "$work/files" >&2; fail "other artifacts than the five"; }
    (cd "$work/out" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not check"

    # Windows: the program and two texts with CR LF line ends, for Notepad.
    mkdir "$work/zip"
    (cd "$work/zip" && unzip -q "$work/out/rovnice-$version-win64.zip")
    [ "$(cd "$work/zip" && ls)" = "$(printf 'LICENSE.txt\nREADME.txt\nrovnice.exe')" ] || fail "the zip holds other files"
    cmp -s "$work/zip/rovnice.exe" "$windows" || fail "the zip holds another rovnice.exe"
    for text in README LICENSE; do
        file=$work/zip/$text.txt
        [ "$(grep -c "$(printf '\r')\$" "$file")" -eq "$(wc -l < "$file")" ] || fail "$text.txt has lines without CR LF"
    done
    tr -d '\r' < "$work/zip/LICENSE.txt" | cmp -s - "$source/LICENSE" || fail "LICENSE.txt is not the licence"

    # Linux without dpkg: the static program and its page under one folder.
    top=rovnice-$version-linux-$arch
    tar -tzf "$work/out/$top.tar.gz" | sort > "$work/linux"
    printf '%s\n' "$top/" "$top/LICENSE" "$top/README.md" "$top/rovnice" "$top/rovnice.1" | cmp -s - "$work/linux" ||
        { cat "$work/linux" >&2; fail "the Linux tarball holds other files"; }
    tar -xzf "$work/out/$top.tar.gz" -C "$work"
    cmp -s "$work/$top/rovnice" "$build/rovnice" || fail "the Linux tarball holds another program"
    same_as_built "$work/$top/rovnice"

    # The source: what git tracks, under one folder.
    tar -tzf "$work/out/rovnice-$version.tar.gz" | grep -v '/$' | sed "s|^rovnice-$version/||" | sort > "$work/sources"
    if git -C "$source" rev-parse --show-toplevel > /dev/null 2>&1; then
        git -C "$source" ls-tree -r --name-only HEAD | sort | cmp -s - "$work/sources" ||
            fail "the source tarball is not what git tracks"
    fi
    grep -qx CMakeLists.txt "$work/sources" || fail "the source tarball has no CMakeLists.txt"

    # Made again, every artifact is the same bytes.
    release "$work/again"
    for file in "$work"/out/*; do
        cmp -s "$file" "$work/again/${file##*/}" || fail "two releases differ in ${file##*/}"
    done
    ;;
*)
    fail "unknown check $what"
    ;;
esac
echo "ok: $what"
