// Aligning reads to references: planted differences come back where the
// sequences put them (indels leftmost), in both orientations and across a
// circular reference's origin; IUPAC letters and mixed calls; a large
// reference searched for the locus first gives what a full search gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "align/align.h"
#include "planted.h"

namespace {

using align::Difference;
using align::Kind;
using planted::Edit;

// Folds a difference list into one line per entry, so that a single string comparison checks kind,
// positions, letters, quality, order and count at once, and a failure prints both lists readably.
// The separate first and second letters of a mixed call are not part of the text.
std::string describe(const std::vector<Difference>& list) {
    std::string out;
    for (const Difference& d : list)
        out += std::string(align::kindName(d.kind)) + " ref " + std::to_string(d.refPos) + " " +
               d.ref + ">" + d.read + " read " + std::to_string(d.readPos) + " q " +
               std::to_string(d.quality) + "\n";
    return out;
}

// A read with homopolymer and dinucleotide runs at known places, the rest
// random, and qualities that differ base by base.
struct Fixture {
    std::string read;
    std::vector<int> qualities;
    Fixture() {
        read = planted::randomBases(900, 11);
        // Each run replaces as many bases as it has letters, so the read stays 900 long and the
        // runs begin at 0-based 200, 400 and 600. Cut to bases 31 to 870, the forward stretch has
        // them at 170, 370 and 570.
        read.replace(200, 6, "AAAAAA");
        read.replace(400, 8, "CACACACA");
        read.replace(600, 5, "GGGGG");
        // Qualities run from 10 to 59 and repeat only after 50 bases, because 7 and 50 share no
        // factor: 10, 17, 24 and so on. A quality taken from a neighbouring base therefore shows
        // up as a wrong number.
        for (std::size_t i = 0; i < read.size(); ++i)
            qualities.push_back(10 + static_cast<int>((i * 7) % 50));
    }
};

// The edits of every case: plain and repeat places, 1 to 3 bases.
std::vector<Edit> editsFor(const std::string& stretch) {
    std::vector<Edit> edits;
    // Gives a letter that differs from the one passed in: G for an A, A for anything else. A
    // substitution is thus a real mismatch whatever the random bases are.
    const auto other = [](char c) { return std::string(1, c == 'A' ? 'G' : 'A'); };
    edits.push_back({Edit::substitution, 80, other(stretch[80])});
    // An insertion gives only a count, since the extra bases are already in the read; a deletion
    // has to name the bases that the read lacks.
    edits.push_back({Edit::readInsertion, 150, "", 2});
    edits.push_back({Edit::readDeletion, 260, "TGA"});
    // Inside the runs, whichever way the read lies.
    const std::size_t run1 = stretch.find("AAAAAA") != std::string::npos ? stretch.find("AAAAAA")
                                                                          : stretch.find("TTTTTT");
    // A reverse complemented stretch holds this run as TGTGTGTG, hence the second search. The same
    // holds for the other two runs.
    const std::size_t run2 = stretch.find("CACACACA") != std::string::npos
                                 ? stretch.find("CACACACA")
                                 : stretch.find("TGTGTGTG");
    const std::size_t run3 = stretch.find("GGGGG") != std::string::npos ? stretch.find("GGGGG")
                                                                         : stretch.find("CCCCC");
    // The edits sit inside the runs, at offsets 3, 4 and 2, and not at their starts, so the
    // expected leftmost place differs from the planted one. The dinucleotide edit takes a whole
    // unit at an even offset, CA or TG, so the repeat stays regular.
    std::vector<Edit> runs = {
        {Edit::readInsertion, static_cast<int>(run1) + 3, "", 1},
        {Edit::readDeletion, static_cast<int>(run2) + 4, stretch.substr(run2, 2)},
        {Edit::readDeletion, static_cast<int>(run3) + 2, stretch.substr(run3, 1)},
    };
    edits.insert(edits.end(), runs.begin(), runs.end());
    edits.push_back({Edit::substitution, 700, other(stretch[700])});
    // The order of the runs depends on the orientation: forward they lie near 170, 370 and 570, in
    // the reverse stretch near 664, 462 and 265. Sorting puts them in ascending order among the
    // fixed places 80, 150, 260 and 700.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    return edits;
}

// Must return void, because ASSERT_TRUE leaves by a plain return. That return ends only this
// helper: after a failed alignment the calling test still goes on to its own checks.
void expectSame(const align::Alignment& got, const planted::Planted& want, bool reverse,
                const std::string& label) {
    ASSERT_TRUE(got.aligned) << label << ": " << got.why;
    EXPECT_EQ(got.reverse, reverse) << label;
    EXPECT_EQ(describe(got.differences), describe(want.expected)) << label;
    EXPECT_EQ(got.refStart, want.refStart) << label;
    EXPECT_EQ(got.refEnd, want.refEnd) << label;
}

TEST(Align, PlantedDifferencesComeBackInBothOrientationsLinearAndCircular) {
    const Fixture f;
    // 1-based and inclusive: 840 of the 900 bases take part, with 30 left out at each end. The
    // readStart and readEnd checks below thus also show that positions count from the whole read's
    // start, not from the clear range.
    const int first = 31, last = 870;
    for (const bool reverse : {false, true}) {
        for (const bool circular : {false, true}) {
            std::string stretch = f.read.substr(first - 1, last - first + 1);
            // Edit places count along the reference, so the stretch is turned before editsFor
            // looks for the runs in it.
            if (reverse) stretch = planted::reverseComplement(stretch);
            planted::Planted p =
                planted::plant(f.read, f.qualities, first, last, reverse, editsFor(stretch),
                               planted::randomBases(300, 1), planted::randomBases(400, 2));
            // One entry for each edit: an insertion or deletion of several bases counts as a
            // single difference, not one per base.
            ASSERT_EQ(p.expected.size(), 7u);
            align::ReferenceRecord ref;
            ref.name = "ref";
            ref.circular = circular;
            // Across the origin: the cut lies between the two last edits.
            if (circular) planted::rotate(p, 300 + 650);
            // Taken after the rotation, so that the sequence searched is the one the expected
            // positions in p refer to.
            ref.sequence = p.reference;
            align::ReadInput in;
            in.bases = f.read;
            in.qualities = f.qualities;
            in.clearStart = first;
            in.clearEnd = last;
            const align::Alignment a = align::alignRead(in, ref);
            const std::string label = std::string(reverse ? "reverse" : "forward") +
                                      (circular ? " circular" : " linear");
            expectSame(a, p, reverse, label);
            EXPECT_EQ(a.readStart, first) << label;
            EXPECT_EQ(a.readEnd, last) << label;
            // The stretch begins after the 300-base flank and the cut at 950 falls inside it. It
            // therefore starts towards the end of the rotated sequence and finishes near its
            // beginning, which puts refEnd below refStart.
            if (circular) {
                EXPECT_LT(a.refEnd, a.refStart) << label;
            }
            // The score is the one the columns add up to.
            int score = 0;
            for (std::size_t i = 0; i < a.columns.size(); ++i) {
                const align::Column& c = a.columns[i];
                // An index of -1 marks a gap on that side, so two non-negative indexes mean a base
                // facing a base.
                if (c.ref >= 0 && c.read >= 0) {
                    score += c.differs ? align::kMismatch : align::kMatch;
                } else {
                    // A gap opens in the first column, after an aligned pair, or where the gap
                    // changes sides. The opening price covers the first gap base: a gap of three
                    // costs kGapOpen plus twice kGapExtend.
                    const bool opens = i == 0 || (a.columns[i - 1].ref < 0) != (c.ref < 0) ||
                                       (a.columns[i - 1].read < 0) != (c.read < 0) ||
                                       (a.columns[i - 1].ref >= 0 && a.columns[i - 1].read >= 0);
                    score -= opens ? align::kGapOpen : align::kGapExtend;
                }
            }
            EXPECT_EQ(a.score, score) << label;
        }
    }
}

TEST(Align, GapsInRepeatsArePlacedAtTheRunsStart) {
    // Reference AAAAAA inside random bases; the read lacks one A, or has
    // one more: either way the gap's reference position is the run's start.
    const std::string left = planted::randomBases(60, 5) + "C";
    const std::string right = "G" + planted::randomBases(60, 6);
    const std::string ref = left + "AAAAAA" + right;
    struct Case {
        std::string read;
        Kind kind;
        long refPos;
        std::string refBases, readBases;
    };
    // The left part is 61 bases long, so the run covers reference positions 62 to 67. A deletion
    // is reported at its first missing base, 62, and an insertion at the base before it, 61. Two
    // missing A's make one entry, "AA".
    const Case cases[] = {
        {left + "AAAAA" + right, Kind::del, static_cast<long>(left.size()) + 1, "A", "-"},
        {left + "AAAAAAA" + right, Kind::ins, static_cast<long>(left.size()), "-", "A"},
        {left + "AAAA" + right, Kind::del, static_cast<long>(left.size()) + 1, "AA", "-"},
    };
    for (const Case& c : cases) {
        align::ReferenceRecord r{"r", ref, false, {}};
        align::ReadInput in;
        in.bases = c.read;
        const align::Alignment a = align::alignRead(in, r);
        ASSERT_TRUE(a.aligned) << a.why;
        ASSERT_EQ(a.differences.size(), 1u) << describe(a.differences);
        EXPECT_EQ(a.differences[0].kind, c.kind);
        EXPECT_EQ(a.differences[0].refPos, c.refPos);
        EXPECT_EQ(a.differences[0].ref, c.refBases);
        EXPECT_EQ(a.differences[0].read, c.readBases);
        // The comparison adds 1 for an insertion: its read position is the inserted base itself,
        // 62, while a deletion gives the last read base before the gap, 61.
        EXPECT_EQ(a.differences[0].readPos, static_cast<int>(left.size()) + (c.kind == Kind::ins));
    }
}

// Columns from two gapped rows of equal length ('-' a gap); reference and
// read indexes counted along each row.
std::vector<align::Column> columnsOf(const std::string& refRow, const std::string& readRow) {
    std::vector<align::Column> columns;
    long ref = 0;
    int read = 0;
    for (std::size_t i = 0; i < refRow.size(); ++i) {
        align::Column c;
        c.refLetter = refRow[i];
        c.readLetter = readRow[i];
        // The counter advances only on a letter, so a gap uses up no index: "GC-AAAT" gives 0, 1,
        // -1, 2, 3, 4, 5.
        c.ref = refRow[i] == '-' ? -1 : ref++;
        c.read = readRow[i] == '-' ? -1 : read++;
        columns.push_back(c);
    }
    return columns;
}

// The indexes go into the text beside the letters, so a gap whose letters moved while its indexes
// stayed behind does not compare equal.
std::string rowsOf(const std::vector<align::Column>& columns) {
    std::string refRow, readRow, indexes;
    for (const align::Column& c : columns) {
        refRow += c.refLetter;
        readRow += c.readLetter;
        indexes += std::to_string(c.ref) + ":" + std::to_string(c.read) + " ";
    }
    return refRow + "/" + readRow + " " + indexes;
}

TEST(Align, GapsPlacedAnywhereInARepeatMoveToItsStart) {
    struct Case {
        const char *refRow, *readRow, *wantRef, *wantRead;
    };
    // In the first case the gap moves from column 5 to column 2, where the C before it differs
    // from the A's and stops it. A two-base gap moves as a block: in GCACACAT from columns 5 and 6
    // to 1 and 2.
    const Case cases[] = {
        // deletions of one and two bases, insertions likewise
        {"GCAAAAT", "GCAAA-T", "GCAAAAT", "GC-AAAT"},
        {"GCACACAT", "GCACA--T", "GCACACAT", "G--CACAT"},
        {"GCAAA-T", "GCAAAAT", "GC-AAAT", "GCAAAAT"},
        {"GCAC--AT", "GCACACAT", "G--CACAT", "GCACACAT"},
        // a mismatch before the run stops the gap there
        {"GCTAAAAT", "GCGAAA-T", "GCTAAAAT", "GCG-AAAT"},
        // the first column stays aligned
        {"AAAAT", "AAA-T", "AAAAT", "A-AAT"},
        // not in a repeat: nothing moves
        {"GCATT", "GC-TT", "GCATT", "GC-TT"},
    };
    for (const Case& c : cases) {
        std::vector<align::Column> columns = columnsOf(c.refRow, c.readRow);
        align::leftAlignGaps(columns);
        EXPECT_EQ(rowsOf(columns), rowsOf(columnsOf(c.wantRef, c.wantRead)))
            << c.refRow << "/" << c.readRow;
    }
}

TEST(Align, IupacLettersOfTheReadMatchTheirBasesAndMixedCallsAreReported) {
    const std::string ref = planted::randomBases(200, 9);
    // Index i of the read lies on 1-based reference position 21 + i, so index 50 is expected at 71
    // and, further down, index 30 at 51.
    std::string read = ref.substr(20, 150);
    // Position 50 of the read: an R over an A or G, an N anywhere.
    const auto code = [](char base) { return base == 'A' || base == 'G' ? 'R' : 'Y'; };
    read[50] = code(read[50]);
    read[90] = 'N';
    align::ReferenceRecord r{"r", ref, false, {}};
    align::ReadInput in;
    in.bases = read;
    align::Alignment a = align::alignRead(in, r);
    ASSERT_TRUE(a.aligned);
    // The two-base code and the N both score as full matches, although the two-base code is still
    // listed as a difference below.
    EXPECT_EQ(a.score, 150 * align::kMatch);
    // A two-base code is a mixed base even without mixed calls; N is not.
    ASSERT_EQ(a.differences.size(), 1u) << describe(a.differences);
    EXPECT_EQ(a.differences[0].kind, Kind::mixed);
    EXPECT_EQ(a.differences[0].refPos, 71);

    // Mixed calls: the called letter and the second base. One includes the
    // reference base, one does not; both reverse complemented for a reverse
    // read.
    std::string called = ref.substr(20, 150);
    const char other30 = called[30] == 'A' ? 'C' : 'A';
    // The called letter differs from the reference base, and the second letter from the called
    // one: a reference G gives T and C, a reference A gives G and T.
    const char sub60 = called[60] == 'G' ? 'T' : 'G';
    const char sub60second = sub60 == 'T' ? 'C' : 'T';
    called[60] = sub60;
    auto mixedRead = [&](bool reverse) {
        align::ReadInput m;
        m.bases = reverse ? planted::reverseComplement(called) : called;
        // Both arrays run parallel to the bases, with 0 where there is no mixed call.
        m.mixedCode.assign(m.bases.size(), 0);
        m.mixedSecondary.assign(m.bases.size(), 0);
        const auto set = [&](int i, char second) {
            // In the 150-base reverse read index i moves to 149 - i, so 30 becomes 119, and the
            // second letter is complemented along with the bases.
            const int at = reverse ? 149 - i : i;
            m.mixedSecondary[at] = reverse ? planted::reverseComplement(std::string(1, second))[0]
                                           : second;
            m.mixedCode[at] = 'N';  // any code wider than the called base
        };
        set(30, other30);
        set(60, sub60second);
        return m;
    };
    for (const bool reverse : {false, true}) {
        a = align::alignRead(mixedRead(reverse), r);
        ASSERT_TRUE(a.aligned);
        EXPECT_EQ(a.reverse, reverse);
        ASSERT_EQ(a.differences.size(), 2u) << describe(a.differences);
        EXPECT_EQ(a.differences[0].kind, Kind::mixed);
        EXPECT_EQ(a.differences[0].refPos, 51);
        // The letters are expected in the reference's orientation, so the same values hold for
        // both passes of the loop. Only the read position changes: 31 forward, 120 in the reverse
        // read.
        EXPECT_EQ(a.differences[0].first, called[30]);
        EXPECT_EQ(a.differences[0].second, other30);
        EXPECT_EQ(a.differences[0].read, std::string(1, called[30]) + "/" + other30);
        EXPECT_EQ(a.differences[0].readPos, reverse ? 150 - 30 : 31);
        EXPECT_EQ(a.differences[1].first, sub60);
        EXPECT_EQ(a.differences[1].second, sub60second);
        EXPECT_EQ(a.differences[1].ref, std::string(1, ref[80]));
    }
}

TEST(Align, WhatCannotAlignSaysWhy) {
    align::ReferenceRecord r{"r", planted::randomBases(500, 3), false, {}};
    align::ReadInput in;
    align::Alignment a = align::alignRead(in, r);
    EXPECT_FALSE(a.aligned);
    EXPECT_EQ(a.why, "the read has no bases to align");
    in.bases = planted::randomBases(300, 4);  // unrelated bases: short chance hits only
    a = align::alignRead(in, r);
    EXPECT_FALSE(a.aligned);
    // Only the beginning is compared, since the score that follows depends on the random bases.
    EXPECT_EQ(a.why.rfind("nothing aligns (best score ", 0), 0u) << a.why;
    // An exact copy of part of the reference, so the bases themselves give no reason to fail and
    // the clear range is what is tested.
    in.bases = r.sequence.substr(100, 100);
    in.clearStart = 150;  // past the read's end
    in.clearEnd = 400;
    a = align::alignRead(in, r);
    EXPECT_FALSE(a.aligned);
    align::ReferenceRecord empty{"e", "", false, {}};
    // Clears the range of the case before, so that the empty reference is what the next call
    // reports.
    in.clearStart = in.clearEnd = 0;
    EXPECT_EQ(align::alignRead(in, empty).why, "the reference holds no bases");
    // Raised before the call, and declared ahead of the options that keep a pointer to it, so it
    // outlives their use.
    std::atomic<bool> cancel{true};
    align::AlignOptions options;
    options.cancel = &cancel;
    EXPECT_EQ(align::alignRead(in, r, options).why, "cancelled");
}

TEST(Align, LargeReferenceFindsTheLocusAndGivesTheFullSearchsResult) {
    const Fixture f;
    const int first = 31, last = 870;
    for (const bool reverse : {false, true}) {
        std::string stretch = f.read.substr(first - 1, last - first + 1);
        if (reverse) stretch = planted::reverseComplement(stretch);
        const planted::Planted p =
            planted::plant(f.read, f.qualities, first, last, reverse, editsFor(stretch),
                           planted::randomBases(180'000, 7), planted::randomBases(120'000, 8));
        align::ReferenceRecord r{"big", p.reference, false, {}};
        align::ReadInput in;
        in.bases = f.read;
        in.qualities = f.qualities;
        in.clearStart = first;
        in.clearEnd = last;
        align::AlignOptions located;
        located.locateAbove = 1000;
        align::AlignOptions full;
        // The limit equals the reference's own size, so this reference is not above it and is
        // searched in full. With the limit of 1000 the locus is looked for first.
        full.locateAbove = r.sequence.size();
        const align::Alignment fast = align::alignRead(in, r, located);
        const align::Alignment slow = align::alignRead(in, r, full);
        expectSame(fast, p, reverse, "located");
        expectSame(slow, p, reverse, "full");
        // Equal scores show that narrowing the search to the locus lost nothing of the alignment.
        EXPECT_EQ(fast.score, slow.score);
    }
    // No locus: the read's bases are nowhere in the reference.
    align::ReferenceRecord r{"big", planted::randomBases(300'000, 12), false, {}};
    align::ReadInput in;
    in.bases = planted::randomBases(800, 13);
    align::AlignOptions located;
    // The low limit makes the 300,000 bases count as large. The expected text shows that a missing
    // locus ends the attempt with its own reason, not with the "nothing aligns" of a full search.
    located.locateAbove = 1000;
    EXPECT_EQ(align::alignRead(in, r, located).why,
              "the read's locus was not found on the reference");
}

}  // namespace
