#!/usr/bin/env bash
# Starts the real demonstration program on a virtual X server, clicks through its link bar and
# its style menu with injected X input, and takes a screenshot after every step, into
# build/xvfb-tour (or $KV_BUILD_DIR/xvfb-tour). Then closes the window and checks that the
# program ended by itself.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KV_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh" xdotool
KV_TARGETS="Project1 kv-xgrab" "$root/scripts/build.sh"
out="$build/xvfb-tour"
rm -rf "$out"
mkdir -p "$out"

# A display of our own.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>"$out/xvfb.log")
read -r display <&3
export DISPLAY=":$display"
xvfb_pid=$(pgrep -n -f "Xvfb -displayfd") || true
cleanup() { kill "${app_pid:-}" "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

"$build/app/Project1" >"$out/program.log" 2>&1 &
app_pid=$!
wid=$(xdotool search --sync --name "Kalvora - Demo" | head -1)
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X, Y: the client area's origin
step=0
shot() {
  step=$((step + 1))
  # The program runs on the real clock: a hover fade takes 150 ms and a button notices the
  # pointer gone within 100 ms; a second covers both and a whole-window repaint.
  sleep 1
  "$build/tools/xgrab/kv-xgrab" "$out/$(printf %02d $step)-$1.png"
}
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }

# The link bar: under the 89-pixel header, headers 20 pixels high and entries 35.
heights=(20 35 35 35 35 35 35 20 35 35 35 20 35 20 35)
entry_y() {
  local y=89 i
  for ((i = 0; i < $1; i++)); do y=$((y + heights[i])); done
  echo $((y + heights[$1] / 2))
}
shot start
for entry in 5 2 9 1; do
  click 60 "$(entry_y "$entry")"
  shot "entry$entry"
done
# The "Style" button opens its menu under it; the entries are 22 pixels apart.
styles=(windows glossy sapphirekamri aqualightslate tabletdark)
for k in 1 4 2 3 0; do
  click 142 45
  shot "menu-open"
  click 170 $((99 + 22 * k))
  shot "style-${styles[$k]}"
done
# A click on the page gives the window the keyboard (there is no window manager); Alt+F4 closes.
click 500 300
xdotool key alt+F4
for _ in $(seq 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "xvfb-tour: the program did not end when its window was closed" >&2
  exit 1
fi
wait "$app_pid" && status=0 || status=$?
echo "xvfb-tour: $step screenshots in $out; the program ended with status $status"
exit "$status"
