#!/usr/bin/env bash
# Published pages in a real browser: Debian's chromium, headless, must show the very frames
# the native headless player shows. The demo after each prefix of its route (one page
# recording the frame after every entry, and separate ?events=PREFIX&bare loads compared
# as screenshots); generated stories on colour, grey and turned screens, the frame after
# every stop of a route; a save made in the page loading natively with the same frame, and
# the reverse. No page may log a console error.
# The generated stories show message boxes (refused pictures, the turned screen's warning):
# the page shows them in the window, as the desktop's window does, where `tavolin
# --headless` prints them, so their native frames come from the headless player with its
# boxes in the window (tests/headless_in_window).
# Usage: tests/publish_browser_test.sh TAVOLIN GENERATE_STORIES HEADLESS_IN_WINDOW [STORIES]
# Exits 77 (skipped, for ctest) when chromium is missing, unless TAVOLIN_REQUIRE_BROWSER=1.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "$1")
generate=$(realpath "$2")
in_window=$(realpath "$3")
stories=${4:-50}
source "$here/tests/headless_chromium.sh"
require_chromium
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

flags=("${chromium_flags[@]}" --force-device-scale-factor=1 --virtual-time-budget=20000)

status=0
fail() { echo "FAIL $*"; status=1; }

# The demo's long reading, as the end-to-end test plays it.
route=(down down space space down down up up down space down down down up action down lookback lookback
  down down down down down down down down down down down action down escape down escape down
  down down down down down down up up action down save down down load down down down)
# A route for the generated stories: reading, choosing, LookBack and the picture view.
story_route=(down down down action down down space down up down action down down down action down)

join() { local IFS=,; echo "$*"; }

