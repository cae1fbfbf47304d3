#!/usr/bin/env bash
# Installs the .deb that scripts/package made into a scratch root (dpkg -x, no root rights
# needed) and runs the player from there with a bare environment, far from the build tree:
# its version, a headless play of the installed demo; then checks the desktop files.
# Usage: tests/package_test.sh [DEB]   (default: the .deb in build-package/)
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls build-package/tavolin_*.deb | tail -n 1)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
share=$root/usr/share
player=$root/usr/bin/tavolin
dpkg -x "$deb" "$root"
failed=0

check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=$((failed + 1)); fi
}

# The installed player as a reader would start it: no variables of this shell, another folder.
run_installed() {
  (cd "$scratch" && env -i HOME="$scratch" PATH=/usr/bin:/bin "$player" "$@")
}

depends_names_all() {
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for name in 'libsdl2-2\.0-0' libfreetype6 libfontconfig1 'libunibreak[0-9]' libpng16-16 fonts-ipafont-gothic; do
    grep -Eq "(^|, )$name" <<<"$depends" || { echo "  Depends lacks $name: $depends"; return 1; }
  done
}

holds_the_files() {
  local missing=0
  for path in usr/bin/tavolin usr/share/man/man1/tavolin.1.gz usr/share/applications/tavolin.desktop \
      usr/share/doc/tavolin/copyright usr/share/doc/tavolin/changelog.gz \
      usr/share/mime/packages/tavolin.xml usr/share/tavolin/examples/demo/demo.tvs \
      usr/share/tavolin/examples/demo/demo.txt usr/share/tavolin/examples/demo/demo.lst; do
    [ -f "$root/$path" ] || { echo "  missing $path"; missing=1; }
  done
  [ ! -e "$share/tavolin/examples/demo/tools" ] || { echo "  the demo's tools/ was packed"; missing=1; }
  return $missing
}

# Nothing may lead back to where it was built: no run path, no folder of this checkout.
built_for_anywhere() {
  ! readelf -d "$player" | grep -Eq 'RPATH|RUNPATH' && ! strings "$player" | grep -qF "$PWD"
}

version_matches_package() {
  local out expected
  out=$(run_installed --version | head -n 1)
  expected="tavolin $(dpkg-deb -f "$deb" Version)"
  [ "$out" = "$expected" ] || { echo "  printed \"$out\", want \"$expected\""; return 1; }
}

# Three pages into the demo: no message box, the story loaded and read on, and the page
# drawn differs from the first one.
plays_the_demo() {
  local demo=$share/tavolin/examples/demo
  run_installed --headless --events "shot:$scratch/first.png,down,down,down,shot:$scratch/page.png" \
    --state "$scratch/state.json" "$demo" 2>"$scratch/stderr.txt" || { cat "$scratch/stderr.txt"; return 1; }
  [ ! -s "$scratch/stderr.txt" ] || { cat "$scratch/stderr.txt"; return 1; }
  grep -q '"scenarioName": "demo.tvs"' "$scratch/state.json" || return 1
  file "$scratch/page.png" | grep -q 'PNG image data, 240 x 320' || return 1
  ! cmp -s "$scratch/first.png" "$scratch/page.png"
}

desktop_entry_is_clean() {
  local out
  out=$(desktop-file-validate "$share/applications/tavolin.desktop" 2>&1) && [ -z "$out" ] || { echo "$out"; return 1; }
}

# The MIME database built from our XML alone maps both globs to the types the desktop entry handles.
mime_types_match_the_entry() {
  local mime=$scratch/mime types
  xmllint --noout "$share/mime/packages/tavolin.xml" || return 1
  mkdir -p "$mime/packages"
  cp "$share/mime/packages/tavolin.xml" "$mime/packages/"
  update-mime-database "$mime" >"$scratch/mime.log" 2>&1 || { cat "$scratch/mime.log"; return 1; }
  grep -q ':application/x-tavolin-story:\*\.tvs$' "$mime/globs2" || return 1
  grep -q ':application/x-tavolin-compiled:\*\.tvc$' "$mime/globs2" || return 1
  types=$(grep '^MimeType=' "$share/applications/tavolin.desktop")
  [ "$types" = "MimeType=application/x-tavolin-story;application/x-tavolin-compiled;" ]
}

icons_have_their_sizes() {
  local count=0 icon size
  for icon in "$share"/icons/hicolor/*/apps/tavolin.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    file "$icon" | grep -q "PNG image data, ${size/x/ x }, 8-bit/color RGBA" || { file "$icon"; return 1; }
    count=$((count + 1))
  done
  [ "$count" -ge 4 ]
}

# The manual renders without a warning and names every setting the README's table lists.
man_page_covers_the_settings() {
  local page=$share/man/man1/tavolin.1.gz warnings option
  warnings=$(zcat "$page" | groff -man -ww -z -Tutf8 2>&1) && [ -z "$warnings" ] || { echo "$warnings"; return 1; }
  for option in $(grep -o '^| `--[a-z-]*' README.md | cut -c4-) --compile --headless --events --version; do
    zcat "$page" | grep -qF -- "${option//-/\\-}" || { echo "  the manual lacks $option"; return 1; }
  done
}

# The terms are named where an archivist looks: the package's copyright file, --version, the manual.
licence_is_named() {
  grep -q '^License: Expat$' "$share/doc/tavolin/copyright" || { echo "  copyright names no Expat licence"; return 1; }
  run_installed --version | grep -q 'MIT licence' || { echo "  --version names no licence"; return 1; }
  zcat "$share/man/man1/tavolin.1.gz" | grep -q 'MIT licence' || { echo "  the manual names no licence"; return 1; }
}

# Debian's own checks of the .deb: no error and no warning. (Lintian's notice that it runs
# as root, where the tests do, is no finding. Its informational tags stay: the demo's
# script counts as documentation outside /usr/share/doc, being a .txt, and the hardening
# notes ask for build flags, -z now and _FORTIFY_SOURCE, that CMake's Release type leaves out.)
lintian_finds_no_error() {
  local out
  out=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges') || true
  [ -z "$out" ] || echo "$out" | sed 's/^/  /'
  ! grep -Eq '^(E|W): ' <<<"$out"
}

check "Depends names the libraries and the font" depends_names_all
check "the licence is in the package, --version and the manual" licence_is_named
check "lintian finds no error or warning in the .deb" lintian_finds_no_error
check "the package holds the player, its manual, desktop files and the demo story" holds_the_files
check "the installed player leads to nothing of the build" built_for_anywhere
check "--version prints the package's version" version_matches_package
check "the installed player plays the installed demo headless" plays_the_demo
check "desktop-file-validate finds nothing in the desktop entry" desktop_entry_is_clean
check "the MIME types register both globs for the desktop entry" mime_types_match_the_entry
check "each icon is an RGBA PNG of its folder's size" icons_have_their_sizes
check "the manual renders cleanly and names every setting" man_page_covers_the_settings
if [ "$failed" -ne 0 ]; then
  echo "package test: $failed check(s) failed"
  exit 1
fi
echo "package test: all checks passed ($(basename "$deb"), $(stat -c %s "$deb") bytes)"
