#!/usr/bin/env bash
# The story map of `tavolin explore` in a real browser: Debian's chromium, headless, opens
# index.html of the demo and of a story with every kind of ending and problem; the page's
# script must run to its end with nothing on the console, and a screenshot of each is kept
# for a person to look at.
# Usage: tests/story_map_browser_test.sh TAVOLIN [SHOT-FOLDER]
# Exits 77 (skipped, for ctest) when chromium is missing, unless TAVOLIN_REQUIRE_BROWSER=1.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "$1")
shots=${2:-}
source "$here/tests/headless_chromium.sh"
require_chromium
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A small story with a missing picture, a missing label, a loop back, a %z, a script that
# runs out, a label nothing reaches, and text that looks like markup.
story="$work/story"
mkdir -p "$story"
crlf() { printf '%s\r\n' "$@"; }
crlf story.txt story.lst 240,320 3 >"$story/story.tvs"
crlf '#00 missing.bmp,0,0' '%01 0' '*' >"$story/story.lst"
crlf '%d000,000,240,320' 'Title page.' 'Quotes "and" </script> <b>tags</b> & \\ stay text.' '%n' 'Where now?' '%s0 Left,LFT' '%s1 Right,RGT' '%s2 Nowhere,NOW' \
  '%js2' '%tLFT' '%mg1' '%g01' 'Left path.' '%n' '%z' '%tUNU' 'Never shown.' '%n' '%tRGT' 'Again?' \
  '%s0 Yes,RGT' '%s1 No,FIN' '%js1' '%tFIN' 'Fin.' >"$story/story.txt"

flags=("${chromium_flags[@]}" --window-size=1400,800 --virtual-time-budget=3000)

status=0
# Loads url; the document must come to hold `marker` with nothing on the console (an uncaught
# error, a picture missing).
check() {
  local what=$1 url=$2 marker=$3 out="$work/${1// /-}"
  chromium "${flags[@]}" --user-data-dir="$out-profile" --enable-logging=stderr --v=0 --dump-dom "$url" \
    >"$out.html" 2>"$out.console" || true
  if ! grep -q "$marker" "$out.html"; then
    echo "FAIL $what: the document does not hold $marker"; status=1
  fi
  if grep -E ':CONSOLE[:(]|Uncaught' "$out.console"; then
    echo "FAIL $what: console messages above"; status=1
  fi
}

for name in demo story; do
  source_path="$here/examples/demo"
  [ "$name" = story ] && source_path="$story/story.tvs"
  map="$work/map-$name"
  # The story's own problems make explore exit 1; the map is written all the same.
  "$binary" explore "$source_path" --out "$map" >/dev/null 2>"$work/explore-$name.txt" || true
  if [ ! -f "$map/index.html" ]; then
    echo "FAIL $name: explore wrote no map"; cat "$work/explore-$name.txt"; status=1; continue
  fi
  url="file://$map/index.html"
  # The page's script marks the document when it has laid the whole map out, and the viewer
  # when a page's link opened it full size.
  check "$name map" "$url" 'data-map="ready"'
  check "$name page 1" "$url#page-1" 'id="viewer" class="open" data-page="1"'
  for view in map page; do
    suffix=""; [ $view = page ] && suffix="#page-1"
    shot="$work/shot-$name-$view.png"
    chromium "${flags[@]}" --user-data-dir="$work/profile-$name-$view" --screenshot="$shot" "$url$suffix" \
      >/dev/null 2>&1 || true
    if [ ! -s "$shot" ]; then
      echo "FAIL $name: no screenshot of the $view"; status=1
    elif [ -n "$shots" ]; then
      mkdir -p "$shots" && cp "$shot" "$shots/story-map-$name-$view.png"
    fi
  done
done
[ $status -eq 0 ] && echo "story maps load cleanly in chromium${shots:+; screenshots in $shots}"
exit $status
