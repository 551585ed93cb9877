#!/usr/bin/python3
# Figures of real ABIF traces computed apart from the program under test:
# the file is parsed by Biopython, the figures by the plain definitions
# below, and Biopython's own ABI trimming is run for comparison.
#
#   independent_figures.py CUTOFF RATIO FILE...
#
# prints one JSON object per file with the keys
#   file, bases, qualities, biopython_trim ([first, last] 1-based, or null),
#   clear ([start, end] or null), qv20, mean_quality, trace_score, crl,
#   mixed, codes (the bases with mixed calls), signal ([G, A, T, C])
# The processed record is DATA 9-12 in the dye order of FWO_ 1, PBAS 1,
# PLOC 1 and PCON 1.
import json
import sys
from decimal import Decimal, getcontext

from Bio import SeqIO
from Bio.SeqIO import AbiIO

# Enough digits that sums of scores of decimal cutoffs and whole-decade
# qualities come out exact, and others far finer than any real difference.
getcontext().prec = 60

IUPAC = {
    frozenset("AG"): "R", frozenset("CT"): "Y", frozenset("AC"): "M", frozenset("GT"): "K",
    frozenset("CG"): "S", frozenset("AT"): "W", frozenset("CGT"): "B", frozenset("AGT"): "D",
    frozenset("ACT"): "H", frozenset("ACG"): "V", frozenset("ACGT"): "N",
}


def mott(qualities, cutoff):
    cutoff = Decimal(cutoff)
    sums = [Decimal(0)]
    for q in qualities:
        score = cutoff - Decimal(10) ** (Decimal(-q) / 10)
        sums.append(max(Decimal(0), sums[-1] + score))
    best = max(sums)
    if best == 0:
        return None
    m = sums.index(best)
    s = max(j for j in range(m) if sums[j] == 0)
    return [s + 1, m]


def crl(qualities):
    n, longest, run = len(qualities), 0, 0
    for i in range(n):
        window = qualities[max(0, i - 10):min(n, i + 11)]
        run = run + 1 if sum(window) >= 20 * len(window) else 0
        longest = max(longest, run)
    return longest


def biopython_trim(path):
    record = SeqIO.read(path, "abi")
    # Slicing a record slices its per-letter annotations: an index
    # annotation tells which bases the trimming kept.
    record.letter_annotations["index"] = list(range(len(record)))
    kept = AbiIO._abi_trim(record).letter_annotations["index"]
    return [kept[0] + 1, kept[-1] + 1] if kept else None


def figures(path, cutoff, ratio):
    raw = SeqIO.read(path, "abi").annotations["abif_raw"]
    order = raw["FWO_1"].decode()
    data = {order[k]: list(raw["DATA%d" % (9 + k)]) for k in range(4)}
    samples = min(len(v) for v in data.values())
    channels = [data[letter][:samples] for letter in "GATC"]
    peaks = list(raw["PLOC1"])
    bases = raw["PBAS1"].decode("latin-1")
    n = min(len(bases), len(peaks))
    bases, peaks = bases[:n], [min(max(p, 0), samples - 1) for p in peaks[:n]]
    qualities = list(raw.get("PCON1", b""))[:n]
    qualities += [0] * (n - len(qualities))
    has_values = any(q > 0 for q in qualities)

    codes, mixed_at = [], []
    for letter, peak in zip(bases, peaks):
        upper = letter.upper()
        mixed = False
        if upper in "GATC" and samples > 0:
            values = dict(zip("GATC", (c[peak] for c in channels)))
            called = values[upper]
            others = [b for b in "GATC" if b != upper and called > 0 and
                      values[b] >= Decimal(str(ratio)) * called]
            if others:
                code = IUPAC[frozenset(others + [upper])]
                letter = code.lower() if letter.islower() else code
                mixed = True
        codes.append(letter)
        mixed_at.append(mixed)

    out = {"file": path, "bases": n, "qualities": qualities,
           "biopython_trim": biopython_trim(path), "codes": "".join(codes)}
    clear = mott(qualities, str(cutoff)) if has_values else None
    out["clear"] = clear
    if has_values:
        out["qv20"] = sum(q >= 20 for q in qualities)
        out["mean_quality"] = sum(qualities) / n if n else None
        out["trace_score"] = (sum(qualities[clear[0] - 1:clear[1]]) / (clear[1] - clear[0] + 1)
                              if clear else None)
        out["crl"] = crl(qualities)
        inside = mixed_at[clear[0] - 1:clear[1]] if clear else []
    else:
        out.update(qv20=None, mean_quality=None, trace_score=None, crl=None)
        inside = mixed_at
    out["mixed"] = sum(inside)
    out["signal"] = [sum(c[p] for p in peaks) / n if n and samples else None for c in channels]
    return out


if __name__ == "__main__":
    cutoff, ratio = sys.argv[1], sys.argv[2]
    for path in sys.argv[3:]:
        print(json.dumps(figures(path, cutoff, float(ratio))))
