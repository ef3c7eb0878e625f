#!/bin/sh
# Reads the protections of the shipped Linux program from its ELF file and
# from the program's own objects, with readelf alone: it reads any
# architecture's files, and judges static programs by what they are, not
# by the imports of a dynamic one.
#   hardening_test.sh SETTINGS
# SETTINGS is the program's settings file, which names it
# (ROVNICE_PROGRAM), its own libraries (ROVNICE_LIBRARIES) and the kind
# of ELF file it must be (ROVNICE_ELF_KIND, KIND[,FACT...]). KIND pie: a
# static PIE with BIND_NOW; static: a plain static program, for targets
# whose C library has no static-PIE start-up. FACT relr: the relative
# relocations are packed; writable-got: the target's linker places the
# GOT outside GNU_RELRO, beside the small data.
set -eu
source=$(cd "$(dirname "$0")/../.." && pwd -P)
. "$source/tests/settings.sh"
program=$(setting "$1" ROVNICE_PROGRAM)
elf_kind=$(setting "$1" ROVNICE_ELF_KIND)
kind=${elf_kind%%,*}
relr="" writable_got=""
case ,$elf_kind, in *,relr,*) relr=1 ;; esac
case ,$elf_kind, in *,writable-got,*) writable_got=1 ;; esac
# shellcheck disable=SC2046  # one word per library: their paths hold no blanks
set -- $(setting "$1" ROVNICE_LIBRARIES)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
command -v readelf > /dev/null || { echo "skipped: readelf (binutils) is not installed"; exit 77; }
[ "${ROVNICE_SHIPPED_BUILD:-1}" = 1 ] ||
    { echo "skipped: only the shipped program, a static release build, is hardened"; exit 77; }

header=$(readelf -hW "$program")
segments=$(readelf -lW "$program")
dynamic=$(readelf -dW "$program")
sections=$(readelf -SW "$program")

# hex NUMBER: NUMBER (with or without 0x) as a decimal number.
hex() { printf '%d' "0x${1#0x}"; }

type=$(echo "$header" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p')
case $kind in
pie) if [ "$type" = DYN ]; then ok "type DYN"; else fail "type $type, not DYN (position-independent)"; fi ;;
static) if [ "$type" = EXEC ]; then ok "type EXEC"; else fail "type $type, not EXEC"; fi ;;
*) echo "hardening_test.sh: unknown kind $kind" >&2; exit 2 ;;
esac

# Static: no interpreter and nothing to load beside the program.
if echo "$segments" | grep -q ' INTERP '; then fail "it has an interpreter"; else ok "no interpreter"; fi
if echo "$dynamic" | grep -q '(NEEDED)'; then
    fail "it needs libraries: $(echo "$dynamic" | grep '(NEEDED)')"
else
    ok "no needed libraries"
fi

if [ "$kind" = pie ]; then
    if echo "$dynamic" | grep '(FLAGS_1)' | grep -qw PIE; then ok "PIE flag"; else fail "no PIE flag"; fi
    if echo "$dynamic" | grep -E '\((FLAGS|FLAGS_1)\)' | grep -qwE 'BIND_NOW|NOW'; then
        ok "BIND_NOW"
    else
        fail "no BIND_NOW: lazy binding leaves the GOT writable"
    fi
    if [ -n "$relr" ]; then
        if echo "$dynamic" | grep -q '(RELR)'; then ok "packed relative relocations (DT_RELR)"; else fail "no DT_RELR"; fi
    fi
fi

# GNU_STACK: readable and writable, never executable.
stack=$(echo "$segments" | awk '$1 == "GNU_STACK" { print $(NF - 1) }')
case $stack in
RW) ok "GNU_STACK RW" ;;
'') fail "no GNU_STACK header: the stack may be executable" ;;
*) fail "GNU_STACK flags $stack" ;;
esac

# GNU_RELRO covers every GOT section, so that none stays writable.
relro=$(echo "$segments" | awk '$1 == "GNU_RELRO" { print $3, $6 }')
if [ -z "$relro" ]; then
    fail "no GNU_RELRO"
else
    start=$(hex "${relro% *}")
    end=$((start + $(hex "${relro#* }")))
    gots=$(echo "$sections" | sed 's/^ *\[ *[0-9]*\] *//' | awk '$1 ~ /^\.got/ && $1 != ".plt.got" { print $1, $3, $5 }')
    [ -n "$gots" ] || fail "no GOT section to protect"
    while read -r name address size; do
        [ -n "$name" ] || continue
        from=$(hex "$address")
        to=$((from + $(hex "$size")))
        if [ "$from" -ge "$start" ] && [ "$to" -le "$end" ]; then
            ok "GNU_RELRO covers $name"
        elif [ -n "$writable_got" ] && [ "$from" -ge "$end" ]; then
            echo "not on this target: $name lies beside the small data, after GNU_RELRO"
        else
            fail "$name lies outside GNU_RELRO"
        fi
    done <<GOTS
$gots
GOTS
fi

# The program's own objects: a stack canary and fortified calls.
undefined=$(readelf -sW "$@" | awk '$7 == "UND" { print $8 }' | sort -u)
# (Position-independent code on i386 calls the library's local alias.)
if echo "$undefined" | grep -qxE '__stack_chk_fail(_local)?'; then
    ok "stack canaries in the program's own code"
else
    fail "no stack canary in the program's own code (-fstack-protector-strong)"
fi
checked=$(echo "$undefined" | grep -E '^__.*_chk$' | grep -vx '__stack_chk_fail' | tr '\n' ' ' | sed 's/ $//')
if [ -n "$checked" ]; then ok "fortified calls: $checked"; else fail "no fortified call (-D_FORTIFY_SOURCE)"; fi

[ "$failures" -eq 0 ] || exit 1
