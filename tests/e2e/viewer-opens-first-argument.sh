#!/usr/bin/env bash
# The viewer loads the first file argument and ignores the others.
# A file that is no trace brings up the "Ausnahmefehler" box when it is
# loaded, so the box tells whether an argument was read: given second after
# the demo trace it must not appear, given first it must.
set -u
build=$(cd "${1:-build}" && pwd)
viewer="$build/src/app/lumtra-viewer"
out="$build/e2e"
mkdir -p "$out"
demo="$build/demo/demo.ab1"
notes="$out/notes.ab1"
[ -f "$demo" ] || { echo "no demo trace in $build/demo"; exit 1; }
printf 'a note, no trace' >"$notes"

failures=0
# check EXPECTED-BOX ARGS...: starts the viewer, waits for its window and
# looks for the box (yes/no).
check() {
  local expected=$1 window= box= pid
  shift
  "$viewer" "$@" >"$out/arguments.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --name '^LumtraViewer 1\.00( - .+)?$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  sleep 1  # a box would be up by now
  box=$(xdotool search --onlyvisible --name '^Ausnahmefehler$' 2>/dev/null | head -n1)
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
  local seen=no
  [ -n "$box" ] && seen=yes
  if [ -z "$window" ]; then
    echo "FAILED: no main window for arguments: $*"
    failures=$((failures + 1))
  elif [ "$seen" != "$expected" ]; then
    echo "FAILED: box $seen, expected $expected, for arguments: $*"
    failures=$((failures + 1))
  else
    echo "ok: box $seen for arguments: $*"
  fi
}

dashed="$out/-notes.ab1"
cp "$notes" "$dashed"
check no
check no "$demo" "$notes"
check yes "$notes" "$demo"
# The toolkit's options and their values are no files; after -- a name
# starting with "-" is one.
check no --name "$notes" "$demo" "$notes"
check yes --class=Lumtra "$notes" "$demo"
check no --g-fatal-warnings "$demo" "$notes"
check yes -- "$dashed" "$demo"
exit $((failures > 0))
