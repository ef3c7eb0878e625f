#!/bin/sh
# Every Linux target of a release, built and tested: each is cross-built
# from its preset (build/ports/linux-<arch>), its protections are read
# from its ELF file, and the end-to-end suite, built for this machine,
# runs it under qemu-<arch>-static at the oldest processor that
# cmake/ports.cmake names (the machine's own architecture too, since this
# machine may be newer than that floor). Stops at once, naming the
# Debian packages, when a cross compiler or qemu is missing: no target is
# left out in silence.
#   check_ports.sh [ARCH...]      (every target when none is named)
set -eu
source=$(cd "$(dirname "$0")/../.." && pwd -P)
cd "$source"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The targets, a line each: architecture, cross compiler, qemu, floor
# (cmake/ports.cmake holds them; CMake reads them out).
ports=$(cmake -P cmake/ports.cmake 2>&1)
# shellcheck disable=SC2046  # one word per architecture
[ $# -gt 0 ] || set -- $(echo "$ports" | awk '{ print $1 }')

missing=""
for arch in "$@"; do
    row=$(echo "$ports" | awk -v arch="$arch" '$1 == arch')
    [ -n "$row" ] || fail "no target $arch in cmake/ports.cmake"
    compiler=$(echo "$row" | awk '{ print $2 }')
    if ! command -v "$compiler" > /dev/null; then
        triple=${compiler%-g++}
        missing="$missing g++-$(echo "$triple" | tr _ -)"
    fi
    command -v "$(echo "$row" | awk '{ print $3 }')" > /dev/null ||
        case $missing in *qemu-user-static*) ;; *) missing="$missing qemu-user-static" ;; esac
done
command -v strace > /dev/null || missing="$missing strace"
[ -z "$missing" ] || fail "make check-ports needs:  sudo apt install$missing"

# The suite, built for this machine.
[ -f build/CMakeCache.txt ] || cmake --preset release > /dev/null
cmake --build build --target rovnice_e2e_tests -j "$(nproc)" > build/check-ports.log 2>&1 ||
    { tail -30 build/check-ports.log; fail "the end-to-end suite does not build"; }
suite=$source/build/tests/rovnice_e2e_tests

mkdir -p build/ports
summary=""
failed=0
for arch in "$@"; do
    tree=build/ports/linux-$arch
    start=$(date +%s)
    if ! { cmake --preset "linux-$arch" > "$tree.log" 2>&1 && cmake --build "$tree" --target rovnice >> "$tree.log" 2>&1; }; then
        tail -30 "$tree.log"
        fail "$arch does not build"
    fi
    elf_kind="" emulator="" cpu_floor="" program="" libraries=""
    # shellcheck source=/dev/null  # written by the target's build
    . "$tree/program.env"
    emulator=$(command -v "$emulator")
    [ -n "$cpu_floor" ] || fail "cmake/ports.cmake names no floor for $arch"
    echo "== $arch: $(wc -c < "$program") bytes, $elf_kind, $emulator -cpu $cpu_floor"
    # shellcheck disable=SC2086  # one word per library: their paths hold no blanks
    sh tests/shipping/hardening_test.sh "$program" "$elf_kind" $libraries > "$tree/hardening.log" 2>&1 ||
        { cat "$tree/hardening.log"; failed=1; }
    result=passed
    # qemu takes its processor model from QEMU_CPU, as from -cpu.
    QEMU_CPU=$cpu_floor ROVNICE_PROGRAM=$program ROVNICE_WRAPPER=$emulator "$suite" > "$tree/e2e.log" 2>&1 || {
        result=FAILED
        failed=1
        grep -E '^\[  FAILED  \]|Failure$' "$tree/e2e.log" | head -20
    }
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$tree/e2e.log")
    skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below:/\1/p' "$tree/e2e.log")
    # Each skip says why.
    awk '/: Skipped$/ { getline reason; print "   skipped: " reason }' "$tree/e2e.log" | sort | uniq -c
    line=$(printf '%-9s %8s bytes  %-19s  %-10s  %3s passed, %2s skipped  %4s s  %s' "$arch" \
        "$(wc -c < "$program")" "$elf_kind" "$cpu_floor" "${passed:-0}" "${skipped:-0}" "$(($(date +%s) - start))" "$result")
    echo "$line"
    summary="$summary$line
"
done
printf '\nEvery target:\n%s' "$summary"
[ "$failed" -eq 0 ] || fail "a target failed its tests (logs in build/ports/)"
echo "ok: every target builds, is hardened as it can be, and passes the end-to-end suite"
