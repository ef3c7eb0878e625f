#!/bin/sh
# Builds every artifact of a release into OUTPUT_DIR, the same bytes from
# any clone in any directory at any time: every time stamp is the last
# commit's, every owner root, every mode set here, no compressor stores
# a name or a date. Each ARTIFACT names a program and what to make of it:
#   windows=NAME,EXE       the zip rovnice-VERSION-NAME.zip (win64, win32)
#   wasm=NAME,MODULE       the module as rovnice-VERSION-NAME.wasm
#                          (wasm32-wasi), and the example soustava.txt
#                          beside it, which a WASI runtime's user needs
#                          as much
#   web=PAGE               the browser page as rovnice-VERSION-web.html
#   webapp=FOLDER          the installable app, the files of FOLDER in the
#                          folder rovnice of the zip rovnice-VERSION-web.zip:
#                          the same folder's name for every version, so
#                          that a new one unpacked over it keeps the
#                          address the students have
#   linux=ARCH,MACHINE,PROGRAM
#                          a Debian package for Debian's architecture ARCH,
#                          and a tarball for MACHINE, as uname -m prints it
# Then the source tarball, and SHA256SUMS over them all.
#   release.sh SOURCE_DIR VERSION MAINTAINER MANUAL_DIR OUTPUT_DIR ARTIFACT...
# MANUAL_DIR holds the manual pages rovnice.1 and rovnice.cs.1.
set -eu
source=$(cd "$1" && pwd -P)
version=$2 maintainer=$3 manuals=$4 out=$5
shift 5
[ $# -gt 0 ] || { echo "release.sh: no programs to release" >&2; exit 2; }
. "$source/packaging/source-tree.sh"
epoch=$(source_date_epoch "$source")
export LC_ALL=C TZ=UTC0  # zip keeps local time: make it the same everywhere
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out"

sources=rovnice-$version

# Files as they go into an archive: mode and time fixed.
stage() {  # stage SOURCE TARGET MODE
    cp "$1" "$2"
    chmod "$3" "$2"
}
with_crlf() {  # with_crlf SOURCE TARGET [bom]: text for Notepad, after a byte-order mark if asked
    if [ "${3:-}" = bom ]; then printf '\357\273\277'; fi > "$2"
    sed 's/\r*$/\r/' "$1" >> "$2"
    chmod 644 "$2"
}
settle() {  # settle DIR: every entry takes the commit's time
    find "$1" -exec touch -h -d "@$epoch" {} +
}
tar_gz() {  # tar_gz DIR TOP OUTPUT
    tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" --format=gnu -C "$1" -cf - "$2" |
        gzip -9n > "$3"
}

# Windows: the program, the guides, the example and the licence, at the
# top of the zip, as text for Notepad: CR LF, and a byte-order mark before
# each guide, both of which hold Czech letters, so that they show right in
# every version.
windows_zip() {  # windows_zip NAME EXE
    dir=$work/windows-$1
    mkdir "$dir"
    stage "$2" "$dir/rovnice.exe" 755
    with_crlf "$source/doc/NAVOD.txt" "$dir/NAVOD.txt" bom
    with_crlf "$source/doc/GUIDE.txt" "$dir/GUIDE.txt" bom
    with_crlf "$source/doc/soustava.txt" "$dir/soustava.txt"
    with_crlf "$source/LICENSE" "$dir/LICENSE.txt"
    settle "$dir"
    (cd "$dir" && zip -q -X -D -9 "$out/rovnice-$version-$1.zip" rovnice.exe NAVOD.txt GUIDE.txt soustava.txt LICENSE.txt)
}

# The app for a web server: one folder, its files as the build made them.
web_app_zip() {  # web_app_zip FOLDER
    top=rovnice
    dir=$work/web/$top
    mkdir -p "$dir"
    for file in "$1"/*; do stage "$file" "$dir/${file##*/}" 644; done
    chmod 755 "$dir"
    settle "$work/web"
    (cd "$work/web" && find "$top" | LC_ALL=C sort | zip -q -X -D -9 "$out/rovnice-$version-web.zip" -@)
}

# Linux: the Debian package, and a tarball whose bin and share folders
# copy as they are into ~/.local or /usr/local.
linux_program() {  # linux_program ARCH MACHINE PROGRAM
    arch=$1 machine=$2 program=$3
    deb=rovnice_${version}_$arch.deb
    sh "$source/packaging/deb.sh" "$source" "$version" "$maintainer" "$program" "$arch" "$manuals" "$out/$deb"
    linux=rovnice-$version-linux-$machine
    top=$work/linux-$machine/$linux
    mkdir -p "$top/bin" "$top/share/man/man1" "$top/share/man/cs/man1"
    stage "$program" "$top/bin/rovnice" 755
    stage "$manuals/rovnice.1" "$top/share/man/man1/rovnice.1" 644
    stage "$manuals/rovnice.cs.1" "$top/share/man/cs/man1/rovnice.1" 644
    for text in NAVOD.txt GUIDE.txt soustava.txt; do stage "$source/doc/$text" "$top/$text" 644; done
    stage "$source/LICENSE" "$top/LICENSE" 644
    find "$top" -type d -exec chmod 755 {} +
    settle "$work/linux-$machine"
    tar_gz "$work/linux-$machine" "$linux" "$out/$linux.tar.gz"
}

for artifact in "$@"; do
    fields=${artifact#*=}
    case $artifact in
    windows=*,*) windows_zip "${fields%%,*}" "${fields#*,}" ;;
    wasm=*,*)
        stage "${fields#*,}" "$out/rovnice-$version-${fields%%,*}.wasm" 644
        stage "$source/doc/soustava.txt" "$out/soustava.txt" 644
        ;;
    web=*) stage "$fields" "$out/rovnice-$version-web.html" 644 ;;
    webapp=*) web_app_zip "$fields" ;;
    linux=*,*,*)
        rest=${fields#*,}
        linux_program "${fields%%,*}" "${rest%%,*}" "${rest#*,}"
        ;;
    *) echo "release.sh: what is $artifact?" >&2; exit 2 ;;
    esac
done

# The source: exactly what git tracks at the last commit. A tree without
# git is itself such a tarball unpacked, and is packed again as it is.
if is_git_tree "$source"; then
    if [ -n "$(git -C "$source" status --porcelain --untracked-files=no)" ]; then
        echo "release: uncommitted changes are not in the source tarball, which holds the last commit" >&2
    fi
    git -C "$source" archive --format=tar --prefix="$sources/" HEAD | gzip -9n > "$out/$sources.tar.gz"
else
    tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" --format=gnu --exclude=./build --exclude=./tests/browser/node_modules --exclude=./lint/web/node_modules \
        --transform="s|^\.|$sources|" -C "$source" -cf - . | gzip -9n > "$out/$sources.tar.gz"
fi

# SHA256SUMS covers every other file of the release, in byte order.
(cd "$out" && sha256sum -- * > "$work/SHA256SUMS")
mv "$work/SHA256SUMS" "$out/SHA256SUMS"
cat "$out/SHA256SUMS"
