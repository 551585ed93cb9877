#!/usr/bin/env bash
# 1000 real traces (copies of the three real ABIF files) to printouts,
# whole processes, in one hyperfine run:
#   lumtra-trace print --output-dir OUT --jobs P FILES...    (P processors, no display)
#   EMBOSS abiview -graph cps over the same files, run by GNU parallel -j P
# Goal: ours takes at most 0.5 of the other's median.
# Usage: bash bench/print_batch_vs_abiview.sh BUILD_DIR   (COPIES=N, RUNS=N)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
copies=${COPIES:-1000}
runs=${RUNS:-5}
tool=$build/src/cli/lumtra-trace
real=/usr/share/doc/python-biopython-doc/Tests/Abi
data=${DATA_DIR:-$build/bench-data}/print-batch
processors=$(nproc)

for need in hyperfine abiview parallel; do
  command -v "$need" >/dev/null || { echo "print_batch_vs_abiview: $need not found" >&2; exit 1; }
done
[ -x "$tool" ] || { echo "print_batch_vs_abiview: $tool not built" >&2; exit 1; }

rm -rf "$data"
mkdir -p "$data/in"
names=(310 3100 3730)
for name in "${names[@]}"; do gzip -dc "$real/$name.ab1.gz" >"$data/$name.ab1"; done
for ((i = 0; i < copies; i++)); do cp "$data/${names[i % 3]}.ab1" "$data/in/t$i.ab1"; done
cd "$data"

echo "$copies traces, $processors processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
ours="env -u DISPLAY -u WAYLAND_DISPLAY '$tool' print --output-dir ours --jobs $processors in/*.ab1"
theirs="ls in/*.ab1 | parallel -j $processors 'abiview -infile {} -graph cps -goutfile theirs/{/.} -auto' > /dev/null 2>&1"
hyperfine --style basic --warmup 1 --runs "$runs" --export-csv "$data/result.csv" \
  --prepare 'rm -rf ours theirs && mkdir theirs' \
  -n "lumtra-trace print" "$ours" \
  -n "abiview by parallel" "$theirs"

# Both made every file (the last timed run's output was cleared: once more).
rm -rf ours theirs && mkdir theirs
eval "$ours" && eval "$theirs"
[ "$(find ours -name '*.pdf' | wc -l)" -eq "$copies" ] || { echo "print_batch_vs_abiview: ours incomplete" >&2; exit 1; }
[ "$(find theirs -name '*.ps' | wc -l)" -eq "$copies" ] || { echo "print_batch_vs_abiview: abiview's incomplete" >&2; exit 1; }

awk -F, 'NR > 1 { median[$1] = $4 }
  END {
    o = median["lumtra-trace print"]; t = median["abiview by parallel"]
    printf "medians: lumtra-trace print %.0f ms, abiview by parallel %.0f ms, ratio %.2f (goal at most 0.50: %s)\n",
      o * 1e3, t * 1e3, o / t, (o <= 0.5 * t ? "met" : "MISSED")
  }' "$data/result.csv"
rm -rf "$data/in" "$data/ours" "$data/theirs"
