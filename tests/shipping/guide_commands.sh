#!/bin/sh
# Every command that the guides show, as a user would paste it:
#  - each one (Linux "$ " lines, and cmd lines read as sh reads them) is
#    shell syntax with no placeholder left to fill in;
#  - each file of the Debian package that a command names is in it;
#  - the tarball's install steps, run as shown in a scratch HOME from a
#    fresh shell, make rovnice and man rovnice work at once, in that
#    shell, and in a new login shell; the steps to remove it remove it;
#  - the WebAssembly module's node command, run as shown beside the
#    published module and example, gives the program's own output.
# The examples of the program at work run in the end-to-end guide test.
#   guide_commands.sh SOURCE_DIR BUILD_DIR VERSION NATIVE [OTHER...]
# NATIVE is this build's settings file; of the OTHER systems' files, the
# WebAssembly module's names the module.
set -eu
source=$1 build=$2 version=$3 native=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
command -v bash > /dev/null || { echo "skipped: bash is not installed"; exit 77; }
command -v man > /dev/null || { echo "skipped: man is not installed (man-db)"; exit 77; }
. "$source/tests/settings.sh"
deb_arch=$(setting "$native" ROVNICE_DEB_ARCH)
machine=$(setting "$native" ROVNICE_MACHINE)
module=""
for other in "$@"; do
    [ "$(setting "$other" ROVNICE_SYSTEM)" != WASI ] || module=$(setting "$other" ROVNICE_PROGRAM)
done

# commands GUIDE: its command lines, one per line, as sh reads them.
commands() {
    sed -n 's/^    \$ //p; s/^    [A-Z]:\\[^>]*> //p' "$1" |
        sed 's/\brovnice\.exe\b/rovnice/g; s/%ERRORLEVEL%/$?/g'
}

# The Debian package and the tarball of this build.
sh "$source/packaging/release.sh" "$source" "$version" "rovnice developers <rovnice@developers.invalid>" \
    "$build" "$work/release" "linux=$deb_arch,$machine,$build/rovnice" > /dev/null 2> "$work/release.log" ||
    { cat "$work/release.log"; exit 1; }
dpkg-deb -c "$work/release/rovnice_${version}_$deb_arch.deb" | awk '{ print substr($6, 2) }' > "$work/packaged"

for guide in NAVOD.txt GUIDE.txt; do
    text=$source/doc/$guide
    commands "$text" > "$work/commands"
    [ "$(wc -l < "$work/commands")" -ge 20 ] || fail "$guide: too few commands found"
    while IFS= read -r command; do
        bash -n -c "$command" 2> "$work/syntax" || fail "$guide: not shell syntax: $command: $(cat "$work/syntax")"
        if printf '%s\n' "$command" | grep -qE '<[a-z]+>'; then fail "$guide: a placeholder to fill in: $command"; fi
        for path in $(printf '%s\n' "$command" | grep -oE '/usr/share/doc/rovnice/[^ ]*' || true); do
            grep -qxF "$path" "$work/packaged" || fail "$guide: the package has no $path: $command"
        done
    done < "$work/commands"

    # The tarball's install steps: the lines from its tar command to the
    # first that is not a command; the removal: the rm line of ~/.local.
    install=$(sed -n '/^    \$ tar -xzf /,/^$/p' "$text" | sed -n 's/^    \$ //p' | sed "s/x86_64/$machine/g")
    remove=$(sed -n 's/^    \$ \(rm ~\/\.local\/.*\)$/\1/p' "$text")
    [ -n "$install" ] || { fail "$guide: no install steps for the tarball"; continue; }
    [ -n "$remove" ] || { fail "$guide: no steps to remove it"; continue; }
    home=$work/home-$guide
    mkdir -p "$home/Downloads"
    cp "$work/release/rovnice-$version-linux-$machine.tar.gz" "$home/Downloads/"
    fresh() {  # fresh SHELL-ARGUMENTS...: a shell as a new terminal gives it
        env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin TERM=dumb LANG=C.UTF-8 MANPAGER=cat MANWIDTH=80 \
            bash "$@"
    }
    if ! fresh --noprofile --norc -e -c "cd ~/Downloads
$install
command -v rovnice
rovnice < soustava.txt | tr -d '\\r' | tail -n 1
man rovnice | head -n 3
man -L cs rovnice | head -n 3" > "$work/installed" 2>&1; then
        fail "$guide: the install steps fail: $(cat "$work/installed")"
        continue
    fi
    grep -qxF "$home/.local/bin/rovnice" "$work/installed" || fail "$guide: rovnice is not found after the install steps"
    grep -qx 'Hlavni determinant je: 51948' "$work/installed" || fail "$guide: the installed program gives another result"
    grep -q '^ROVNICE(1)' "$work/installed" || fail "$guide: man rovnice shows no manual page"
    grep -q 'JMÉNO' "$work/installed" || fail "$guide: man -L cs rovnice shows no Czech manual page"
    [ "$(fresh -l -c 'command -v rovnice')" = "$home/.local/bin/rovnice" ] ||
        fail "$guide: a new login shell does not find rovnice"
    fresh --noprofile --norc -e -c "$remove" || fail "$guide: the steps to remove it fail"
    if fresh -l -c 'command -v rovnice' > /dev/null; then fail "$guide: rovnice is still there after its removal"; fi
    if fresh -l -c 'man -w rovnice' > /dev/null 2>&1; then fail "$guide: its manual page is still there"; fi
    [ -z "$(find "$home/.local" -name 'rovnice*')" ] || fail "$guide: files are left: $(find "$home/.local" -name 'rovnice*')"
done

# The module's node command, where the module and node are here; wasmtime
# and wasmer are not Debian packages, so their lines are only parsed.
wasi=""
if [ -f "$module" ] && command -v node > /dev/null; then
    mkdir "$work/wasi"
    cp "$module" "$work/wasi/rovnice-$version-wasm32-wasi.wasm"
    cp "$source/doc/soustava.txt" "$work/wasi/"
    "$build/rovnice" < "$source/doc/soustava.txt" > "$work/native"
    for guide in NAVOD.txt GUIDE.txt; do
        line=$(commands "$source/doc/$guide" | grep '^node ' || true)
        [ -n "$line" ] || { fail "$guide: no node command for the module"; continue; }
        (cd "$work/wasi" && bash -c "$line" > "$work/wasi.out" 2> "$work/wasi.err") ||
            { fail "$guide: the node command fails: $(cat "$work/wasi.err")"; continue; }
        [ ! -s "$work/wasi.err" ] || fail "$guide: the node command writes to the standard error: $(cat "$work/wasi.err")"
        cmp -s "$work/native" "$work/wasi.out" || fail "$guide: the node command gives other output than the program"
    done
    wasi="; the module's node command gives the program's output"
fi

[ "$failures" -eq 0 ] || exit 1
echo "ok: every command of both guides is shell syntax; the tarball installs, runs, shows its pages and goes$wasi"
