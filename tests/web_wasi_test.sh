#!/usr/bin/env bash
# The page's WASI shim (web/wasi.js) against Linux: one probe of file and stream calls,
# built natively and for wasm32-wasi; the shim's transcript must equal the native one, and
# the shim must report the files written and standard error as the page needs them.
# Exits 77 (skipped) when the wasm32-wasi toolchain or node is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! command -v node >/dev/null || ! echo 'int x;' | clang --target=wasm32-wasi -x c -c - -o "$work/x.o" 2>/dev/null; then
  echo "node or clang for wasm32-wasi is missing (scripts/setup installs them)"
  exit 77
fi
cc -O1 -o "$work/probe" "$here/tests/web/wasi_probe.c"
clang --target=wasm32-wasi -O1 -mexec-model=reactor -o "$work/probe.wasm" "$here/tests/web/wasi_probe.c"
mkdir "$work/root"
"$work/probe" "$work/root" >"$work/native.txt" 2>/dev/null
node "$here/tests/web/wasi_probe.js" "$here/web/wasi.js" "$work/probe.wasm" >"$work/shim-all.txt"
sed '/^--- shim$/,$d' "$work/shim-all.txt" >"$work/shim.txt"
status=0
if ! diff -u "$work/native.txt" "$work/shim.txt"; then echo "FAIL: the shim's transcript differs from Linux's"; status=1; fi
# What the page relies on: standard error by lines, every file written reported once it
# is whole (closed, or renamed into place), and the bytes kept.
for line in "stderr: a line on standard error" "written: /area/a.txt 11" "written: /area/sub/b.txt 12" \
  "written: /area/sub/c.sav 10" "big.bin kept 100000"; do
  grep -qxF "$line" "$work/shim-all.txt" || { echo "FAIL: the shim did not report \"$line\""; status=1; }
done
[ $status -eq 0 ] && echo "the WASI shim answers as Linux does ($(wc -l <"$work/native.txt") calls)"
[ $status -eq 0 ] || cat "$work/shim-all.txt"
exit $status
