#!/usr/bin/env bash
# Starts the viewer on the demo trace the way `make run` does, waits for its
# window, takes a screenshot of the display and checks in its pixels that the
# chromatogram page is in front with the four curves and the base letters.
# The screenshot stays in the build folder: e2e/viewer-demo.png.
set -u
build=$(cd "${1:-build}" && pwd)
out="$build/e2e"
mkdir -p "$out"
shot="$out/viewer-demo.png"
rm -f "$shot"

[ -f "$build/demo/demo.ab1" ] || { echo "no demo trace in $build/demo"; exit 1; }
# Checks the screenshot; prints what it found, fails when the page is wrong.
check_pixels() {
/usr/bin/python3 - "$shot" "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PY'
import sys
from PIL import Image

path, X, Y, W, H = sys.argv[1], *map(int, sys.argv[2:])
img = Image.open(path).convert("RGB")
px = img.load()
# Curve and letter colours of the views: G black, A green, T red, C blue
# (by their dominant channel: the toolkit's "green" is (0, 128, 0)).
def colour_of(p):
    r, g, b = p
    if r < 40 and g < 40 and b < 40:
        return "G black"
    if g >= 100 and r < 60 and b < 60:
        return "A green"
    if r >= 150 and g < 60 and b < 60:
        return "T red"
    if b >= 150 and r < 60 and g < 60:
        return "C blue"
    return None
names = ("G black", "A green", "T red", "C blue")
orange = (255, 155, 6)

# Below the tool bar (66 pixels) and above the footer (20 pixels).
top, bottom = Y + 66, Y + H - 20
rows = {}  # colour -> set of rows in which it appears
counts = {name: 0 for name in names}
orange_left = 0
for y in range(top, bottom):
    for x in range(X, X + W):
        p = px[x, y]
        name = colour_of(p)
        if name:
            counts[name] += 1
            rows.setdefault(name, set()).add(y)
        if p == orange and x < X + 95:
            orange_left += 1

failures = []
for name, n in counts.items():
    print(f"{name}: {n} pixels")
    if n < 300:
        failures.append(f"too few {name} pixels ({n})")
# The information page has an orange decoration at its left edge; the
# chromatogram page has none.
print(f"orange pixels at the left edge of the page: {orange_left}")
if orange_left > 50:
    failures.append("the information page seems to be in front")

# Letters: the strip above the curves holds coloured pixels in a band of
# rows that the curves below it do not reach. Find the rows holding
# green, red and blue, and require a band separated from the lower rows.
coloured_rows = sorted(set().union(*(rows.get(n, set()) for n in ("A green", "T red", "C blue"))))
bands, start = [], None
for i, y in enumerate(coloured_rows):
    if start is None:
        start = y
    if i + 1 == len(coloured_rows) or coloured_rows[i + 1] > y + 1:
        bands.append((start, y))
        start = None
print("rows with coloured pixels:", bands)
letter_band = bands[0] if len(bands) >= 2 else None
if not letter_band or letter_band[1] - letter_band[0] > 30:
    failures.append("no separate band of letters above the curves")
else:
    seen = {n for n in ("A green", "T red", "C blue")
            if any(letter_band[0] <= y <= letter_band[1] for y in rows.get(n, ()))}
    print("letter band", letter_band, "colours", sorted(seen))
    if len(seen) < 3:
        failures.append(f"letters of only {sorted(seen)} in the band")
if failures:
    print("FAILED: " + "; ".join(failures))
    sys.exit(1)
print("chromatogram page shows four curves and letters")
PY
}

timeout_s=20
LUMTRA_FIRST_PAINT=1 bash scripts/run-demo "$build" >"$out/viewer.log" 2>&1 &
viewer=$!
trap 'kill $viewer 2>/dev/null; wait $viewer 2>/dev/null' EXIT

# The window and its first paint (the viewer prints "first-paint" then).
window=
deadline=$((SECONDS + timeout_s))
while [ $SECONDS -lt $deadline ]; do
  kill -0 $viewer 2>/dev/null || { echo "viewer exited early"; cat "$out/viewer.log"; exit 1; }
  [ -z "$window" ] &&
    window=$(xdotool search --onlyvisible --name '^LumtraViewer 1\.00( - .+)?$' 2>/dev/null | head -n1)
  [ -n "$window" ] && grep -q '^first-paint ' "$out/viewer.log" && break
  sleep 0.05
done
[ -n "$window" ] || { echo "no window titled 'LumtraViewer 1.00' appeared"; exit 1; }
grep -q '^first-paint ' "$out/viewer.log" ||
  { echo "the viewer did not paint within ${timeout_s} s"; cat "$out/viewer.log"; exit 1; }
echo "window $window: $(xdotool getwindowname "$window")"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X Y WIDTH HEIGHT

# The strips and the other views paint after the page in front: the
# screenshot is taken again until its pixels pass or the time is up.
status=1
while :; do
  import -window root "$shot" || { echo "screenshot failed"; exit 1; }
  check_pixels > "$out/pixels.log" 2>&1 && { status=0; break; }
  [ $SECONDS -lt $deadline ] || break
  sleep 0.1
done
echo "screenshot: $shot"
cat "$out/pixels.log"
exit $status
