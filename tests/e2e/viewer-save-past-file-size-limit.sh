#!/usr/bin/env bash
# The viewer's own save under a file-size limit (ulimit -f), driven through
# its keys under a window manager (run-with-xvfb with LUMTRA_XVFB_WM): the write fails
# and the viewer says so in a box and keeps running (it ignores SIGXFSZ
# itself; nothing here changes the signal's disposition), and the existing
# file of that name is left as it was.
set -u
build=$(cd "${1:-build}" && pwd)
viewer="$build/src/app/lumtra-viewer"
demo="$build/demo/demo.ab1"
[ -f "$demo" ] || { echo "no demo trace in $build/demo"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$demo" "$work/run.ab1"
printf 'the file saved before\n' >"$work/run.scf"
export XDG_CONFIG_HOME=$work/config AppDir=

# 8 blocks of 512 bytes: the SCF of the demo trace is far larger.
(ulimit -f 8 && exec "$viewer" "$work/run.ab1") >"$work/viewer.log" 2>&1 &
pid=$!
find_window() {  # NAME-PATTERN: the first visible window of the viewer so named
  xdotool search --onlyvisible --pid $pid --name "$1" 2>/dev/null | head -n1
}
wait_window() {  # NAME-PATTERN: waits up to 15 s for it, prints its id
  local id=
  for _ in $(seq 1 150); do
    id=$(find_window "$1")
    [ -n "$id" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  echo "$id"
}
failures=0
window=$(wait_window '^LumtraViewer 1\.00 - run\.ab1$')
if [ -z "$window" ]; then
  echo "FAILED: the viewer did not show run.ab1"
  kill $pid 2>/dev/null
  exit 1
fi
sleep 0.5
xdotool windowactivate --sync "$window" key ctrl+s 2>/dev/null
dialog=$(wait_window '^Choose your filename$')
if [ -z "$dialog" ]; then
  echo "FAILED: no save dialog"
  failures=1
else
  sleep 0.5
  # The dialog starts in the shown file's folder with its name proposed.
  xdotool windowactivate --sync "$dialog" key ctrl+a type 'run.scf'
  xdotool windowactivate --sync "$dialog" key Return
  # The dialog goes before the save begins.
  for _ in $(seq 1 50); do
    [ -z "$(find_window '^Choose your filename$')" ] && break
    sleep 0.1
  done
  box=$(wait_window '^Error$')
  if ! kill -0 $pid 2>/dev/null; then
    wait $pid
    echo "FAILED: the viewer ended during the save (status $?)"
    failures=1
  elif [ -z "$box" ]; then
    echo "FAILED: no box about the failed save"
    failures=1
  else
    xdotool windowactivate --sync "$box" key Return 2>/dev/null
    sleep 0.3
    kill -0 $pid 2>/dev/null || { echo "FAILED: the viewer ended after the box"; failures=1; }
  fi
fi
[ "$(cat "$work/run.scf")" = "the file saved before" ] || { echo "FAILED: the existing file was changed"; failures=1; }
kill $pid 2>/dev/null
wait $pid 2>/dev/null
[ $failures -eq 0 ] && echo "ok: the failed save was reported, the viewer runs on, the old file stands"
exit $failures
