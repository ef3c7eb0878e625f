#!/bin/sh
# Installs the build into a scratch prefix, packs it as a Debian package
# and unpacks that into a scratch root; the installed programs must
# behave exactly as the built one, the manual page must render without a
# warning, lintian must accept the package, and a release must hold
# exactly its artifacts, each as promised, the same bytes each time.
#   install_test.sh SOURCE_DIR BUILD_DIR VERSION manual|install|package|lintian|release NATIVE [OTHER...]
# NATIVE is this build's settings file; each OTHER another system's
# program's (for the release).
set -eu
source=$1
build=$2
version=$3
what=$4
native=$5
shift 5
. "$source/tests/settings.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
maintainer="rovnice developers <rovnice@developers.invalid>"

# This build's names in a release and its kind of ELF file.
deb_arch=$(setting "$native" ROVNICE_DEB_ARCH)
machine=$(setting "$native" ROVNICE_MACHINE)
elf_kind=$(setting "$native" ROVNICE_ELF_KIND)

# Builds the Debian package of this build into $1.
make_deb() {
    sh "$source/packaging/deb.sh" "$source" "$version" "$maintainer" "$build/rovnice" "$deb_arch" "$build" "$1" ||
        fail "deb.sh failed"
}

# The guides and the example, as the source has them, in the folder $1.
same_guides() {
    for text in NAVOD.txt GUIDE.txt; do
        cmp -s "$1/$text" "$source/doc/$text" || fail "$1 has no $text, or another one"
    done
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
    # Both pages, rendered as a UTF-8 terminal shows them.
    render() {  # render PAGE: the page, or a failure with man's warnings
        LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" > "$work/page" 2> "$work/warnings" ||
            fail "man failed on $1"
        [ ! -s "$work/warnings" ] || { cat "$work/warnings" >&2; fail "$1 renders with warnings"; }
    }
    render "$build/rovnice.1"
    for section in NAME SYNOPSIS DESCRIPTION DIALOGUE NUMBERS 'END OF INPUT' 'EXIT STATUS' DIAGNOSTICS EXAMPLES; do
        grep -q "^$section\$" "$work/page" || fail "the manual page has no section $section"
    done
    render "$build/rovnice.cs.1"
    for section in JMÉNO POUŽITÍ POPIS DIALOG ČÍSLA 'KONEC VSTUPU' 'NÁVRATOVÝ KÓD' DIAGNOSTIKA PŘÍKLADY; do
        grep -q "^$section\$" "$work/page" || fail "the Czech manual page has no section $section"
    done
    ;;
install)
    cmake --install "$build" --prefix "$work/prefix" > /dev/null
    [ -x "$work/prefix/bin/rovnice" ] || fail "bin/rovnice not installed"
    cmp -s "$work/prefix/share/man/man1/rovnice.1" "$build/rovnice.1" || fail "share/man/man1/rovnice.1 not installed"
    cmp -s "$work/prefix/share/man/cs/man1/rovnice.1" "$build/rovnice.cs.1" ||
        fail "share/man/cs/man1/rovnice.1 not installed"
    same_guides "$work/prefix/share/doc/rovnice"
    cmp -s "$work/prefix/share/doc/rovnice/examples/soustava.txt" "$source/doc/soustava.txt" ||
        fail "share/doc/rovnice/examples/soustava.txt not installed"
    same_as_built "$work/prefix/bin/rovnice"
    ;;
