#!/bin/sh
# What a release promises, checked as a new user would meet it:
#  - two clean clones of the last commit, in two directories of other
#    names and depths, build bit-identical releases for every target, one
#    after the other; where they differ, diffoscope shows why;
#  - lintian accepts every Debian package without an error or a warning;
#  - the source tarball, unpacked where there is no git, passes make test,
#    runs the dialogue with make run, and makes the same Debian packages,
#    zip and Linux tarballs as the clones.
# Whatever the builds and tests leave in TMPDIR (wine's server, lintian's
# caches) stays in a folder of this check's own, which goes at its end.
#   check-release.sh [REPOSITORY]
set -eu
repository=$(cd "${1:-$(dirname "$0")/..}" && pwd -P)
work=$(mktemp -d "${TMPDIR:-/tmp}/rovnice-release-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp"
mkdir "$TMPDIR"
fail() { echo "FAIL: $*" >&2; exit 1; }
now() { date +%s; }
version=$(sed -n 's/^project(rovnice VERSION \([0-9.]*\).*/\1/p' "$repository/CMakeLists.txt")

# Differs FILE FILE: prints why, when diffoscope can tell.
explain() {
    if command -v diffoscope > /dev/null; then diffoscope --text - "$1" "$2" | head -100 >&2 || true; fi
}

first=$work/first/rovnice
second=$work/second/clone/elsewhere
for clone in "$first" "$second"; do
    git clone -q "$repository" "$clone"
    start=$(now)
    (cd "$clone" && make release > "$clone.log" 2>&1) || { tail -30 "$clone.log" >&2; fail "make release in $clone"; }
    echo "make release in $clone: $(($(now) - start)) s"
done
differ=0
for file in "$first"/build/release/* "$first/build/rovnice" "$first/build/windows/rovnice.exe" \
    "$first/build/windows-i686/rovnice.exe" "$first/build/wasm32-wasi/rovnice.wasm"; do
    other=$second${file#"$first"}
    if cmp -s "$file" "$other"; then
        echo "same: ${file#"$first/"}"
    else
        echo "DIFFERENT: ${file#"$first/"}"
        explain "$file" "$other"
        differ=1
    fi
done
[ "$differ" -eq 0 ] || fail "two clean clones build different releases"
cat "$first/build/release/SHA256SUMS"

if command -v lintian > /dev/null; then
    lintian --fail-on error,warning "$first"/build/release/*.deb > "$work/lintian.log" 2>&1 ||
        { cat "$work/lintian.log" >&2; fail "lintian rejects a package"; }
    ! grep -q '^[EW]:' "$work/lintian.log" || { cat "$work/lintian.log" >&2; fail "lintian has errors or warnings"; }
    set -- "$first"/build/release/*.deb
    echo "lintian: no error or warning in $# packages"
else
    fail "lintian is not installed (sudo apt install lintian)"
fi

# The source tarball, where no git can be found.
unpacked=$work/unpacked
mkdir "$unpacked"
tar -xzf "$first/build/release/rovnice-$version.tar.gz" -C "$unpacked"
tree=$unpacked/rovnice-$version
[ ! -e "$tree/.git" ] || fail "the source tarball holds .git"
export GIT_CEILING_DIRECTORIES="$work"
start=$(now)
(cd "$tree" && make test > "$work/tarball-test.log" 2>&1) || {
    # Each failed test with what it printed, then ctest's summary.
    grep -E -A60 '\*\*\*(Failed|Timeout|Exception)' "$work/tarball-test.log" | head -300 >&2
    sed -n '/tests passed/,/^Skipped/p' "$work/tarball-test.log" >&2
    fail "make test in the unpacked tarball"
}
grep -E "tests passed|tests failed" "$work/tarball-test.log"
echo "make test in the unpacked tarball: $(($(now) - start)) s"

i=0
while [ $i -lt 110 ]; do echo $((i * 37 % 19 - 9)); i=$((i + 1)); done > "$work/dialogue"
printf '\n\n' >> "$work/dialogue"
"$first/build/rovnice" < "$work/dialogue" > "$work/expected"
(cd "$tree" && make run < "$work/dialogue" > "$work/run" 2> "$work/run.err") || fail "make run in the unpacked tarball"
cmp -s "$work/expected" "$work/run" || fail "make run in the unpacked tarball shows another dialogue"
echo "make run in the unpacked tarball: the whole dialogue, the same bytes"

(cd "$tree" && make release > "$work/tarball-release.log" 2>&1) || { tail -30 "$work/tarball-release.log" >&2; fail "make release in the unpacked tarball"; }
for file in "$tree"/build/release/*; do
    case ${file##*/} in rovnice-"$version".tar.gz | SHA256SUMS) continue ;; esac  # packed again by tar, not git
    cmp -s "$file" "$first/build/release/${file##*/}" || { explain "$first/build/release/${file##*/}" "$file"; fail "the tarball builds another ${file##*/}"; }
    echo "same from the tarball: ${file##*/}"
done
echo "ok: releases rebuild bit for bit, and the source tarball is complete"
