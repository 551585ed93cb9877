#!/usr/bin/env bash
# Times `lumtra-trace print 3730.ab1 out.pdf` (no display) beside EMBOSS
# `abiview -infile 3730.ab1 -graph cps -goutfile theirs -auto`, which plots
# the same read as PostScript, in one hyperfine run. Goal: ours takes at
# most as long. Usage: bash bench/print_vs_abiview.sh BUILD_DIR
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
rm -f ours.pdf theirs.ps theirs*.ps