package)
    make_deb "$work/rovnice.deb"
    deb=$work/rovnice.deb
    [ "$(dpkg-deb -f "$deb" Package)" = rovnice ] || fail "wrong package name"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "wrong version"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$deb_arch" ] || fail "wrong architecture"
    [ -z "$(dpkg-deb -f "$deb" Depends)" ] || fail "a static program should depend on nothing"
    dpkg-deb -x "$deb" "$work/root"
    for file in usr/share/man/man1/rovnice.1.gz usr/share/man/cs/man1/rovnice.1.gz usr/share/doc/rovnice/copyright \
        usr/share/doc/rovnice/changelog.gz usr/share/doc/rovnice/examples/soustava.txt \
        usr/share/lintian/overrides/rovnice; do
        [ -f "$work/root/$file" ] || fail "the package has no $file"
    done
    zcat "$work/root/usr/share/man/man1/rovnice.1.gz" | cmp -s - "$build/rovnice.1" || fail "another manual page"
    zcat "$work/root/usr/share/man/cs/man1/rovnice.1.gz" | cmp -s - "$build/rovnice.cs.1" ||
        fail "another Czech manual page"
    same_guides "$work/root/usr/share/doc/rovnice"
    zcat "$work/root/usr/share/doc/rovnice/changelog.gz" | grep -q "^rovnice ($version) " ||
        fail "the changelog has no entry for $version"
    # Its newest entry is dated no later than the commit that wrote it (in
    # a source tarball, than the last commit).
    dated=$(date -d "$(sed -n 's/^ -- .*>  //p' "$source/packaging/changelog" | head -1)" +%s) ||
        fail "the changelog's date does not read"
    if git -C "$source" rev-parse --show-toplevel > /dev/null 2>&1; then
        committed=$(git -C "$source" log -1 --format=%ct -- packaging/changelog)
    else
        committed=$(cat "$source/packaging/source-date-epoch")
    fi
    [ -z "$committed" ] || [ "$dated" -le "$committed" ] ||
        fail "the changelog is dated after the commit that wrote it"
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
    # lintian's caches stay in the scratch folder, which goes at the end.
    export TMPDIR="$work"
    # One run of lintian, its overrides shown too, which it counts among
    # its failures: it takes seconds to start. What it finds and does not
    # override stands on lines of E: and W:.
    lintian --fail-on none --show-overrides "$work/rovnice.deb" > "$work/lintian" 2>&1 ||
        { cat "$work/lintian" >&2; fail "lintian cannot read the package"; }
    if grep -q '^[EW]:' "$work/lintian"; then cat "$work/lintian" >&2; fail "lintian has errors or warnings"; fi
    # The one override for this kind of static program, nothing else
    # overridden, and every override under the comment that gives its reason.
    case $elf_kind in
    pie*) expected="shared-library-lacks-prerequisites" ;;
    *) expected="statically-linked-binary" ;;
    esac
    grep '^O:' "$work/lintian" > "$work/overridden" || true
    [ "$(cat "$work/overridden")" = "O: rovnice: $expected [usr/bin/rovnice]" ] ||
        { cat "$work/overridden" >&2; fail "other overrides than the static program's $expected"; }
    dpkg-deb --fsys-tarfile "$work/rovnice.deb" | tar -xOf - ./usr/share/lintian/overrides/rovnice > "$work/overrides"
    awk '/^rovnice:/ && previous !~ /^#/ { print; bad = 1 } { previous = $0 } END { exit bad }' "$work/overrides" ||
        fail "an override without its reason above it"
    ;;
