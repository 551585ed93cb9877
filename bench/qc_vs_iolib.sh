#!/usr/bin/env bash
# Read metrics of 1000 real traces (copies of the real ABIF files), whole
# processes, in one hyperfine run:
#   lumtra-trace qc FILES... > table                   (default jobs: all processors)
#   the same with --jobs 1
#   io_lib's convert_trace -out_format scf -fofn LIST   (converting the same files)
# Goal: qc on all processors takes at most half of convert_trace's time.
# Usage: bash bench/qc_vs_iolib.sh BUILD_DIR   (COPIES=N, RUNS=N)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
copies=${COPIES:-1000}
runs=${RUNS:-15}
tool=$build/src/cli/lumtra-trace
real=/usr/share/doc/python-biopython-doc/Tests/Abi
data=$build/bench-data/qc

for need in hyperfine convert_trace; do
  command -v "$need" >/dev/null || { echo "qc_vs_iolib: $need not found" >&2; exit 1; }
done
[ -x "$tool" ] || { echo "qc_vs_iolib: $tool not built" >&2; exit 1; }

rm -rf "$data"
mkdir -p "$data/in"
names=(310 3100 3730 A6_1-DB3 nonascii_encoding no_smpl1)
for name in "${names[@]}"; do
  gzip -dc "$real/$name.ab1.gz" >"$data/$name.ab1"
done
: >"$data/fofn"
for ((i = 0; i < copies; i++)); do
  name=${names[i % ${#names[@]}]}
  cp "$data/$name.ab1" "$data/in/t$i.ab1"
  echo "in/t$i.ab1 theirs/t$i.scf" >>"$data/fofn"
done
cd "$data"

echo "$copies traces, $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
ours="'$tool' qc in/*.ab1 > table.tsv"
hyperfine --style basic --warmup 3 --runs "$runs" --export-csv "$data/result.csv" \
  --prepare 'rm -rf theirs && mkdir theirs' \
  -n "lumtra-trace qc (default jobs)" "$ours" \
  -n "lumtra-trace qc --jobs 1" "'$tool' qc --jobs 1 in/*.ab1 > table.tsv" \
  -n "convert_trace -fofn" "convert_trace -out_format scf -fofn fofn"

# qc gave a row for every file.
eval "$ours"
rows=$(($(wc -l <table.tsv) - 1))
[ "$rows" -eq "$copies" ] || { echo "qc_vs_iolib: the table holds $rows rows, not $copies" >&2; exit 1; }

awk -F, 'NR > 1 { median[$1] = $4 }
  END {
    p = median["lumtra-trace qc (default jobs)"]; s = median["lumtra-trace qc --jobs 1"]
    t = median["convert_trace -fofn"]
    printf "medians: qc default jobs %.0f ms, qc --jobs 1 %.0f ms, convert_trace %.0f ms\n", p * 1e3, s * 1e3, t * 1e3
    printf "qc default jobs / convert_trace = %.2f (goal at most 0.50: %s)\n", p / t, (p <= t / 2 ? "met" : "MISSED")
  }' "$data/result.csv"
rm -rf "$data/in" "$data/theirs"
