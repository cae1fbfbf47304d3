# Sourced by the scripts that drive headless chromium: the flags every run of theirs
# shares, and what a missing chromium means.
# shellcheck shell=bash
chromium_flags=(--headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update
  --disable-sync)
if [ "$(id -u)" -eq 0 ]; then chromium_flags+=(--no-sandbox); fi # root cannot enter the sandbox

# Ends the script when chromium is missing: a failure where a browser is required
# (TAVOLIN_REQUIRE_BROWSER=1), a skip (77) otherwise.
require_chromium() {
  command -v chromium >/dev/null && return
  echo "chromium is not installed (scripts/setup installs it)"
  [ "${TAVOLIN_REQUIRE_BROWSER:-0}" = 1 ] && exit 1
  exit 77
}
