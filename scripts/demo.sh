#!/usr/bin/env bash
# Sets up the machine, builds the demonstration application (only what it needs) and starts it.
# Without a display it draws every page in every look to PNG files instead, and says where.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KV_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  KV_TARGETS=Project1 "$root/scripts/build.sh"
  echo "demo: starting the demonstration application"
  exec "$build/app/Project1" "$@"
fi

KV_TARGETS=kv_screenshot "$root/scripts/build.sh"
out="$build/demo-screenshots"
mkdir -p "$out"
# The link-bar entries that show a page (the others are group headers).
pages=(1 2 3 4 5 6 8 9 10 12 14)
looks=(native classic glossy sapphirekamri aqualightslate tabletdark)
echo "demo: no display found; drawing the main window with each of its ${#pages[@]} pages in ${#looks[@]} looks"
for page in "${pages[@]}"; do
  for look in "${looks[@]}"; do
    "$build/tools/screenshot/screenshot" --page "$page" --look "$look" --out "$out/page$(printf %02d "$page")-$look.png"
  done
done
echo "demo: the pictures are in $out (page<NN>-<look>.png, NN the link-bar entry)"
