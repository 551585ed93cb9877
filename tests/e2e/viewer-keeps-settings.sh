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

timeout_s=20
viewer=
starts=0
trap 'kill $viewer 2>/dev/null; wait $viewer 2>/dev/null' EXIT
# Starts the viewer and waits for its window and its first paint (the
# viewer prints "first-paint" then: LUMTRA_FIRST_PAINT).
start() {
  starts=$((starts + 1))
  log="$out/viewer-$starts.log"
  (cd "$out" && LUMTRA_FIRST_PAINT=1 exec "$out/usr/bin/lumtra-viewer" "$demo") >"$log" 2>&1 &
  viewer=$!
  window=
  local deadline=$((SECONDS + timeout_s))
  while [ $SECONDS -lt $deadline ]; do
    [ -z "$window" ] &&
      window=$(xdotool search --onlyvisible --pid $viewer --name '^LumtraViewer 1\.00' 2>/dev/null | head -n1)
    [ -n "$window" ] && grep -q '^first-paint ' "$log" && return 0
    kill -0 $viewer 2>/dev/null || break
    sleep 0.05
  done
  echo "FAILED: no main window painted within ${timeout_s} s"; cat "$log"; exit 1
}
# Waits until the window's place and size read the same twice in a row
# (the toolkit may still be fitting it), leaving them in X Y WIDTH HEIGHT.
settled_geometry() {
  local before= now= deadline=$((SECONDS + timeout_s))
  while [ $SECONDS -lt $deadline ]; do
    now=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)
    [ -n "$now" ] && [ "$now" = "$before" ] && break
    before=$now
    sleep 0.05
  done
  eval "$now"
}
stop() {
  kill $viewer 2>/dev/null
  wait $viewer 2>/dev/null
}

# First start: open the settings (the wrench at 410, 19 in the tool bar) and
# press Ok, the second button from the bottom of the dialog.
start
xdotool mousemove --window "$window" 426 35 click 1
# The toolkit makes more than one X window of that name; the dialog is the
# one narrower than the screen.
dialog=
deadline=$((SECONDS + timeout_s))
while [ $SECONDS -lt $deadline ]; do
  for w in $(xdotool search --onlyvisible --pid $viewer --name '^Options$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"  # X Y WIDTH HEIGHT
    if [ "$WIDTH" -lt 1000 ]; then dialog=$w; break; fi
  done
  [ -n "$dialog" ] && break
  sleep 0.05
done
[ -n "$dialog" ] || { echo "FAILED: the settings dialog did not open"; exit 1; }
settled_geometry "$dialog"
echo "dialog at $X,$Y, ${WIDTH} x $HEIGHT"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 68)) click 1
deadline=$((SECONDS + timeout_s))
while [ $SECONDS -lt $deadline ] && [ ! -f "$stored" ]; do sleep 0.05; done
stop
[ -f "$stored" ] || { echo "FAILED: Ok wrote no $stored"; exit 1; }
if [ "$(cat "$stored")" != "$(printf '2\nblack\ngreen\nred\nblue\nlight grey\nwhite')" ]; then
  echo "FAILED: $stored holds:"; cat "$stored"; exit 1
fi
if [ -e "$out/usr/bin/conappzcust.jgf" ] || [ -e "$out/conappzcust.jgf" ]; then
  echo "FAILED: settings written beside the program or into the working folder"; exit 1
fi
echo "ok: Ok wrote $stored"

# Checks the second start's screenshot for the stored colours.
check_colours() {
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
}

# Second start with orange for T on wheat: the letters and curves show it.
printf '0\nblack\ngreen\norange\nblue\nlight grey\nwheat\n' >"$stored"
start
settled_geometry "$window"
# The views paint after the page in front: the screenshot is taken again
# until its colours pass or the time is up.
deadline=$((SECONDS + timeout_s))
status=1
while :; do
  import -window root "$out/second-start.png" || { echo "screenshot failed"; exit 1; }
  check_colours > "$out/colours.log" 2>&1 && { status=0; break; }
  [ $SECONDS -lt $deadline ] || break
  sleep 0.1
done
stop
cat "$out/colours.log"
exit $status
