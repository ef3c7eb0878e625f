#!/bin/sh
# Builds the Debian package of the static program for the Debian
# architecture DEB_ARCH, with its manual pages (rovnice.1 and rovnice.cs.1
# in MANUAL_DIR) and the users' guides, the same bytes every time: every
# time stamp is the last commit's, every owner root, every mode set here.
#   deb.sh SOURCE_DIR VERSION MAINTAINER PROGRAM DEB_ARCH MANUAL_DIR OUTPUT_DEB
set -eu
source=$1 version=$2 maintainer=$3 program=$4 arch=$5 manuals=$6 output=$7
case $maintainer in
*'
'* | '') echo "deb.sh: the maintainer must be one line" >&2; exit 1 ;;
esac
. "$source/packaging/source-tree.sh"
epoch=$(source_date_epoch "$source")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
doc=$root/usr/share/doc/rovnice

install -d -m 755 "$root/DEBIAN" "$root/usr/bin" "$root/usr/share/man/man1" "$root/usr/share/man/cs/man1" \
    "$doc/examples" "$root/usr/share/lintian/overrides"
install -m 755 "$program" "$root/usr/bin/rovnice"
gzip -9n < "$manuals/rovnice.1" > "$root/usr/share/man/man1/rovnice.1.gz"
gzip -9n < "$manuals/rovnice.cs.1" > "$root/usr/share/man/cs/man1/rovnice.1.gz"
gzip -9n < "$source/packaging/changelog" > "$doc/changelog.gz"
cp "$source/doc/GUIDE.txt" "$source/doc/NAVOD.txt" "$doc/"
cp "$source/doc/soustava.txt" "$doc/examples/"
# lintian's overrides, with their reasons, for the kind of static program this is.
case $(readelf -hW "$program" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p') in
DYN) overrides=lintian-overrides-static-pie ;;
*) overrides=lintian-overrides-static ;;
esac
cp "$source/packaging/$overrides" "$root/usr/share/lintian/overrides/rovnice"
# The machine-readable copyright file carries the licence text itself.
{
    echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    echo "Upstream-Name: rovnice"
    echo
    echo "Files: *"
    echo "Copyright: 2026 the rovnice developers"
    echo "License: Expat"
    echo
    echo "License: Expat"
    sed -n '/^Permission/,$p' "$source/LICENSE" | sed 's/^$/./; s/^/ /'
} > "$doc/copyright"
find "$root/usr" -type f ! -path "$root/usr/bin/*" -exec chmod 644 {} +

# Installed-Size counts each file in whole KiB, and each directory as one.
size=$(find "$root/usr" -type f -printf '%s\n' | awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')
dirs=$(find "$root/usr" -type d | wc -l)
cat > "$root/DEBIAN/control" <<CONTROL
Package: rovnice
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $((size + dirs))
Section: math
Priority: optional
Description: ten linear equations in ten unknowns and their main determinant
 A console dialogue in Czech, in plain ASCII: it takes the ten
 coefficients and the right-hand side of each of ten equations, one
 integer per line, shows the whole system back, and computes its main
 determinant by the cyclic diagonal rule: the ten wrapped diagonal
 products added, the ten wrapped anti-diagonal products subtracted, in
 signed 32-bit wrap-around arithmetic.
CONTROL
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) > "$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

find "$root" -exec touch -h -d "@$epoch" {} +
SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zxz -z9 --threads-max=1 --build "$root" "$output" > /dev/null
