#!/usr/bin/env bash
# The published page's figures, in one run: the demo page's size and its WebAssembly part's,
# the first frame's time after navigation start in headless chromium, and a story step in
# the browser against the native step on the same steps.
# Usage: bench/publish_figures.sh TAVOLIN [STEPS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "$1")
steps=${2:-400}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Real time, not --virtual-time-budget: under virtual time the page's clock may stand still.
source "$here/tests/headless_chromium.sh"
require_chromium
flags=("${chromium_flags[@]}" --timeout=20000)

cp -r "$here/examples/demo" "$work/demo"
page=$("$binary" publish "$work/demo" --out "$work")
attribute() { grep -o "data-$2=\"[^\"]*\"" "$1" | head -1 | sed 's/^[^"]*"//; s/"$//'; }

page_bytes=$(stat -c %s "$page")
# The core as the page carries it is base64; its own size is three quarters of that.
wasm_base64=$(grep -o '"wasm":"[^"]*"' "$page" | sed 's/^"wasm":"//; s/"$//')
wasm_bytes=$(printf '%s' "$wasm_base64" | base64 -d | wc -c)

# One load of the page in a fresh profile; its body's attribute once the page is done
# (tried again when the browser gave up first).
run=0
page_value() {
  local url=$1 name=$2 out
  for _ in 1 2 3; do
    run=$((run + 1))
    out="$work/run-$run.html"
    chromium "${flags[@]}" --user-data-dir="$work/profile-$run" --dump-dom "$url" >"$out" 2>/dev/null || true
    if grep -q 'data-done="1"' "$out"; then attribute "$out" "$name"; return; fi
  done
  echo "the page did not finish: $url" >&2
  exit 1
}
sorted() { printf '%s\n' "$@" | sort -g; }

# The first frame: five loads, the median and the best.
first=()
for _ in 1 2 3 4 5; do first+=("$(page_value "file://$page" first-frame-ms)"); done
first_ms=$(sorted "${first[@]}" | sed -n 3p)
first_best=$(sorted "${first[@]}" | head -1)

# Steps: Down read on and on (the demo starts again after its end), the same list on both
# sides; the best of three runs each.
events=$(for ((i = 0; i < steps; i++)); do printf "down\n"; done | paste -sd,)
page_steps=()
for _ in 1 2 3; do page_steps+=("$(page_value "file://$page?events=$events&bare&time" step-ms)"); done
page_ms=$(sorted "${page_steps[@]}" | head -1)
# Natively: the run with the steps less the run without them, per step (best of three each).
best() {
  local best_s=999999999999
  for _ in 1 2 3; do
    local start end
    start=$(date +%s%N)
    "$binary" --headless --events "$1" "$work/demo/demo.tvs" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    best_s=$(((end - start) < best_s ? (end - start) : best_s))
  done
  echo "$best_s"
}
native_ns=$(($(best "$events") - $(best "")))
native_ms=$(awk -v ns="$native_ns" -v n="$steps" 'BEGIN { printf "%.4f", ns / n / 1e6 }')

printf '| Figure | Goal | Measured |\n|---|---|---|\n'
printf '| the demo page | ≤ 1.5 MB | %d bytes |\n' "$page_bytes"
printf '| its WebAssembly part | ≤ 600 KB | %d bytes |\n' "$wasm_bytes"
printf '| first frame after navigation start | ≤ 300 ms | %s ms median of 5, best %s ms |\n' "$first_ms" "$first_best"
printf '| a story step, browser / native (%d Down) | ≤ 2x | %sx (%s / %s ms) |\n' "$steps" \
  "$(awk -v a="$page_ms" -v b="$native_ms" 'BEGIN { printf "%.2f", a / b }')" "$page_ms" "$native_ms"
