#!/bin/sh
# Builds every artifact of a release into OUTPUT_DIR, the same bytes from
# any clone in any directory at any time: every time stamp is the last
# commit's, every owner root, every mode set here, no compressor stores
# a name or a date.
#   release.sh SOURCE_DIR VERSION MAINTAINER PROGRAM MANUAL WINDOWS_EXE OUTPUT_DIR
set -eu
source=$(cd "$1" && pwd -P)
version=$2 maintainer=$3 program=$4 manual=$5 windows=$6 out=$7
. "$source/packaging/source-tree.sh"
epoch=$(source_date_epoch "$source")
export LC_ALL=C TZ=UTC0  # zip keeps local time: make it the same everywhere
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out"

deb=rovnice_${version}_$(dpkg --print-architecture).deb
zip=rovnice-$version-win64.zip
linux=rovnice-$version-linux-$(uname -m)
sources=rovnice-$version

# Files as they go into an archive: mode and time fixed.
stage() {  # stage SOURCE TARGET MODE
    cp "$1" "$2"
    chmod "$3" "$2"
}
with_crlf() {  # with_crlf SOURCE TARGET: text for Notepad
    sed 's/\r*$/\r/' "$1" > "$2"
    chmod 644 "$2"
}
settle() {  # settle DIR: every entry takes the commit's time
    find "$1" -exec touch -h -d "@$epoch" {} +
}
tar_gz() {  # tar_gz DIR TOP OUTPUT
    tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" --format=gnu -C "$1" -cf - "$2" |
        gzip -9n > "$3"
}

# The Debian package.
sh "$source/packaging/deb.sh" "$source" "$version" "$maintainer" "$program" "$manual" "$out/$deb"

# Windows: the program and its texts, at the top of the zip.
mkdir "$work/windows"
stage "$windows" "$work/windows/rovnice.exe" 755
with_crlf "$source/README.md" "$work/windows/README.txt"
with_crlf "$source/LICENSE" "$work/windows/LICENSE.txt"
settle "$work/windows"
(cd "$work/windows" && zip -q -X -D -9 "$out/$zip" rovnice.exe README.txt LICENSE.txt)

# Linux without dpkg: the static program and its page under one folder.
mkdir -p "$work/linux/$linux"
chmod 755 "$work/linux/$linux"
stage "$program" "$work/linux/$linux/rovnice" 755
stage "$manual" "$work/linux/$linux/rovnice.1" 644
stage "$source/README.md" "$work/linux/$linux/README.md" 644
stage "$source/LICENSE" "$work/linux/$linux/LICENSE" 644
settle "$work/linux"
tar_gz "$work/linux" "$linux" "$out/$linux.tar.gz"

# The source: exactly what git tracks at the last commit. A tree without
# git is itself such a tarball unpacked, and is packed again as it is.
if is_git_tree "$source"; then
    if [ -n "$(git -C "$source" status --porcelain --untracked-files=no)" ]; then
        echo "release: uncommitted changes are not in the source tarball, which holds the last commit" >&2
    fi
    git -C "$source" archive --format=tar --prefix="$sources/" HEAD | gzip -9n > "$out/$sources.tar.gz"
else
    tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" --format=gnu --exclude=./build \
        --transform="s|^\.|$sources|" -C "$source" -cf - . | gzip -9n > "$out/$sources.tar.gz"
fi

(cd "$out" && sha256sum "$deb" "$zip" "$linux.tar.gz" "$sources.tar.gz" > SHA256SUMS)
cat "$out/SHA256SUMS"