# Opens url with --dump-dom into $out.html; the page must be done with no console error.
dump() {
  local what=$1 url=$2 out=$3
  chromium "${flags[@]}" --user-data-dir="$out-profile" --enable-logging=stderr --v=0 --dump-dom "$url" \
    >"$out.html" 2>"$out.console" || true
  grep -q 'data-done="1"' "$out.html" || fail "$what: the page never marked itself done"
  # The page counts its errors; the log holds every console line alike, and the browser's own.
  grep -q 'data-console-errors="0"' "$out.html" || fail "$what: console errors: $(grep -o 'data-console-errors="[^"]*"' "$out.html")"
  if grep -E ':CONSOLE.*"(Uncaught|Refused|.*Content Security Policy)' "$out.console"; then fail "$what: console errors above"; fi
}

# An attribute of <body> in a dumped page.
attribute() { grep -o "data-$2=\"[^\"]*\"" "$1.html" | head -1 | sed 's/^[^"]*"//; s/"$//'; }

# The native frame of a shot as the page hashes its canvas: WxH:sha256 of the RGB rows.
native_hash() {
  local size
  size=$(identify -format '%wx%h' "$1")
  echo "$size:$(convert "$1" -depth 8 rgb:- | sha256sum | cut -d' ' -f1)"
}

# Plays the entries natively with a shot after each; prints one hash per shot written.
# PLAYER is "$binary --headless" or "$in_window".
native_frames() {
  local player=$1 story=$2 options=$3 shots=$4 events="" i=0
  shift 4
  for entry in "$@"; do i=$((i + 1)); events+="${events:+,}$entry,shot:$shots/$i.png"; done
  mkdir -p "$shots"
  # shellcheck disable=SC2086
  $player $options --events "$events" "$story" >/dev/null 2>"$shots.err" || true
  for ((k = 1; k <= i; k++)); do [ -f "$shots/$k.png" ] && native_hash "$shots/$k.png"; done
}

# Compares the page's data-frames with the native hashes, as far as the native run went.
compare_frames() {
  local what=$1 dumped=$2 native=$3
  read -r -a page_frames <<<"$(attribute "$dumped" frames)"
  mapfile -t native_frames_list <"$native"
  [ ${#native_frames_list[@]} -gt 0 ] || { fail "$what: no native frame"; return; }
  for k in "${!native_frames_list[@]}"; do
    if [ "${page_frames[$k]:-none}" != "${native_frames_list[$k]}" ]; then
      fail "$what: the frame after entry $((k + 1)) differs (page ${page_frames[$k]:-none}, native ${native_frames_list[$k]})"
      return
    fi
  done
}

# --- The demo -------------------------------------------------------------------------
demo="$work/demo"
cp -r "$here/examples/demo" "$demo"
if ! page=$("$binary" publish "$demo" --out "$work" 2>"$work/publish.err"); then
  cat "$work/publish.err"
  # A build without the WebAssembly toolchain has no core to publish; CI requires one.
  if grep -q "built without its web player" "$work/publish.err" && [ "${TAVOLIN_REQUIRE_BROWSER:-0}" != 1 ]; then exit 77; fi
  fail "publish of the demo"; exit 1
fi
url="file://$page"

native_frames "$binary --headless" "$demo/demo.tvs" "" "$work/demo-shots" "${route[@]}" >"$work/demo-native.txt"
rm -f "$demo/demo.sav"
[ "$(wc -l <"$work/demo-native.txt")" -eq ${#route[@]} ] || fail "the native player did not play the whole route"
dump "demo, every prefix" "$url?events=$(join "${route[@]}")&bare&frames" "$work/demo-frames"
compare_frames "demo" "$work/demo-frames" "$work/demo-native.txt"

# Some prefixes as a person would open them, compared as pictures of the screen.
for n in 1 7 20 ${#route[@]}; do
  prefix=$(join "${route[@]:0:n}")
  shot="$work/demo-shots/$n.png"
  size=$(identify -format '%w,%h' "$shot")
  chromium "${flags[@]}" --user-data-dir="$work/shot-profile-$n" --window-size="$size" \
    --screenshot="$work/page-$n.png" "$url?events=$prefix&bare" >/dev/null 2>&1 || true
  differ=$(compare -metric AE "$work/page-$n.png" "$shot" null: 2>&1 || true)
  [ "$differ" = 0 ] || fail "demo after $n entries: the screenshot differs from the native shot in $differ pixels"
done

# --- Saves between the page and the desktop --------------------------------------------
# Each save is loaded at the story's start on the other side, and on its own side too: the
# two frames after the load must be one.
upto_save=(down down down down save down) # page ends, where Save and Load are allowed (not the menu)
# A save made in the page: the bytes "Save to file" downloads (the save file the page keeps).
dump "demo, saved" "$url?events=$(join "${upto_save[@]}" load)&bare&frames&dumpsave" "$work/page-save"
attribute "$work/page-save" save | base64 -d >"$demo/demo.sav" || true
[ -s "$demo/demo.sav" ] || fail "the page wrote no save"
read -r -a saved_frames <<<"$(attribute "$work/page-save" frames)"
native_frames "$binary --headless" "$demo/demo.tvs" "" "$work/native-loaded" load >"$work/native-loaded.txt"
[ "${saved_frames[-1]:-}" = "$(tail -1 "$work/native-loaded.txt")" ] ||
  fail "the page's save does not load natively to the frame the page loads it to"
# A save made natively, given to the page as "Load from file" gives it.
rm -f "$demo/demo.sav"
native_frames "$binary --headless" "$demo/demo.tvs" "" "$work/native-saved" "${upto_save[@]}" load >"$work/native-saved.txt"
[ -s "$demo/demo.sav" ] || fail "the native player wrote no save"
encoded=$(base64 -w0 "$demo/demo.sav" 2>/dev/null | sed 's/+/%2B/g; s/\//%2F/g; s/=/%3D/g')
dump "demo, loaded" "$url?load=$encoded&events=&bare&frames" "$work/page-load"
[ "$(attribute "$work/page-load" frames)" = "$(tail -1 "$work/native-saved.txt")" ] ||
  fail "a native save does not load in the page to the frame the native player loads it to"
rm -f "$demo/demo.sav"

# --- Generated stories -----------------------------------------------------------------
"$generate" "$work/generated" "$stories"
for folder in "$work"/generated/story-*; do
  read -r screen depth <"$folder/screen.txt"
  options="--screen $screen --depth $depth"
  # shellcheck disable=SC2086
  if ! page=$("$binary" publish "$folder" --out "$folder" $options 2>"$folder/publish.err"); then
    fail "publish of $(basename "$folder")"; cat "$folder/publish.err"; continue
  fi
  native_frames "$in_window" "$folder/story.tvs" "$options" "$folder/shots" "${story_route[@]}" >"$folder/native.txt"
  rm -f "$folder/story.sav"
  dump "$(basename "$folder") ($screen, depth $depth)" "file://$page?events=$(join "${story_route[@]}")&bare&frames" \
    "$folder/page"
  compare_frames "$(basename "$folder") ($screen, depth $depth)" "$folder/page" "$folder/native.txt"
done

[ $status -eq 0 ] && echo "published pages show the native frames in chromium: the demo and $stories generated stories"
exit $status
