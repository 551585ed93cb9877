#!/usr/bin/env bash
# Batch conversion of 1000 real traces (copies of the three real ABIF files)
# to SCF, whole processes, in one hyperfine run:
#   lumtra-trace convert --to scf --output-dir OUT FILES...   (default jobs)
#   the same with --jobs 1
#   io_lib's convert_trace -out_format scf -fofn LIST        (one file after another)
# Every run starts from an empty output folder. Goals: the default jobs take
# at most half of convert_trace's time, --jobs 1 at most its time.
# Usage: bash bench/batch_convert_vs_iolib.sh BUILD_DIR   (COPIES=N, RUNS=N)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
copies=${COPIES:-1000}
runs=${RUNS:-15}
tool=$build/src/cli/lumtra-trace
real=/usr/share/doc/python-biopython-doc/Tests/Abi
data=$build/bench-data/batch

for need in hyperfine convert_trace; do
  command -v "$need" >/dev/null || { echo "batch_convert_vs_iolib: $need not found" >&2; exit 1; }
done
[ -x "$tool" ] || { echo "batch_convert_vs_iolib: $tool not built" >&2; exit 1; }

rm -rf "$data"
mkdir -p "$data/in"
names=(310 3100 3730)
for name in "${names[@]}"; do
  gzip -dc "$real/$name.ab1.gz" >"$data/$name.ab1"
done
: >"$data/fofn"
for ((i = 0; i < copies; i++)); do
  name=${names[i % 3]}
  cp "$data/$name.ab1" "$data/in/t$i.ab1"
  echo "in/t$i.ab1 theirs/t$i.scf" >>"$data/fofn"
done
cd "$data"

echo "$copies traces, $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
ours="'$tool' convert --to scf --output-dir ours in/*.ab1"
hyperfine --style basic --warmup 3 --runs "$runs" --export-csv "$data/result.csv" \
  --prepare 'rm -rf ours theirs && mkdir theirs' \
  -n "lumtra-trace (default jobs)" "$ours" \
  -n "lumtra-trace --jobs 1" "$ours --jobs 1" \
  -n "convert_trace -fofn" "convert_trace -out_format scf -fofn fofn"

# Both made every file (the last timed run's output was cleared: once more).
rm -rf ours theirs && mkdir theirs
eval "$ours" && convert_trace -out_format scf -fofn fofn
for folder in ours theirs; do
  made=$(find "$folder" -name '*.scf' | wc -l)
  [ "$made" -eq "$copies" ] || { echo "batch_convert_vs_iolib: $folder holds $made files, not $copies" >&2; exit 1; }
done

# The medians side by side, and whether the goals are met. The CSV's
# columns: command, mean, stddev, median, ...
awk -F, 'NR > 1 { median[$1] = $4 }
  END {
    p = median["lumtra-trace (default jobs)"]; s = median["lumtra-trace --jobs 1"]
    t = median["convert_trace -fofn"]
    printf "medians: lumtra-trace default jobs %.0f ms, --jobs 1 %.0f ms, convert_trace %.0f ms\n", p * 1e3, s * 1e3, t * 1e3
    printf "default jobs / convert_trace = %.2f (goal at most 0.50: %s)\n", p / t, (p <= t / 2 ? "met" : "MISSED")
    printf "--jobs 1 / convert_trace = %.2f (goal at most 1.00: %s)\n", s / t, (s <= t ? "met" : "MISSED")
  }' "$data/result.csv"
rm -rf "$data/in" "$data/ours" "$data/theirs"
