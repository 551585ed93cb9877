#!/usr/bin/env bash
# Instructions from process start to the first paint, counted by callgrind
# (whole process: dynamic linking, toolkit start, window, first paint):
# a bare wx frame (bare_frame), the viewer with no file, and the
# viewer loading a real 3730 trace. Instruction counts hardly depend on the
# machine's load, unlike times. Optional second argument: another build's
# viewer to count beside this one (for a before/after comparison).
#   bash bench/startup_instructions.sh BUILD_DIR [OTHER_VIEWER]
set -u
build=$(cd "${1:-build}" && pwd)
other=${2:-}
viewer="$build/src/app/lumtra-viewer"
bare="$build/bench/bare_frame"
here=$(cd "$(dirname "$0")" && pwd)
for program in "$viewer" "$bare"; do
  [ -x "$program" ] || { echo "startup_instructions.sh: $program not built"; exit 0; }
done
command -v valgrind >/dev/null || { echo "startup_instructions.sh: valgrind missing"; exit 0; }
# shellcheck source=bench/trace-data.bash
source "$here/trace-data.bash"
bench_trace "$build" || exit 0
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../tests/run-with-xvfb" bash "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The viewers start with the default settings and keep no window place.
export XDG_CONFIG_HOME=$work/config AppDir= LUMTRA_FIRST_PAINT_EXIT=1
mkdir -p "$XDG_CONFIG_HOME"

count() {  # NAME PROGRAM ARGS...: prints the instruction count
  local name=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$@" >"$work/$name.log" 2>&1
  if ! grep -q '^first-paint ' "$work/$name.log"; then
    echo "NaN"
    return
  fi
  sed -n 's/^summary: //p' "$work/$name.out"
}

# The first toolkit program on a fresh display probes its OpenGL support
# (about 150 M instructions) and leaves the answer on the display for the
# programs after it, as a desktop session's first program does for the rest:
# one uncounted bare frame comes first, so that no counted program pays it.
"$bare" >/dev/null 2>&1
bareIr=$(count bare "$bare")
emptyIr=$(count empty "$viewer")
loadedIr=$(count loaded "$viewer" "$trace")
results=("bare wx frame:$bareIr" "viewer, no file:$emptyIr" "viewer, 3730.ab1:$loadedIr")
if [ -n "$other" ]; then
  results+=("other viewer, no file:$(count otherEmpty "$other")")
  results+=("other viewer, 3730.ab1:$(count otherLoaded "$other" "$trace")")
fi
/usr/bin/python3 - "$bareIr" "${results[@]}" <<'PY'
import sys
bare = float(sys.argv[1])
print("instructions from start to the first paint (callgrind, whole process)")
values = {}
for item in sys.argv[2:]:
    name, value = item.split(":", 1)
    values[name] = float(value)
    print(f"{name:28s} {float(value) / 1e6:9.1f} M   {float(value) / bare:5.2f} x the bare frame")
for prefix in ("viewer", "other viewer"):
    empty, loaded = values.get(prefix + ", no file"), values.get(prefix + ", 3730.ab1")
    if empty and loaded:
        print(f"{prefix}: loading 3730.ab1 adds {(loaded - empty) / empty * 100:.1f} %")
PY
