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

# The file of the first argument is loaded before the window first paints,
# and the box of a file that is no trace is modal during that load: so the
# viewer's "first-paint" line (LUMTRA_FIRST_PAINT) says the load ended with
# no box, and a box that appears before that line says it was refused.
timeout_s=20

failures=0
# check EXPECTED-BOX ARGS...: starts the viewer and waits until either the
# box or the first-paint line shows (yes/no).
check() {
  local expected=$1 window= box= painted= pid seen= deadline
  shift
  : >"$out/arguments.log"
  LUMTRA_FIRST_PAINT=1 "$viewer" "$@" >"$out/arguments.log" 2>&1 &
  pid=$!
  deadline=$((SECONDS + timeout_s))
  while [ $SECONDS -lt $deadline ]; do
    box=$(xdotool search --onlyvisible --name '^Ausnahmefehler$' 2>/dev/null | head -n1)
    grep -q '^first-paint ' "$out/arguments.log" && painted=yes
    window=$(xdotool search --onlyvisible --name '^LumtraViewer 1\.00( - .+)?$' 2>/dev/null | head -n1)
    if [ -n "$box" ]; then seen=yes; break; fi
    if [ -n "$painted" ] && [ -n "$window" ]; then seen=no; break; fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.05
  done
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
  if [ -z "$window" ]; then
    echo "FAILED: no main window for arguments: $*"
    failures=$((failures + 1))
  elif [ -z "$seen" ]; then
    echo "FAILED: neither the box nor the first paint within ${timeout_s} s for arguments: $*"
    cat "$out/arguments.log"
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
