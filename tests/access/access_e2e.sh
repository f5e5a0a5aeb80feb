#!/usr/bin/env bash
# Runs access_e2e.py in a private X server and a private D-Bus session, HOME and the XDG
# folders in a temporary tree. Exit 77 (skipped) when the X server, the bus tools or pyatspi
# are missing; scripts/setup.sh installs them.
set -euo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
launcher=""
for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  if [ -x "$l" ]; then launcher="$l"; break; fi
done
missing=()
command -v xvfb-run >/dev/null || missing+=(xvfb-run)
command -v dbus-run-session >/dev/null || missing+=(dbus-run-session)
command -v dbus-send >/dev/null || missing+=(dbus-send)
[ -n "$launcher" ] || missing+=(at-spi-bus-launcher)
# Debian's interpreter carries pyatspi; another python3 first on PATH may not.
python=""
for p in /usr/bin/python3 "$(command -v python3 || true)"; do
  if [ -n "$p" ] && "$p" -c 'import pyatspi' 2>/dev/null; then python="$p"; break; fi
done
[ -n "$python" ] || missing+=(python3-pyatspi)
if [ ${#missing[@]} -gt 0 ]; then
  echo "access e2e skipped: missing ${missing[*]} (scripts/setup.sh installs them)"
  exit 77
fi
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
export XDG_RUNTIME_DIR="$tmp/runtime"
unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS KV_BACKEND SDL_VIDEODRIVER KV_ACCESSIBILITY
exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$python" "$here/access_e2e.py" "$program" "$launcher"
