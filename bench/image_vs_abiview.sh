#!/usr/bin/env bash
# Times `lumtra-trace image` of 3730.ab1 as SVG (no display) beside EMBOSS
# `abiview -infile 3730.ab1 -graph svg -goutfile theirs -auto`, which plots
# the whole read as SVG, in one hyperfine run: ours as the viewer's window
# shows it (the default stretch) and the whole read at zoom 1, which is what
# abiview draws. Goal: ours takes at most as long. With valgrind installed it also counts the instructions of one run
# of each (callgrind, whole process) and lists where ours go.
# Usage: bash bench/image_vs_abiview.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tool=$build/src/cli/lumtra-trace
real=/usr/share/doc/python-biopython-doc/Tests/Abi/3730.ab1.gz
data=$build/bench-data/image

for need in hyperfine abiview; do
  command -v "$need" > /dev/null || { echo "image_vs_abiview: $need not found" >&2; exit 1; }
done
[ -x "$tool" ] || { echo "image_vs_abiview: $tool not built" >&2; exit 1; }

mkdir -p "$data"
gzip -dc "$real" > "$data/3730.ab1"
cd "$data"
bases=$("$tool" dump 3730.ab1 | python3 -c 'import json, sys; print(json.load(sys.stdin)["processed"]["bases"])')
hyperfine --style basic --warmup 5 --min-runs 50 \
  --export-json "$data/image_vs_abiview.json" \
  -n lumtra-trace "env -u DISPLAY -u WAYLAND_DISPLAY '$tool' image 3730.ab1 ours.svg" \
  -n whole-read "env -u DISPLAY -u WAYLAND_DISPLAY '$tool' image --zoom 1 --bases $bases 3730.ab1 whole.svg" \
  -n abiview "abiview -infile 3730.ab1 -graph svg -goutfile theirs -auto"

python3 - "$data/image_vs_abiview.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
theirs = r["abiview"]["median"]
for name, what in (("lumtra-trace", "the default stretch"), ("whole-read", "the whole read")):
    ours = r[name]["median"]
    print("medians: lumtra-trace image (SVG, %s) %.1f ms, abiview -graph svg %.1f ms, ratio %.2f: goal %s"
          % (what, ours * 1e3, theirs * 1e3, ours / theirs, "met" if ours <= theirs else "MISSED"))
PY
echo "sizes: ours $(stat -c %s ours.svg) bytes (the whole read $(stat -c %s whole.svg)), abiview's $(cat theirs*.svg | wc -c) bytes"
if command -v valgrind > /dev/null && command -v callgrind_annotate > /dev/null; then
  env -u DISPLAY -u WAYLAND_DISPLAY valgrind --tool=callgrind --trace-children=yes \
    --callgrind-out-file=cg.ours.%p "$tool" image --zoom 1 --bases "$bases" 3730.ab1 whole.svg 2> /dev/null
  valgrind --tool=callgrind --callgrind-out-file=cg.theirs \
    abiview -infile 3730.ab1 -graph svg -goutfile theirs -auto 2> /dev/null > /dev/null
  total() { cat "$@" | awk '/^summary:/ { s += $2 } END { print s }'; }
  ours=$(total cg.ours.*)
  theirs=$(total cg.theirs)
  python3 -c "import sys; o, t = int(sys.argv[1]), int(sys.argv[2]); print('instructions of the whole read (lumtra-trace and the drawing program it runs): ours %.0f M, abiview %.0f M, ratio %.2f' % (o / 1e6, t / 1e6, o / t))" "$ours" "$theirs"
  rm -f cg.ours.* cg.theirs
fi
rm -f ours.svg whole.svg theirs*.svg
