#!/bin/sh
# Reads the WebAssembly module back from the built file, with wabt's
# wasm-objdump: it asks the WASI runtime for nothing beyond what the
# program uses (its arguments, for its name; the three standard streams,
# with a wait on them; the end of the process), and it offers nothing
# beyond its start and its memory. No file is opened, no clock read, no
# socket touched, no random number drawn. It stays small.
#   wasm_identity.sh ROVNICE_WASM
set -eu
module=$1
command -v wasm-objdump > /dev/null || { echo "skipped: wasm-objdump is not installed (wabt)"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The import and export lines: " - func[0] sig=4 <...> <- wasi_snapshot_preview1.fd_read"
listing=$(wasm-objdump -x "$module")
imports=$(printf '%s\n' "$listing" | sed -n 's/^ - func\[[0-9]*\] .* <- \(.*\)$/\1/p' | sort)
allowed="wasi_snapshot_preview1.args_get
wasi_snapshot_preview1.args_sizes_get
wasi_snapshot_preview1.fd_fdstat_get
wasi_snapshot_preview1.fd_read
wasi_snapshot_preview1.fd_write
wasi_snapshot_preview1.poll_oneoff
wasi_snapshot_preview1.proc_exit"
beyond=$(printf '%s\n' "$imports" | grep -vxF "$allowed" || true)
[ -z "$beyond" ] || fail "imports beyond what the program uses: $(echo "$beyond" | tr '\n' ' ')"
others=$(printf '%s\n' "$listing" | sed -n '/^Import\[/,/^[A-Z]/p' | grep '^ - ' | grep -v '^ - func\[' || true)
[ -z "$others" ] || fail "imports other than functions: $others"
exports=$(printf '%s\n' "$listing" | sed -n '/^Export\[/,/^[A-Z]/p' | sed -n 's/^ - .* -> "\(.*\)"$/\1/p' | sort | tr '\n' ' ')
[ "$exports" = "_start memory " ] || fail "exports $exports, not just _start and memory"
size=$(wc -c < "$module")
[ "$size" -le 32768 ] || fail "$size bytes: over 32 KiB"

[ "$failures" -eq 0 ] || exit 1
echo "ok: $module: $size bytes; imports $(echo "$imports" | sed 's/wasi_snapshot_preview1\.//' | tr '\n' ' ')"
