#!/usr/bin/env bash
# What the run report does besides drawing, beside `lumtra-trace qc` of the
# same 1000 real traces (copies of five real ABIF files): instructions of
# the report process alone under callgrind (the same on every run, unlike
# times on a shared machine), with its pictures (the drawing program runs
# untraced) and without them (a copy of lumtra-trace where no drawing
# program can be found), then whole-process times of the report without
# pictures and of qc in one hyperfine run.
# Usage: bash bench/report_rows_vs_qc.sh BUILD_DIR   (COPIES=N, RUNS=N)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
copies=${COPIES:-1000}
runs=${RUNS:-10}
tool=$build/src/cli/lumtra-trace
real=/usr/share/doc/python-biopython-doc/Tests/Abi
data=$build/bench-data/report-rows

command -v valgrind >/dev/null || { echo "report_rows_vs_qc: valgrind not found" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "report_rows_vs_qc: hyperfine not found" >&2; exit 1; }
[ -x "$tool" ] || { echo "report_rows_vs_qc: $tool not built" >&2; exit 1; }

rm -rf "$data"
mkdir -p "$data/in" "$data/alone"
names=(310 3100 3730 A6_1-DB3 nonascii_encoding)
for name in "${names[@]}"; do
  gzip -dc "$real/$name.ab1.gz" >"$data/$name.ab1"
done
for ((i = 0; i < copies; i++)); do
  cp "$data/${names[i % ${#names[@]}]}.ab1" "$data/in/$(printf 't%04d' "$i").ab1"
done
# Without the drawing program beside it, the report has no pictures.
cp "$tool" "$data/alone/lumtra-trace"
alone=$data/alone/lumtra-trace
cd "$data"

echo "$copies traces, $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
instructions() {
  valgrind --tool=callgrind --trace-children=no --callgrind-out-file="$data/callgrind.out" "$@" \
    >/dev/null 2>"$data/callgrind.err" || true
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$data/callgrind.err" | tail -1
}
qc=$(instructions "$tool" qc $(printf 'in/t%04d.ab1 ' $(seq 0 $((copies - 1)))))
rows=$(instructions "$alone" report --output run.html --tsv run.tsv in)
pictured=$(instructions "$tool" report --output run.html --tsv run.tsv in)
awk -v qc="$qc" -v rows="$rows" -v pictured="$pictured" 'BEGIN {
  printf "instructions: qc %\047d; report without pictures %\047d (%.3f x qc); with pictures, this process alone %\047d (%.3f x qc)\n",
         qc, rows, rows / qc, pictured, pictured / qc
}'

hyperfine --style basic --warmup 2 --runs "$runs" --export-csv "$data/result.csv" \
  -n "report without pictures" "'$alone' report --output run.html --tsv run.tsv in 2>/dev/null" \
  -n "qc" "'$tool' qc in/*.ab1 >/dev/null"
awk -F, 'NR > 1 { median[$1] = $4 }
  END {
    r = median["report without pictures"]; q = median["qc"]
    printf "median: report without pictures %.0f ms, qc %.0f ms; ratio %.2f\n", r * 1e3, q * 1e3, r / q
  }' "$data/result.csv"
rm -rf "$data/in"
