#!/usr/bin/env bash
# Times `lumtra-trace convert 3730.ab1 out.scf` beside io_lib's
# `convert_trace -out_format scf < 3730.ab1 > out.scf` in one hyperfine run,
# whole processes, in the build folder (DATA_DIR=... runs it elsewhere, for
# example on a tmpfs). Our save flushes the file to the disk, and the folder
# when it replaced a file (convert_trace flushes nothing), so on a disk the
# figures hold those flushes too.
# Goal: ours takes at most 0.35 of convert_trace's median.
# Usage: bash bench/convert_vs_iolib.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tool=$build/src/cli/lumtra-trace
source "$build/lumtra-paths.sh"
real=$real_trace_dir/3730.ab1.gz
data=${DATA_DIR:-$build/bench-data}

for need in hyperfine convert_trace; do
  if ! command -v "$need" > /dev/null; then
    echo "convert_vs_iolib: $need not found" >&2
    exit 1
  fi
done
[ -x "$tool" ] || { echo "convert_vs_iolib: $tool not built" >&2; exit 1; }
[ -f "$real" ] || { echo "convert_vs_iolib: $real missing (python-biopython-doc)" >&2; exit 1; }

mkdir -p "$data"
gzip -dc "$real" > "$data/3730.ab1"
cd "$data"
# lumtra-trace replaces ours.scf from the second run on (its folder is then
# flushed too); "new name" saves to a name removed before each run (a save
# to a free name leaves the folder's flush out).
hyperfine --style basic --warmup 20 --min-runs 200 \
  --export-json "$data/convert_vs_iolib.json" \
  --prepare true --prepare 'rm -f new.scf' --prepare true \
  -n lumtra-trace "'$tool' convert 3730.ab1 ours.scf" \
  -n "lumtra-trace (new name)" "'$tool' convert 3730.ab1 new.scf" \
  -n convert_trace "convert_trace -out_format scf < 3730.ab1 > theirs.scf"

# The two medians side by side, and whether the goal is met.
python3 - "$data/convert_vs_iolib.json" "$(df -T . | awk 'NR == 2 { print $2 }')" <<'EOF'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
ours, theirs = r["lumtra-trace"]["median"], r["convert_trace"]["median"]
fresh = r["lumtra-trace (new name)"]["median"]
print("on %s: medians lumtra-trace %.2f ms, convert_trace %.2f ms, ratio %.2f (goal at most 0.35: %s)"
      % (sys.argv[2], ours * 1e3, theirs * 1e3, ours / theirs, "met" if ours <= 0.35 * theirs else "MISSED"))
print("  to a new name: lumtra-trace %.2f ms, ratio %.2f" % (fresh * 1e3, fresh / theirs))
EOF
rm -f ours.scf new.scf theirs.scf
