#!/usr/bin/env bash
# Runs a window test program on a virtual display. Exits 77 (skipped) without xvfb-run.
set -euo pipefail
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: window tests skipped (scripts/setup installs it)"
  exit 77
fi
# The GL and D-Bus libraries leak at exit; the headless tests watch our own leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
