#!/usr/bin/env bash
# Counts the instructions of `lumtra-trace convert 3730.ab1 out.scf` under
# callgrind (the same on every run, unlike times on a shared machine) and
# splits them: the dynamic linker, the load (read::transformFile), the save
# (read::writeFile) and the rest. Usage: bash bench/convert_instructions.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tool=$build/src/cli/lumtra-trace
source "$build/lumtra-paths.sh"
real=$real_trace_dir/3730.ab1.gz
data=$build/bench-data

command -v valgrind > /dev/null || { echo "convert_instructions: valgrind not found" >&2; exit 1; }
[ -x "$tool" ] || { echo "convert_instructions: $tool not built" >&2; exit 1; }
[ -f "$real" ] || { echo "convert_instructions: $real missing (python-biopython-doc)" >&2; exit 1; }

mkdir -p "$data"
gzip -dc "$real" > "$data/3730.ab1"
cd "$data"
valgrind --tool=callgrind --callgrind-out-file="$data/convert.callgrind" \
  "$tool" convert 3730.ab1 callgrind.scf > /dev/null 2>&1
callgrind_annotate --inclusive=yes --threshold=100 "$data/convert.callgrind" \
  > "$data/convert.annotated" 2>/dev/null
python3 - "$data/convert.annotated" <<'EOF'
import re, sys
figures = {}
patterns = (("total", "PROGRAM TOTALS"), ("linker", "rtld.c:dl_main"),
            ("load", "read::transformFile(char const*)"),
            ("save", "read::writeFile(int, char const*)"))
for line in open(sys.argv[1]):
    m = re.match(r"\s*([\d,]+) \(\s*[\d.]+%\)\s+(.*)", line)
    if not m:
        continue
    count, what = int(m.group(1).replace(",", "")), m.group(2)
    for key, pattern in patterns:
        if pattern in what and key not in figures:
            figures[key] = count
total = figures.get("total", 0)
figures["other"] = total - sum(figures.get(k, 0) for k in ("linker", "load", "save"))
for key in ("total", "linker", "load", "save", "other"):
    print(f"{key:>7}: {figures.get(key, 0):>12,} instructions")
EOF
