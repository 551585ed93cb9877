#!/usr/bin/env bash
# The run report of 1000 real traces (copies of five real ABIF files), whole
# processes on all processors, in one hyperfine run beside `lumtra-trace qc`
# of the same files; then the page's size a read and the time headless
# Chromium takes to open it (navigation to the load event, median of RUNS).
# Goals: report at most 2 x qc; at most 25 KB a read; opened under 2 s.
# Usage: bash bench/report_vs_qc.sh BUILD_DIR   (COPIES=N, RUNS=N)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
copies=${COPIES:-1000}
runs=${RUNS:-10}
tool=$build/src/cli/lumtra-trace
real=/usr/share/doc/python-biopython-doc/Tests/Abi
data=$build/bench-data/report

command -v hyperfine >/dev/null || { echo "report_vs_qc: hyperfine not found" >&2; exit 1; }
[ -x "$tool" ] || { echo "report_vs_qc: $tool not built" >&2; exit 1; }

rm -rf "$data"
mkdir -p "$data/in"
names=(310 3100 3730 A6_1-DB3 nonascii_encoding)
for name in "${names[@]}"; do
  gzip -dc "$real/$name.ab1.gz" >"$data/$name.ab1"
done
for ((i = 0; i < copies; i++)); do
  cp "$data/${names[i % ${#names[@]}]}.ab1" "$data/in/$(printf 't%04d' "$i").ab1"
done
cd "$data"

echo "$copies traces, $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
report="'$tool' report --output run.html --tsv run.tsv in"
commands=(-n "report" "$report")
if "$tool" qc "in/t0000.ab1" >/dev/null 2>&1; then
  commands+=(-n "qc" "'$tool' qc in/*.ab1 >/dev/null")
else
  echo "lumtra-trace has no qc command: the report is timed alone"
fi
hyperfine --style basic --warmup 2 --runs "$runs" --export-csv "$data/result.csv" "${commands[@]}"

eval "$report"
bytes=$(stat -c %s run.html)
awk -F, -v bytes="$bytes" -v copies="$copies" 'NR > 1 { median[$1] = $4 }
  END {
    r = median["report"]
    printf "median: report %.0f ms", r * 1e3
    if ("qc" in median) {
      q = median["qc"]
      printf ", qc %.0f ms; report / qc = %.2f (goal at most 2.00: %s)\n", q * 1e3, r / q, (r <= 2 * q ? "met" : "MISSED")
    } else printf "\n"
    kb = bytes / copies / 1024
    printf "page %.1f MB, %.1f KB a read (goal at most 25 KB: %s)\n", bytes / 1048576, kb, (kb <= 25 ? "met" : "MISSED")
  }' "$data/result.csv"

if command -v chromium >/dev/null; then
  /usr/bin/python3 -B - "$data/run.html" "$runs" "$here/../tests/e2e" <<'PY'
import os, statistics, sys, tempfile, time, shutil
sys.path.insert(0, sys.argv[3])
from devtools import Browser
page, runs = sys.argv[1], int(sys.argv[2])
profile = tempfile.mkdtemp(prefix="report-bench.")
browser = Browser(profile)
try:
    browser.call("Page.enable")
    times = []
    for _ in range(runs + 1):
        browser.call("Page.navigate", url="about:blank")
        browser.wait_for("Page.loadEventFired")
        started = time.monotonic()
        browser.call("Page.navigate", url="file://" + page)
        browser.wait_for("Page.loadEventFired")
        rows = browser.value("document.querySelector('#reads tbody').rows.length")
        times.append(time.monotonic() - started)
    times = times[1:]  # the first opening warms the browser's caches
    median = statistics.median(times)
    print("chromium opens it (%d rows): median %.2f s over %d runs, min %.2f, max %.2f (goal under 2 s: %s)"
          % (rows, median, runs, min(times), max(times), "met" if median < 2 else "MISSED"))
finally:
    browser.close()
    shutil.rmtree(profile, ignore_errors=True)
PY
else
  echo "chromium not found: the opening time is not measured"
fi
rm -rf "$data/in"
