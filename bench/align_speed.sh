#!/usr/bin/env bash
# Times `lumtra-trace align` of the real 1 kb read 3730.ab1:
#  1. against a 10 kb plasmid holding its bases, beside `lumtra-trace
#     convert` of the same file (goal: align at most 2 x convert);
#  2. against a random 5 Mb genome with the read's locus planted in it,
#     on one core (taskset -c 0; goal: under 2 s for the whole process).
# Usage: bash bench/align_speed.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tool=$build/src/cli/lumtra-trace
source "$build/lumtra-paths.sh"
real=$real_trace_dir/3730.ab1.gz
data=$build/bench-data/align

for need in hyperfine taskset python3; do
  command -v "$need" > /dev/null || { echo "align_speed: $need not found" >&2; exit 1; }
done
[ -x "$tool" ] || { echo "align_speed: $tool not built" >&2; exit 1; }

mkdir -p "$data"
gzip -dc "$real" > "$data/3730.ab1"
cd "$data"
"$tool" convert 3730.ab1 read.fas

# The references: the read's bases (a few changed) inside random bases.
python3 - <<'PY'
import random
random.seed(7)
bases = "".join(open("read.fas").read().split("\n")[1:])
bases = "".join(c if c in "ACGT" else "A" for c in bases)
locus = list(bases[40:1040])
for at in (100, 400, 700):
    locus[at] = "A" if locus[at] != "A" else "C"
locus = "".join(locus)
def random_bases(n):
    return "".join(random.choice("ACGT") for _ in range(n))
def write(name, record, sequence):
    with open(name, "w") as out:
        out.write(">%s\n" % record)
        for i in range(0, len(sequence), 70):
            out.write(sequence[i:i + 70] + "\n")
write("plasmid.fa", "plasmid", random_bases(4000) + locus + random_bases(5000))
write("genome.fa", "genome", random_bases(2_700_000) + locus + random_bases(2_299_000))
PY

hyperfine --style basic --warmup 5 --min-runs 50 --export-json plasmid.json \
  -n convert "'$tool' convert 3730.ab1 out.scf" \
  -n align-plasmid "'$tool' align 3730.ab1 plasmid.fa > out.tsv"
hyperfine --style basic --warmup 1 --min-runs 10 --export-json genome.json \
  -n align-genome-one-core "taskset -c 0 '$tool' align 3730.ab1 genome.fa > out-genome.tsv"

python3 - <<'PY'
import json
p = {x["command"]: x for x in json.load(open("plasmid.json"))["results"]}
g = json.load(open("genome.json"))["results"][0]
convert, plasmid = p["convert"]["median"], p["align-plasmid"]["median"]
genome = g["median"]
print("convert %.1f ms, align vs 10 kb plasmid %.1f ms: ratio %.2f, goal (<= 2) %s"
      % (convert * 1e3, plasmid * 1e3, plasmid / convert, "met" if plasmid <= 2 * convert else "MISSED"))
print("align vs 5 Mb genome on one core: %.2f s (median), goal (< 2 s) %s"
      % (genome, "met" if genome < 2 else "MISSED"))
PY
grep -c . out-genome.tsv > /dev/null
rm -f out.scf
