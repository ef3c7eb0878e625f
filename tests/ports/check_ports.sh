#!/bin/sh
# make check-ports: every Linux target of cmake/targets.cmake, built in
# its tree (this build's own target is this build), its protections read
# from its ELF file, and the end-to-end suite run against it under
# qemu-<machine>-static at the oldest processor its row names (this
# machine's own target too, since this machine may be newer than that
# floor). Each target's settings file says all of it. Stops at once,
# naming the Debian packages, when a cross compiler or qemu is missing:
# no target is left out in silence. PORTS, when set, names the targets to
# check (linux-arm64, or just arm64).
#   check_ports.sh BUILD_DIR E2E_TESTS SETTINGS...
set -eu
build=$1 suite=$2
shift 2
source=$(cd "$(dirname "$0")/../.." && pwd -P)
. "$source/tests/settings.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

chosen=""
for settings in "$@"; do
    name=$(setting "$settings" ROVNICE_TARGET)
    if [ -n "${PORTS:-}" ]; then
        case " $PORTS " in *" $name "* | *" ${name#linux-} "*) ;; *) continue ;; esac
    fi
    chosen="$chosen $settings"
done
[ -n "$chosen" ] || fail "no Linux target among: ${PORTS:-}"

missing=""
add() { case " $missing " in *" $1 "*) ;; *) missing="$missing $1" ;; esac; }
for settings in $chosen; do
    [ "$(setting "$settings" ROVNICE_BUILDS)" = ON ] || add "$(setting "$settings" ROVNICE_PACKAGES)"
    [ -n "$(setting "$settings" ROVNICE_WRAPPER)" ] || add qemu-user-static
done
command -v strace > /dev/null || add strace
[ -z "$missing" ] || fail "make check-ports needs:  sudo apt install$missing"

logs=$build/check-ports
mkdir -p "$logs"
summary=""
failed=0
for settings in $chosen; do
    name=$(setting "$settings" ROVNICE_TARGET)
    tree=$(setting "$settings" ROVNICE_TREE)
    program=$(setting "$settings" ROVNICE_PROGRAM)
    log=$logs/$name
    start=$(date +%s)
    if [ "$tree" != "$build" ]; then
        cmake --build "$build" --target "target-$name" > "$log-build.log" 2>&1 ||
            { tail -30 "$log-build.log"; fail "$name does not build"; }
    fi
    echo "== $name: $(wc -c < "$program") bytes, $(setting "$settings" ROVNICE_ELF_KIND)," \
        "$(setting "$settings" ROVNICE_WRAPPER) -cpu $(setting "$settings" ROVNICE_FLOOR)"
    sh "$source/tests/shipping/hardening_test.sh" "$settings" > "$log-hardening.log" 2>&1 || { cat "$log-hardening.log"; failed=1; }
    result=passed
    ROVNICE_SUITE=$settings "$suite" > "$log-e2e.log" 2>&1 || {
        result=FAILED
        failed=1
        grep -E '^\[  FAILED  \]|Failure$' "$log-e2e.log" | head -20
    }
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log-e2e.log")
    skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below:/\1/p' "$log-e2e.log")
    # Each skip says why.
    awk '/: Skipped$/ { getline reason; print "   skipped: " reason }' "$log-e2e.log" | sort | uniq -c
    line=$(printf '%-15s %8s bytes  %-19s  %-10s  %3s passed, %2s skipped  %4s s  %s' "$name" \
        "$(wc -c < "$program")" "$(setting "$settings" ROVNICE_ELF_KIND)" "$(setting "$settings" ROVNICE_FLOOR)" \
        "${passed:-0}" "${skipped:-0}" "$(($(date +%s) - start))" "$result")
    echo "$line"
    summary="$summary$line
"
done
printf '\nEvery target:\n%s' "$summary"
[ "$failed" -eq 0 ] || fail "a target failed its tests (logs in $logs)"
echo "ok: every target builds, is hardened as it can be, and passes the end-to-end suite"