release)
    # A release of this build's program with every other system's
    # program: what make release makes for each Linux target, checked
    # here for one. (The build's paths hold no blanks.)
    artifacts="linux=$deb_arch,$machine,$build/rovnice"
    expected="SHA256SUMS rovnice-$version-linux-$machine.tar.gz rovnice-$version.tar.gz rovnice_${version}_$deb_arch.deb"
    zips="" module="" module_name=""
    for other in "$@"; do
        program=$(setting "$other" ROVNICE_PROGRAM)
        name=$(setting "$other" ROVNICE_RELEASE_NAME)
        [ -f "$program" ] || {
            echo "skipped: no $(setting "$other" ROVNICE_TARGET) program was built (needs $(setting "$other" ROVNICE_PACKAGES))"
            exit 77
        }
        case $(setting "$other" ROVNICE_SYSTEM) in
        Windows)
            artifacts="$artifacts windows=$name,$program"
            expected="$expected rovnice-$version-$name.zip"
            zips="$zips $name=$program"
            ;;
        WASI)
            artifacts="$artifacts wasm=$name,$program"
            expected="$expected rovnice-$version-$name.wasm soustava.txt"
            module=$program module_name=rovnice-$version-$name.wasm
            ;;
        esac
    done
    release() {
        # shellcheck disable=SC2086  # one word per artifact
        sh "$source/packaging/release.sh" "$source" "$version" "$maintainer" "$build" "$1" $artifacts \
            > /dev/null 2> "$work/release.log" || { cat "$work/release.log" >&2; fail "release.sh failed"; }
    }
    release "$work/out"
    top=rovnice-$version-linux-$machine
    (cd "$work/out" && printf '%s\n' *) | sort > "$work/files"
    # shellcheck disable=SC2086  # one word per file
    printf '%s\n' $expected | sort | cmp -s - "$work/files" ||
        { cat "$work/files" >&2; fail "other artifacts than: $expected"; }
    (cd "$work/out" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not check"
    [ "$(wc -l < "$work/out/SHA256SUMS")" -eq "$(($(wc -l < "$work/files") - 1))" ] ||
        fail "SHA256SUMS does not cover every artifact"
    if [ -n "$module" ]; then
        cmp -s "$work/out/$module_name" "$module" || fail "the release holds another module"
        cmp -s "$work/out/soustava.txt" "$source/doc/soustava.txt" || fail "the example beside the module is another"
    fi

    # Windows, 64-bit and 32-bit: the program, and texts with CR LF line
    # ends for Notepad; the guides after a byte-order mark, so that
    # Notepad reads their Czech letters as UTF-8.
    for entry in $zips; do
        kind=${entry%%=*} exe=${entry#*=}
        zip=$work/$kind
        mkdir "$zip"
        (cd "$zip" && unzip -q "$work/out/rovnice-$version-$kind.zip")
        [ "$(cd "$zip" && printf '%s ' *)" = "GUIDE.txt LICENSE.txt NAVOD.txt rovnice.exe soustava.txt " ] ||
            fail "the $kind zip holds other files: $(cd "$zip" && printf '%s ' *)"
        cmp -s "$zip/rovnice.exe" "$exe" || fail "the $kind zip holds another rovnice.exe"
        for text in NAVOD GUIDE soustava LICENSE; do
            file=$zip/$text.txt
            [ "$(grep -c "$(printf '\r')\$" "$file")" -eq "$(wc -l < "$file")" ] ||
                fail "$kind: $text.txt has lines without CR LF"
        done
        [ "$(head -c 3 "$zip/NAVOD.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$kind: NAVOD.txt has no byte-order mark"
        tail -c +4 "$zip/NAVOD.txt" | tr -d '\r' | cmp -s - "$source/doc/NAVOD.txt" || fail "$kind: NAVOD.txt is not the guide"
        [ "$(head -c 3 "$zip/GUIDE.txt" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$kind: GUIDE.txt has no byte-order mark"
        tail -c +4 "$zip/GUIDE.txt" | tr -d '\r' | cmp -s - "$source/doc/GUIDE.txt" || fail "$kind: GUIDE.txt is not the guide"
        tr -d '\r' < "$zip/LICENSE.txt" | cmp -s - "$source/LICENSE" || fail "$kind: LICENSE.txt is not the licence"
        "$build/rovnice" < "$zip/soustava.txt" | tr -d '\r' | grep -qx 'Hlavni determinant je: 51948' ||
            fail "the $kind zip's soustava.txt does not give the guides' result"
    done

    # Linux without dpkg: the guides at the top, and bin and share as they
    # go into ~/.local or /usr/local.
    tar -tzf "$work/out/$top.tar.gz" | sort > "$work/linux"
    printf "$top/%s\n" "" GUIDE.txt LICENSE NAVOD.txt bin/ bin/rovnice share/ share/man/ share/man/cs/ \
        share/man/cs/man1/ share/man/cs/man1/rovnice.1 share/man/man1/ share/man/man1/rovnice.1 soustava.txt |
        sort | cmp -s - "$work/linux" || { cat "$work/linux" >&2; fail "the Linux tarball holds other files"; }
    tar -xzf "$work/out/$top.tar.gz" -C "$work"
    cmp -s "$work/$top/bin/rovnice" "$build/rovnice" || fail "the Linux tarball holds another program"
    cmp -s "$work/$top/share/man/cs/man1/rovnice.1" "$build/rovnice.cs.1" || fail "the Linux tarball's Czech page"
    same_guides "$work/$top"
    same_as_built "$work/$top/bin/rovnice"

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
