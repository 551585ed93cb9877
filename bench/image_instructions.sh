#!/usr/bin/env bash
# Instructions a small picture costs: `lumtra-trace image` as the run
# report calls it (100 bases from the clear range at x0.5, 120 pixels high,
# one job) under callgrind, over 50 real traces (copies of five files) and
# over one of them; the difference over 49 is the cost of one picture
# beyond the program's start and its text set-up. Instructions are the same
# on every run, unlike times on a shared machine. The drawing's parts (the
# curves, the strip, the PNG) are split out of the 50-trace run. Then the
# same as the run report has it drawn: each file's clear range given on
# standard input (here from `lumtra-trace qc`), not found again.
# Usage: bash bench/image_instructions.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tool=$build/src/cli/lumtra-trace
real=/usr/share/doc/python-biopython-doc/Tests/Abi
data=$build/bench-data/image-instructions

command -v valgrind > /dev/null || { echo "image_instructions: valgrind not found" >&2; exit 1; }
[ -x "$tool" ] || { echo "image_instructions: $tool not built" >&2; exit 1; }

rm -rf "$data"
mkdir -p "$data/in" "$data/out50" "$data/out1"
names=(310 3100 3730 A6_1-DB3 nonascii_encoding)
for name in "${names[@]}"; do gzip -dc "$real/$name.ab1.gz" > "$data/$name.ab1"; done
for ((i = 0; i < 50; i++)); do cp "$data/${names[i % ${#names[@]}]}.ab1" "$data/in/$(printf 't%02d' "$i").ab1"; done
cd "$data"
run() {  # out-dir callgrind-file [options...] -- files...
  local out=$1 file=$2
  shift 2
  valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$file" \
    "$tool" image --output-dir "$out" --to png --from clear --bases 100 --zoom 1 --height 120 --sync no \
    --jobs 1 "$@" > /dev/null 2>&1
}
run out50 "$data/fifty.callgrind" -- in/*.ab1
run out1 "$data/one.callgrind" -- in/t00.ab1
# The clear ranges' first bases as the report gives them (1 where a read
# has none).
"$tool" qc in/*.ab1 | awk -F'\t' 'NR > 1 { print ($8 == "" ? 1 : $8) }' > starts50
head -1 starts50 > starts1
mkdir -p given50 given1
run given50 "$data/given50.callgrind" --clear-starts-on-stdin -- in/*.ab1 < starts50
run given1 "$data/given1.callgrind" --clear-starts-on-stdin -- in/t00.ab1 < starts1
total() { callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'; }
fifty=$(total fifty.callgrind)
one=$(total one.callgrind)
givenFifty=$(total given50.callgrind)
givenOne=$(total given1.callgrind)
for f in out50/*.png; do cmp -s "$f" "given50/${f#out50/}" || echo "image_instructions: $f differs when its start is given" >&2; done
callgrind_annotate --inclusive=yes --threshold=100 fifty.callgrind > fifty.annotated 2>/dev/null
python3 - "$fifty" "$one" fifty.annotated "$givenFifty" "$givenOne" <<'PY'
import re, sys
fifty, one = int(sys.argv[1]), int(sys.argv[2])
given_fifty, given_one = int(sys.argv[4]), int(sys.argv[5])
print(f"50 pictures: {fifty:,} instructions; 1 picture: {one:,}")
print(f"a picture: {(fifty - one) / 49 / 1e6:.2f} M instructions")
print(f"a picture, its clear range given (as the report draws it): {(given_fifty - given_one) / 49 / 1e6:.2f} M instructions")
parts = (("curves (TracePicture::draw)", "TracePicture::draw(wxDC&"),
         ("strip (StripPicture::draw)", "StripPicture::draw(wxDC&"),
         ("palette PNG (palettePng)", "palettePng("),
         ("  of which deflate (compress2)", "compress2"),
         ("area-mean shrink (scaledDown)", "scaledDown("))
seen = {}
for line in open(sys.argv[3]):
    m = re.match(r"\s*([\d,]+) \(\s*[\d.]+%\)\s+(.*)", line)
    if not m:
        continue
    for name, pattern in parts:
        if pattern in m.group(2) and name not in seen:
            seen[name] = int(m.group(1).replace(",", ""))
for name, _ in parts:
    if name in seen:
        print(f"  {name}: {seen[name] / 50 / 1e6:.2f} M a picture")
PY
