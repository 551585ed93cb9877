#!/usr/bin/env bash
# The window's place under a window manager (run by run-with-xvfb with
# openbox on a 1280 x 1000 display): the first start takes four fifths of
# the work area, centred; a stored place comes back whole, position too; a
# maximised window fits the work area and keeps its normal place in the
# file; a box about the command line's file is centred on the window.
set -u
build=$(cd "${1:-build}" && pwd)
viewer="$build/src/app/lumtra-viewer"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config AppDir=
place=$XDG_CONFIG_HOME/lumtraviewer/window-geometry
mkdir -p "$(dirname "$place")"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# waitWindow NAME-PATTERN: waits up to 15 s for a visible window of the
# viewer so named and prints its id.
waitWindow() {
  local id=
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --pid $pid --name "$1" 2>/dev/null | head -n1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}
# start ARGS...: starts the viewer, sets $pid and $window (its main window).
start() {
  "$viewer" "$@" >"$work/viewer.log" 2>&1 &
  pid=$!
  window=$(waitWindow '^LumtraViewer 1\.00')
}
# The window's client area on the screen: "x y width height".
clientArea() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                           /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
# largestWindow NAME-PATTERN: of the viewer's visible windows so named, the
# one with the largest client area (a box shown at start-up can carry the
# program's name for a moment before its own title).
largestWindow() {
  local best= bestArea=-1 id w h
  for id in $(xdotool search --onlyvisible --pid $pid --name "$1" 2>/dev/null); do
    read -r _ _ w h <<<"$(clientArea "$id")"
    if [ -n "$w" ] && [ $((w * h)) -gt $bestArea ]; then best=$id; bestArea=$((w * h)); fi
  done
  echo "$best"
}
# Closes the viewer through its own shortcut and waits for it to end.
close() {
  xdotool windowactivate --sync "$window" key ctrl+q 2>/dev/null
  for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
}
settled() { sleep 1; }  # the window manager's placement and our answer to it

# First start.
rm -f "$place"
start
[ -n "$window" ] || { echo "FAILED: no main window"; exit 1; }
settled
close
[ "$(cat "$place" 2>/dev/null)" = "128 100 1024 800 0" ] ||
  fail "first start: place written is '$(cat "$place" 2>/dev/null)', not '128 100 1024 800 0'"

# A stored place, position included.
for stored in "100 250 1102 675 0" "30 40 1000 560 0"; do
  echo "$stored" >"$place"
  start
  settled
  close
  [ "$(cat "$place")" = "$stored" ] || fail "stored '$stored' came back as '$(cat "$place")'"
done

# Maximised: within the work area; the normal place stays in the file.
echo "100 250 1102 675 1" >"$place"
start
settled
read -r x y w h <<<"$(clientArea "$window")"
if [ $((y + h)) -gt 1000 ] || [ $((x + w)) -gt 1280 ]; then
  fail "maximised window reaches past the work area: $x $y $w $h"
fi
close
[ "$(cat "$place")" = "100 250 1102 675 1" ] || fail "maximised: place written is '$(cat "$place")'"

# A box at start-up is centred on the main window.
echo "100 250 1102 675 0" >"$place"
start "$work/missing.ab1"
box=$(waitWindow '^Error$')
if [ -z "$box" ]; then
  fail "no box about the missing file"
else
  settled
  window=$(largestWindow '^LumtraViewer 1\.00')
  read -r bx by bw bh <<<"$(clientArea "$box")"
  read -r x y w h <<<"$(clientArea "$window")"
  dx=$(( (bx + bw / 2) - (x + w / 2) )); dy=$(( (by + bh / 2) - (y + h / 2) ))
  if [ ${dx#-} -gt 30 ] || [ ${dy#-} -gt 30 ]; then
    fail "box at $bx $by ($bw x $bh) is not centred on the window at $x $y ($w x $h)"
  fi
  xdotool windowactivate --sync "$box" key Return 2>/dev/null
fi
close

[ $failures -eq 0 ] && echo "ok: first start, stored places, maximised, start-up box"
exit $((failures > 0))
