#!/usr/bin/env bash
# Start-up time of the viewer: from process start to the first paint of the
# page in front, without a file (information page) and with a real 3730
# trace (chromatogram page, both reading passes), alternating in one run on
# one virtual display. The viewer prints the time of its first paint when
# LUMTRA_FIRST_PAINT_EXIT is set and then ends (see src/app/QuorbelApp.cpp).
set -u
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-15}
viewer="$build/src/app/lumtra-viewer"
[ -x "$viewer" ] || { echo "startup.sh: $viewer not built"; exit 0; }
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/trace-data.bash
source "$here/trace-data.bash"
bench_trace "$build" || exit 0

if [ -z "${DISPLAY:-}" ]; then
  exec "$here/../tests/run-with-xvfb" bash "$0" "$build"
fi

measure() {  # prints milliseconds from start to first paint
  local t0 line
  t0=$EPOCHREALTIME
  line=$(LUMTRA_FIRST_PAINT_EXIT=1 "$viewer" "$@" 2>/dev/null | grep '^first-paint ')
  [ -n "$line" ] || { echo "NaN"; return; }
  /usr/bin/python3 -c "print(f'{(float(\"${line#first-paint }\") - float(\"$t0\")) * 1000:.1f}')"
}

measure >/dev/null  # warm the caches
measure "$trace" >/dev/null
empty=() loaded=()
for _ in $(seq 1 "$runs"); do
  empty+=("$(measure)")
  loaded+=("$(measure "$trace")")
done
/usr/bin/python3 - "${empty[*]}" "${loaded[*]}" "$runs" <<'PY'
import statistics, sys
empty = [float(v) for v in sys.argv[1].split()]
loaded = [float(v) for v in sys.argv[2].split()]
def line(name, v):
    print(f"{name:34s} median {statistics.median(v):7.1f} ms   min {min(v):7.1f}   max {max(v):7.1f}")
print(f"start-up to first paint, {sys.argv[3]} runs each, alternating")
line("no file (information page)", empty)
line("3730.ab1 (chromatogram page)", loaded)
print(f"loading 3730.ab1 adds {statistics.median(loaded) - statistics.median(empty):.1f} ms (medians)")
PY
