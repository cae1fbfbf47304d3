#!/usr/bin/env bash
# The published page's own machinery in headless chromium, with a stand-in core
# (tests/web/stand_in_core.c) whose frames are known: the frame shown after each event,
# the bare page's screenshot at 1x at the top-left, the largest whole enlargement, the save
# mirrored to local storage and given back on the next visit, a save file loaded as "Load
# from file" loads it, the title, the core's output on the console and no console error.
# Usage: tests/publish_page_test.sh PUBLISH_WITH_CORE
# Exits 77 (skipped) without chromium, node or clang for wasm32-wasi, unless
# TAVOLIN_REQUIRE_BROWSER=1.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
publish=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! command -v chromium >/dev/null || ! command -v node >/dev/null ||
  ! clang --target=wasm32-wasi -O1 -mexec-model=reactor -o "$work/core.wasm" "$here/tests/web/stand_in_core.c" 2>"$work/clang.err"; then
  echo "chromium, node or clang for wasm32-wasi is missing (scripts/setup installs them)"
  [ "${TAVOLIN_REQUIRE_BROWSER:-0}" = 1 ] && exit 1
  exit 77
fi
source "$here/tests/headless_chromium.sh"
flags=("${chromium_flags[@]}" --force-device-scale-factor=1 --virtual-time-budget=10000)
status=0
fail() { echo "FAIL $*"; status=1; }
frame() { node "$here/tests/web/stand_in_frames.js" "$@"; }
attribute() { grep -o "$2=\"[^\"]*\"" "$1" | head -1 | sed 's/^[^"]*"//; s/"$//'; }

# Loads url in the profile into $out.html; done, with no console error.
dump() {
  local what=$1 url=$2 out=$3 profile=$4
  shift 4
  chromium "${flags[@]}" "$@" --user-data-dir="$profile" --enable-logging=stderr --v=0 --dump-dom "$url" \
    >"$out.html" 2>"$out.console" || true
  grep -q 'data-done="1"' "$out.html" || fail "$what: the page never marked itself done"
  # The page counts its errors; the log holds every console line alike, and the browser's own.
  grep -q 'data-console-errors="0"' "$out.html" || fail "$what: console errors: $(grep -o 'data-console-errors="[^"]*"' "$out.html")"
  if grep -E ':CONSOLE.*"(Uncaught|Refused|.*Content Security Policy)' "$out.console"; then fail "$what: console errors above"; fi
}
expect() { [ "$2" = "$3" ] || fail "$1: \"$2\", expected \"$3\""; }

cp -r "$here/examples/demo" "$work/demo"
page=$("$publish" "$work/core.wasm" "$work/demo" --out "$work") || { echo "FAIL publish"; exit 1; }
expect "the page's path" "$page" "$work/demo.html"
url="file://$page"

# Each event's frame, a save in the middle (which is no step).
dump "first visit" "$url?events=down,down,save,down&bare&frames&dumpsave" "$work/first" "$work/profile"
expect "frames of the first visit" "$(attribute "$work/first.html" data-frames)" "$(frame 1) $(frame 2) $(frame 2) $(frame 3)"
expect "the save the page keeps" "$(attribute "$work/first.html" data-save | base64 -d)" "2"
expect "the title" "$(grep -o '<title>[^<]*</title>' "$work/first.html")" "<title>stand-in</title>"
grep -q 'data-first-frame-ms="[0-9.]*"' "$work/first.html" || fail "no first frame time"
grep -q 'CONSOLE.*open with [0-9]* bytes of arguments' "$work/first.console" || fail "the core's output is not on the console"

# The next visit finds the save in local storage where the core loads from.
dump "second visit" "$url?events=down&bare&frames" "$work/second" "$work/profile"
expect "frames of the second visit" "$(attribute "$work/second.html" data-frames)" "$(frame 3)"
# A fresh browser has none.
dump "fresh visit" "$url?events=down&bare&frames" "$work/fresh" "$work/profile-fresh"
expect "frames of a fresh visit" "$(attribute "$work/fresh.html" data-frames)" "$(frame 1)"
# A save file given to the page as "Load from file" gives it, then loaded.
dump "loaded" "$url?load=$(printf 7 | base64)&events=down&bare&frames" "$work/loaded" "$work/profile-load"
expect "frames after a load" "$(attribute "$work/loaded.html" data-frames)" "$(frame 7) $(frame 8)"

# The bare page is the frame at 1x at the top-left, pixel for pixel.
frame 2 "$work/expected.rgb" >/dev/null
convert -size 200x150 -depth 8 "rgb:$work/expected.rgb" "$work/expected.png"
chromium "${flags[@]}" --user-data-dir="$work/profile-shot" --window-size=200,150 --screenshot="$work/shot.png" \
  "$url?events=down,down&bare" >/dev/null 2>&1 || true
expect "pixels differing in the bare screenshot" "$(compare -metric AE "$work/shot.png" "$work/expected.png" null: 2>&1 || true)" 0

# Shown for a person: enlarged by the largest whole factor that leaves room for the buttons
# (5 in a 1000x1000 window, whatever of its height the browser's own bars take: 6 is too wide).
dump "enlarged" "$url" "$work/enlarged" "$work/profile-big" --window-size=1000,1000
grep -q 'id="frame"[^>]*style="width: 1000px; height: 750px;"' "$work/enlarged.html" ||
  fail "the frame is not shown 5 times enlarged in a 1000x1000 window: $(grep -o '<canvas[^>]*>' "$work/enlarged.html")"
for button in "Save to file" "Load from file" "Full screen" "Screenshot"; do
  grep -q ">$button</button>" "$work/enlarged.html" || fail "no \"$button\" button"
done

# A page whose core cannot start says so as a console error, which the count above sees.
mkdir "$work/broken"
printf 'not a core' >"$work/junk.wasm"
broken=$("$publish" "$work/junk.wasm" "$work/demo" --out "$work/broken")
chromium "${flags[@]}" --user-data-dir="$work/profile-broken" --dump-dom "file://$broken" >"$work/broken.html" 2>/dev/null || true
grep -q 'data-done="1"' "$work/broken.html" || fail "a page with a broken core never marked itself done"
grep -q 'data-console-errors="[1-9]' "$work/broken.html" || fail "a page with a broken core counted no console error"

[ $status -eq 0 ] && echo "the published page shows, keeps and loads as it should (with a stand-in core)"
exit $status
