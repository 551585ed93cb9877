#!/usr/bin/env bash
# Instructions of `lumtra-trace print --output-dir OUT --jobs 1` over COPIES
# copies of the three real ABIF files (310, 3100, 3730 in turn), counted by
# callgrind over the drawing program's whole process, and per file beyond
# one: what each further file of a batch costs a worker once the start,
# the toolkit and the fonts are paid for. Instruction counts hardly depend
# on the machine's load, unlike the batch timings of
# print_batch_vs_abiview.sh.
# Usage: bash bench/print_batch_instructions.sh BUILD_DIR   (COPIES=N, default 6)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
copies=${COPIES:-6}
draw=$build/src/cli/lumtra-trace-draw
real=/usr/share/doc/python-biopython-doc/Tests/Abi
command -v valgrind > /dev/null || { echo "print_batch_instructions: valgrind missing"; exit 0; }
[ -x "$draw" ] || { echo "print_batch_instructions: $draw not built" >&2; exit 1; }
[ -f "$real/3730.ab1.gz" ] || { echo "print_batch_instructions: $real missing (python-biopython-doc)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names=(310 3100 3730)
for name in "${names[@]}"; do gzip -dc "$real/$name.ab1.gz" > "$work/$name.ab1"; done
count() {  # instructions of printing the first $1 copies
  local n=$1 files=() i
  rm -rf "$work/in" "$work/out" && mkdir "$work/in"
  for ((i = 0; i < n; i++)); do cp "$work/${names[i % 3]}.ab1" "$work/in/t$i.ab1"; files+=("$work/in/t$i.ab1"); done
  env -u DISPLAY -u WAYLAND_DISPLAY valgrind --tool=callgrind --callgrind-out-file="$work/cg" \
    "$draw" print --output-dir "$work/out" --jobs 1 "${files[@]}" 2> /dev/null
  [ "$(find "$work/out" -name '*.pdf' | wc -l)" -eq "$n" ] || { echo "print_batch_instructions: output incomplete" >&2; exit 1; }
  awk '/^summary:/ { print $2 }' "$work/cg"
}
one=$(count 1)
all=$(count "$copies")
python3 -c "import sys; one, total, n = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]); print('instructions: one file %.0f M, %d files %.0f M, %.1f M per further file' % (one / 1e6, n, total / 1e6, (total - one) / (n - 1) / 1e6))" "$one" "$all" "$copies"
