"""Local alignment scores of sequence pairs by Biopython's PairwiseAligner.

Reads lines "TARGET<TAB>QUERY" from the file named first and prints one
score per line: the best of QUERY and of its reverse complement against
TARGET, with match 3, mismatch -5, a gap opened at -10 and each further gap
base -4. A target letter scores a match against a query letter when every
base the target letter stands for is one of the query letter's bases.
"""
import sys

from Bio import Align
from Bio.Align import substitution_matrices

BASES = {
    "A": "A", "C": "C", "G": "G", "T": "T",
    "R": "AG", "Y": "CT", "S": "CG", "W": "AT", "K": "GT", "M": "AC",
    "B": "CGT", "D": "AGT", "H": "ACT", "V": "ACG", "N": "ACGT",
}
COMPLEMENT = str.maketrans("ACGTRYSWKMBDHVN", "TGCAYRSWMKVHDBN")

letters = "".join(BASES)
matrix = substitution_matrices.Array(alphabet=letters, dims=2)
for target_letter in letters:
    for query_letter in letters:
        covered = set(BASES[target_letter]) <= set(BASES[query_letter])
        matrix[target_letter, query_letter] = 3 if covered else -5

aligner = Align.PairwiseAligner()
aligner.mode = "local"
aligner.substitution_matrix = matrix
aligner.open_gap_score = -10
aligner.extend_gap_score = -4

with open(sys.argv[1]) as pairs:
    for line in pairs:
        target, query = line.rstrip("\n").split("\t")
        backward = query.translate(COMPLEMENT)[::-1]
        score = max(aligner.score(target, query), aligner.score(target, backward))
        print(int(score))
