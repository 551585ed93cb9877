#!/usr/bin/env bash
# The viewer installed in a shared folder, started by a new user: Ok in the
# settings dialog writes the settings into the user's configuration folder,
# not beside the program, and the next start shows the stored colours.
set -u
build=$(cd "${1:-build}" && pwd)
out="$build/e2e/keeps-settings"
rm -rf "$out"
mkdir -p "$out/usr/bin" "$out/config"
cp "$build/src/app/lumtra-viewer" "$out/usr/bin/lumtra-viewer"
demo="$build/demo/demo.ab1"
[ -f "$demo" ] || { echo "no demo trace in $build/demo"; exit 1; }
export XDG_CONFIG_HOME="$out/config"
unset AppDir
stored="$out/config/lumtraviewer/conappzcust.jgf"

viewer=
trap 'kill $viewer 2>/dev/null; wait $viewer 2>/dev/null' EXIT
start() {
  (cd "$out" && exec "$out/usr/bin/lumtra-viewer" "$demo") >>"$out/viewer.log" 2>&1 &
  viewer=$!
  window=
  for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --pid $viewer --name '^LumtraViewer 1\.00' 2>/dev/null | head -n1)
    [ -n "$window" ] && return 0
    kill -0 $viewer 2>/dev/null || break
    sleep 0.1
  done
  echo "FAILED: no main window"; cat "$out/viewer.log"; exit 1
}
stop() {
  kill $viewer 2>/dev/null
  wait $viewer 2>/dev/null
}

# First start: open the settings (the wrench at 410, 19 in the tool bar) and
# press Ok, the second button from the bottom of the dialog.
start
sleep 0.5
xdotool mousemove --window "$window" 426 35 click 1
# The toolkit makes more than one X window of that name; the dialog is the
# one narrower than the screen.
dialog=
for _ in $(seq 1 50); do
  for w in $(xdotool search --onlyvisible --pid $viewer --name '^Options$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"  # X Y WIDTH HEIGHT
    if [ "$WIDTH" -lt 1000 ]; then dialog=$w; break; fi
  done
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || { echo "FAILED: the settings dialog did not open"; exit 1; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$dialog")"
echo "dialog at $X,$Y, ${WIDTH} x $HEIGHT"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 68)) click 1
for _ in $(seq 1 50); do [ -f "$stored" ] && break; sleep 0.1; done
stop
[ -f "$stored" ] || { echo "FAILED: Ok wrote no $stored"; exit 1; }
if [ "$(cat "$stored")" != "$(printf '2\nblack\ngreen\nred\nblue\nlight grey\nwhite')" ]; then
  echo "FAILED: $stored holds:"; cat "$stored"; exit 1
fi
if [ -e "$out/usr/bin/conappzcust.jgf" ] || [ -e "$out/conappzcust.jgf" ]; then
  echo "FAILED: settings written beside the program or into the working folder"; exit 1
fi
echo "ok: Ok wrote $stored"

# Second start with orange for T on wheat: the letters and curves show it.
printf '0\nblack\ngreen\norange\nblue\nlight grey\nwheat\n' >"$stored"
start
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root "$out/second-start.png" || { echo "screenshot failed"; exit 1; }
stop
/usr/bin/python3 - "$out/second-start.png" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PY'
import sys
from PIL import Image

path, X, Y, W, H = sys.argv[1], *map(int, sys.argv[2:])
px = Image.open(path).convert("RGB").load()
orange, wheat, red = (255, 165, 0), (245, 222, 179), (255, 0, 0)
counts = {orange: 0, wheat: 0, red: 0}
# Below the tool bar (66 pixels) and above the footer (20 pixels).
for y in range(Y + 66, Y + H - 20):
    for x in range(X, X + W):
        p = px[x, y]
        if p in counts:
            counts[p] += 1
print(f"orange {counts[orange]}, wheat {counts[wheat]}, red {counts[red]} pixels")
if counts[orange] < 300 or counts[wheat] < 3000 or counts[red] > 0:
    print("FAILED: the stored colours are not on the screen")
    sys.exit(1)
print("ok: the second start shows the stored colours")
PY
