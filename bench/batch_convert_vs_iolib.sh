#!/usr/bin/env bash
# Batch conversion of 1000 real traces (copies of the three real ABIF files)
# to SCF, whole processes, in one hyperfine run:
#   lumtra-trace convert --to scf --output-dir OUT FILES...   (default jobs)
#   the same with --jobs 1, 2, 4, 8 and 2 x the processors (JOBS="1 2 4 8 ...")
#   io_lib's convert_trace -out_format scf -fofn LIST        (one file after another)
# Every run starts from an empty output folder. Our saves flush each file
# to the disk before its rename and the output folder once, after the last
# rename (convert_trace flushes nothing), so on a disk the figures hold
# those flushes; DATA_DIR=... runs it elsewhere (a tmpfs).
# Goals: the default jobs take at most 1.1 x the best --jobs N and at most
# 0.25 x convert_trace's time.
# Usage: bash bench/batch_convert_vs_iolib.sh BUILD_DIR   (COPIES=N, RUNS=N)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
copies=${COPIES:-1000}
runs=${RUNS:-15}
tool=$build/src/cli/lumtra-trace
real=/usr/share/doc/python-biopython-doc/Tests/Abi
data=${DATA_DIR:-$build/bench-data}/batch
jobs_list=${JOBS:-"1 2 4 8 $(( $(nproc) * 2 ))"}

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
commands=(-n "lumtra-trace (default jobs)" "$ours")
for j in $jobs_list; do commands+=(-n "lumtra-trace --jobs $j" "$ours --jobs $j"); done
hyperfine --style basic --warmup 2 --runs "$runs" --export-csv "$data/result.csv" \
  --prepare 'rm -rf ours theirs && mkdir theirs' \
  "${commands[@]}" \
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
echo "on $(df -T . | awk 'NR == 2 { print $2 }'):"
awk -F, 'NR > 1 { median[$1] = $4; if ($1 ~ /--jobs/) { if (best == "" || $4 < median[best]) best = $1 } }
  END {
    p = median["lumtra-trace (default jobs)"]; b = median[best]; t = median["convert_trace -fofn"]
    for (c in median) printf "  median %-30s %6.0f ms\n", c, median[c] * 1e3
    printf "default jobs / best (%s) = %.2f (goal at most 1.10: %s)\n", best, p / b, (p <= 1.1 * b ? "met" : "MISSED")
    printf "default jobs / convert_trace = %.2f (goal at most 0.25: %s)\n", p / t, (p <= 0.25 * t ? "met" : "MISSED")
  }' "$data/result.csv"
rm -rf "$data/in" "$data/ours" "$data/theirs"
