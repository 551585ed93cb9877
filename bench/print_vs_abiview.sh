#!/usr/bin/env bash
# Times `lumtra-trace print 3730.ab1 out.pdf` (no display) beside EMBOSS
# `abiview -infile 3730.ab1 -graph cps -goutfile theirs -auto`, which plots
# the same read as PostScript, in one hyperfine run. Goal: ours takes at
# most as long. With valgrind installed it also counts the instructions of
# one run of each (callgrind, whole process) and lists where ours go.
# Usage: bash bench/print_vs_abiview.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tool=$build/src/cli/lumtra-trace
real=/usr/share/doc/python-biopython-doc/Tests/Abi/3730.ab1.gz
data=$build/bench-data

for need in hyperfine abiview; do
  if ! command -v "$need" > /dev/null; then
    echo "print_vs_abiview: $need not found" >&2
    exit 1
  fi
done
[ -x "$tool" ] || { echo "print_vs_abiview: $tool not built" >&2; exit 1; }
[ -f "$real" ] || { echo "print_vs_abiview: $real missing (python-biopython-doc)" >&2; exit 1; }

mkdir -p "$data"
gzip -dc "$real" > "$data/3730.ab1"
cd "$data"
hyperfine --style basic --warmup 5 --min-runs 50 \
  --export-json "$data/print_vs_abiview.json" \
  -n lumtra-trace "env -u DISPLAY -u WAYLAND_DISPLAY '$tool' print 3730.ab1 ours.pdf" \
  -n abiview "abiview -infile 3730.ab1 -graph cps -goutfile theirs -auto"

python3 - "$data/print_vs_abiview.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
ours, theirs = r["lumtra-trace"]["median"], r["abiview"]["median"]
print("medians: lumtra-trace print %.1f ms, abiview %.1f ms, ratio %.2f: goal %s"
      % (ours * 1e3, theirs * 1e3, ours / theirs, "met" if ours <= theirs else "MISSED"))
PY
if command -v valgrind > /dev/null && command -v callgrind_annotate > /dev/null; then
  # lumtra-trace runs the drawing program in its place: both are counted.
  env -u DISPLAY -u WAYLAND_DISPLAY valgrind --tool=callgrind --trace-children=yes \
    --callgrind-out-file=cg.ours.%p "$tool" print 3730.ab1 ours.pdf 2> /dev/null
  valgrind --tool=callgrind --callgrind-out-file=cg.theirs \
    abiview -infile 3730.ab1 -graph cps -goutfile theirs -auto 2> /dev/null > /dev/null
  total() { cat "$@" | awk '/^summary:/ { s += $2 } END { print s }'; }
  ours=$(total cg.ours.*)
  theirs=$(total cg.theirs)
  python3 -c "import sys; o, t = int(sys.argv[1]), int(sys.argv[2]); print('instructions: lumtra-trace print %.0f M, abiview %.0f M, ratio %.2f' % (o / 1e6, t / 1e6, o / t))" "$ours" "$theirs"
  # The drawing program's count is the larger one.
  drawing=$(ls -S cg.ours.* | head -1)
  echo "where ours go (inclusive, whole process):"
  callgrind_annotate --inclusive=yes "$drawing" 2> /dev/null |
    grep -E "_dl_start |cmdPrint|drawPrintPdf|cairo_show_page|PrintPage::drawRows|PrintPage::drawHeader|fontsFor|GlyphRuns::|DoDrawLines|FcInit|printLogoBitmap| deflate|__printf_fp " |
    grep -E '^ *[0-9,]+ \(' | sed -E 's/ \[[^]]*\]$//' | cut -c1-110 | head -14
  rm -f cg.ours.* cg.theirs
fi
rm -f ours.pdf theirs.ps theirs*.ps
