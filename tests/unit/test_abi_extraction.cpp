// Turning an ABIF file into the processed and the raw trace record.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fixtures.h"
#include "formats/abi.h"

namespace {

using fixtures::AbifBuilder;
using fixtures::AbifEntry;
using fixtures::Bytes;

struct Loaded {
    Read calc, raw;
};

Loaded extract(const Bytes& bytes) {
    TraceStream s;
    s.assign(bytes.data(), bytes.size());
    abi reader;
    reader.abi2Read(&s);
    return {reader.calcRead, reader.rawRead};
}

std::string letters(const Read& r) {
    return std::string(reinterpret_cast<const char*>(r.base.data()), r.bases);
}

template <typename T>
std::vector<int> values(const Array<T>& a, std::size_t n) {
    return std::vector<int>(a.data(), a.data() + n);
}

TEST(AbiExtraction, ReadsTheProcessedAndTheRawTrace) {
    const std::string sequence = "ACGTNACGTA";
    const AbifBuilder b = fixtures::smallAbifTrace(sequence, 120);
    const Loaded t = extract(b.build());

    EXPECT_EQ(t.calc.samples, 120u);
    EXPECT_EQ(t.calc.samples_size, 2u);
    EXPECT_EQ(t.calc.bases, 10u);
    EXPECT_EQ(letters(t.calc), sequence);
    EXPECT_EQ(t.calc.format, 0u);
    EXPECT_EQ(t.calc.bases_left_clip, 0u);
    EXPECT_EQ(t.calc.bases_right_clipPos, 0u);
    EXPECT_EQ(t.calc.minRawVal, 0);

    EXPECT_EQ(t.raw.samples, 120u);
    EXPECT_EQ(t.raw.samples_size, 0u);
    EXPECT_EQ(t.raw.bases, 10u);
    EXPECT_EQ(letters(t.raw), sequence);
    EXPECT_TRUE(t.raw.comNAME.empty());
    EXPECT_FALSE(t.raw.info);

    // Channels as the builder stored them (GATC: DATA 9 = G ... DATA 12 = C).
    const Array<uint_2>* calc[4] = {&t.calc.sample_G, &t.calc.sample_A, &t.calc.sample_T,
                                    &t.calc.sample_C};
    const Array<int_2>* raw[4] = {&t.raw.sampleRaw_G, &t.raw.sampleRaw_A, &t.raw.sampleRaw_T,
                                  &t.raw.sampleRaw_C};
    int most = 0, rawMost = 0, rawLeast = 0;
    for (int c = 0; c < 4; ++c) {
        const AbifEntry& processed = b.entries()[2 * c];
        const AbifEntry& unprocessed = b.entries()[2 * c + 1];
        ASSERT_EQ(processed.number, 9 + c);
        ASSERT_EQ(unprocessed.number, 1 + c);
        for (std::size_t i = 0; i < 120; ++i) {
            const int p = (processed.data[2 * i] << 8) | processed.data[2 * i + 1];
            const int u = static_cast<int16_t>((unprocessed.data[2 * i] << 8) | unprocessed.data[2 * i + 1]);
            ASSERT_EQ((*calc[c])[i], p) << c << " " << i;
            ASSERT_EQ((*raw[c])[i], u) << c << " " << i;
            most = std::max(most, p);
            rawMost = std::max(rawMost, u);
            rawLeast = std::min(rawLeast, u);
        }
    }
    EXPECT_EQ(t.calc.maxSampleVal, most);
    EXPECT_EQ(t.raw.maxSampleVal, rawMost);
    EXPECT_EQ(t.raw.minRawVal, rawLeast);
    EXPECT_LT(rawLeast, 0);

    // Both records take their peaks from PLOC 1.
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(t.calc.peak_Index[i], static_cast<uint_4>(6 + 12 * i));
        EXPECT_EQ(t.raw.peak_Index[i], t.calc.peak_Index[i]);
    }

    EXPECT_EQ(infoText(t.calc),
              "COMM=demo comment\n"
              "NAME=sample-1\n"
              "LANE=7\n"
              "SIGN=G=110,A=220,T=330,C=440\n"
              "PRIM=5\n"
              "STRT=Mar 07 2004 09:08:07\n"
              "STOP=Mar 08 2004 13:14:15\n"
              "DYEP=KB_3730_POP7_BDTv3.mob\n"
              "MACH=lumtra-unit\n"
              "ASPt=3\n"
              "AEPt=117\n"
              "MODL=3730\n"
              "MTXF=matrix-1\n"
              "BCAL=KB.bcp\n"
              "VER1=collect 2.0\n"
              "VER2=KB 1.2\n"
              "GELN=gel-1\n");
    const Read& r = t.calc;
    EXPECT_EQ(r.comCOMM, "demo comment");
    EXPECT_EQ(r.comNAME, "sample-1");
    EXPECT_EQ(r.comLANE, "7");
    EXPECT_EQ(r.comG, "110");
    EXPECT_EQ(r.comA, "220");
    EXPECT_EQ(r.comT, "330");
    EXPECT_EQ(r.comC, "440");
    EXPECT_EQ(r.comSPAC, "-");
    EXPECT_EQ(r.comPRIM, "5");
    EXPECT_EQ(r.comSTRD, "Mar 07 2004");
    EXPECT_EQ(r.comSTRT, "09:08:07\n");
    EXPECT_EQ(r.comSTOD, "Mar 08 2004");
    EXPECT_EQ(r.comSTOT, "13:14:15\n");
    EXPECT_EQ(r.comDYEP, "KB_3730_POP7_BDTv3.mob");
    EXPECT_EQ(r.comMACH, "lumtra-unit");
    EXPECT_EQ(r.comASPt, "3");
    EXPECT_EQ(r.comAEPt, "117");
    EXPECT_EQ(r.comMODL, "3730");
    EXPECT_EQ(r.comMTXF, "matrix-1");
    EXPECT_EQ(r.comBCAL, "KB.bcp");
    EXPECT_EQ(r.comCOLV, "collect 2.0");
    EXPECT_EQ(r.comANAV, "KB 1.2");
    EXPECT_EQ(r.comGELN, "gel-1");
}

// Letter k of FWO_ names the channel of DATA 9+k (and 1+k); G, A and T by
// name, any other letter is C. The signal strengths follow the same order.
TEST(AbiExtraction, FilterWheelOrderAssignsTheChannels) {
    struct Case {
        const char* order;
        int g, a, t, c;  // index k of the DATA entry each channel gets; -1 none
    };
    const Case cases[] = {
        {"GATC", 0, 1, 2, 3},
        {"ACGT", 2, 0, 3, 1},
        {"TCAG", 3, 2, 0, 1},
        {"GAXY", 0, 1, -1, 3},  // two "other" letters: the later one wins C
        {"GGTC", 1, -1, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        AbifBuilder b;
        for (int k = 0; k < 4; ++k) {
            b.shorts("DATA", 9 + k, {100 + k, 100 + k});
            b.shorts("DATA", 1 + k, {-1 - k, 7});
        }
        b.filterWheel(c.order).shorts("S/N%", 1, {10, 11, 12, 13});
        const Loaded t = extract(b.build());
        const int expected[4] = {c.g, c.a, c.t, c.c};
        const Array<uint_2>* calc[4] = {&t.calc.sample_G, &t.calc.sample_A, &t.calc.sample_T,
                                        &t.calc.sample_C};
        const Array<int_2>* raw[4] = {&t.raw.sampleRaw_G, &t.raw.sampleRaw_A, &t.raw.sampleRaw_T,
                                      &t.raw.sampleRaw_C};
        const std::string* signal[4] = {&t.calc.comG, &t.calc.comA, &t.calc.comT, &t.calc.comC};
        for (int ch = 0; ch < 4; ++ch) {
            const int k = expected[ch];
            EXPECT_EQ((*calc[ch])[1], k < 0 ? 0 : 100 + k) << ch;
            EXPECT_EQ((*raw[ch])[0], k < 0 ? 0 : -1 - k) << ch;
            EXPECT_EQ(*signal[ch], std::to_string(k < 0 ? 0 : 10 + k)) << ch;
        }
    }
}

// Each base keeps its own quality byte; it goes to the probability of the
// base's letter (either case), and an undetermined base gets four zeros.
TEST(AbiExtraction, QualitiesGoToTheCalledLetter) {
    AbifBuilder b;
    b.shorts("DATA", 9, {0}).chars("PBAS", 1, "AcGtNa").chars("PBAS", 2, "TTNC");
    b.bytes("PCON", 1, {10, 11, 12, 13, 14, 15}).bytes("PCON", 2, {20, 21, 22, 23});
    const Loaded t = extract(b.build());
    const Read& r = t.calc;
    EXPECT_EQ(values(r.prob_A, 6), (std::vector<int>{10, 0, 0, 0, 0, 15}));
    EXPECT_EQ(values(r.prob_C, 6), (std::vector<int>{0, 11, 0, 0, 0, 0}));
    EXPECT_EQ(values(r.prob_G, 6), (std::vector<int>{0, 0, 12, 0, 0, 0}));
    EXPECT_EQ(values(r.prob_T, 6), (std::vector<int>{0, 0, 0, 13, 0, 0}));
    // The raw record distributes PCON 2 by its own letters.
    EXPECT_EQ(values(t.raw.prob_T, 4), (std::vector<int>{20, 21, 0, 0}));
    EXPECT_EQ(values(t.raw.prob_C, 4), (std::vector<int>{0, 0, 0, 23}));
    EXPECT_EQ(values(t.raw.prob_A, 4), (std::vector<int>{0, 0, 0, 0}));
}

TEST(AbiExtraction, RawMaximumIsZeroWhenEverySampleIsNegative) {
    AbifBuilder b;
    for (int k = 0; k < 4; ++k) b.shorts("DATA", 1 + k, {-5, -300, -2});
    b.filterWheel("GATC");
    const Loaded t = extract(b.build());
    EXPECT_EQ(t.raw.maxSampleVal, 0);
    EXPECT_EQ(t.raw.minRawVal, -300);
    EXPECT_EQ(t.calc.samples, 0u);
}

TEST(AbiExtraction, MonthNames) {
    const std::pair<int, const char*> cases[] = {
        {0, "Moep"}, {1, "Jan"},  {2, "Feb"},  {3, "Mar"},  {4, "Apr"},  {5, "May"},  {6, "Jun"},
        {7, "Jul"},  {8, "Aug"},  {9, "Sep"},  {10, "Okt"}, {11, "Nov"}, {12, "Dez"}, {13, "Moep"},
        {255, "Moep"},
    };
    for (const auto& [month, name] : cases) {
        SCOPED_TRACE(month);
        AbifBuilder b;
        b.date("RUND", 1, 2004, month, 7).date("RUND", 2, 1999, month, 31);
        b.time("RUNT", 1, 1, 2, 3).time("RUNT", 2, 23, 59, 58);
        const Read r = extract(b.build()).calc;
        EXPECT_EQ(r.comSTRD, std::string(name) + " 07 2004");
        EXPECT_EQ(r.comSTOD, std::string(name) + " 31 1999");
        EXPECT_EQ(r.comSTRT, "01:02:03\n");
        EXPECT_EQ(r.comSTOT, "23:59:58\n");
    }
}

// A run start without the stop date and times still gives both lines; the
// missing parts read as zeros.
TEST(AbiExtraction, StartDateWithoutStopGivesZeros) {
    AbifBuilder b;
    b.date("RUND", 1, 2004, 3, 7);
    const Read r = extract(b.build()).calc;
    EXPECT_EQ(infoText(r), "STRT=Mar 07 2004 00:00:00\nSTOP=Moep 00 0 00:00:00\n");
    EXPECT_EQ(r.comSTOD, "Moep 00 0");
    EXPECT_EQ(r.comSTOT, "00:00:00\n");
}

TEST(AbiExtraction, MissingTagsGiveDashes) {
    AbifBuilder b;
    b.shorts("DATA", 9, {1, 2});
    const Read r = extract(b.build()).calc;
    EXPECT_EQ(infoText(r), "");
    ASSERT_EQ(r.info.size(), 1u);
    for (const std::string* s :
         {&r.comCOMM, &r.comNAME, &r.comLANE, &r.comG, &r.comA, &r.comT, &r.comC, &r.comSPAC,
          &r.comPRIM, &r.comSTRD, &r.comSTOD, &r.comSTRT, &r.comSTOT, &r.comDYEP, &r.comMACH,
          &r.comMODL, &r.comMTXF, &r.comBCAL, &r.comANAV, &r.comCOLV, &r.comGELN, &r.comASPt,
          &r.comAEPt})
        EXPECT_EQ(*s, "-");
    EXPECT_EQ(r.bases, 0u);
    EXPECT_EQ(r.samples, 2u);
}

// Without a filter-wheel order (fragment-analysis files have none) the
// channels and signal strengths are taken in the usual order G, A, T, C,
// and the records say that the order was guessed.
TEST(AbiExtraction, WithoutAFilterWheelOrderTheChannelsComeAsGATC) {
    for (bool withOrder : {false, true}) {
        SCOPED_TRACE(withOrder ? "FWO_ ACGT" : "no FWO_");
        AbifBuilder b;
        for (int k = 0; k < 4; ++k) {
            b.shorts("DATA", 9 + k, {10 * (k + 1), 10 * (k + 1)});
            b.shorts("DATA", 1 + k, {-(k + 1), k + 1});
        }
        b.shorts("S/N%", 1, {1, 2, 3, 4});
        if (withOrder) b.filterWheel("ACGT");
        const Loaded t = extract(b.build());
        // Channel G, A, T, C gets the DATA number of its letter's place.
        const std::vector<int> place = withOrder ? std::vector<int>{2, 0, 3, 1}
                                                 : std::vector<int>{0, 1, 2, 3};
        const Array<uint_2>* calc[4] = {&t.calc.sample_G, &t.calc.sample_A, &t.calc.sample_T,
                                        &t.calc.sample_C};
        const Array<int_2>* raw[4] = {&t.raw.sampleRaw_G, &t.raw.sampleRaw_A,
                                      &t.raw.sampleRaw_T, &t.raw.sampleRaw_C};
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(values(*calc[c], 2), std::vector<int>(2, 10 * (place[c] + 1))) << c;
            EXPECT_EQ(values(*raw[c], 2), (std::vector<int>{-(place[c] + 1), place[c] + 1})) << c;
        }
        const std::string signal = withOrder ? "G=3,A=1,T=4,C=2" : "G=1,A=2,T=3,C=4";
        EXPECT_NE(infoText(t.calc).find("SIGN=" + signal + "\n"), std::string::npos)
            << infoText(t.calc);
        EXPECT_EQ(t.calc.channelOrderGuessed, !withOrder);
        EXPECT_EQ(t.raw.channelOrderGuessed, !withOrder);
        EXPECT_EQ(t.raw.minRawVal, -4);
        EXPECT_EQ(t.raw.maxSampleVal, 4);
    }
}

// The fifth dye (DATA 105, a size standard) goes into the raw record's
// fifth channel, as long as the other four; shorter data leaves zeros after
// it. Without it the channel is empty, also after a file that had one.
TEST(AbiExtraction, TheFifthDyeIsReadIntoItsOwnChannel) {
    const struct {
        const char* name;
        std::vector<int> stored;  // empty: no DATA 105
        std::vector<int> channel;
    } cases[] = {
        {"as long as the others", {-5, 7, 900, 0}, {-5, 7, 900, 0}},
        {"shorter", {3, 4}, {3, 4, 0, 0}},
        {"longer", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
        {"none", {}, {}},
    };
    TraceStream s;
    abi reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AbifBuilder b = fixtures::smallAbifTrace("ACGT", 4);
        if (!c.stored.empty()) b.shorts("DATA", 105, c.stored);
        const Bytes bytes = b.build();
        s.assign(bytes.data(), bytes.size());
        reader.abi2Read(&s);
        reader.firstTime = false;
        const Read& raw = reader.rawRead;
        ASSERT_EQ(raw.sampleRaw_S.size(), c.channel.size());
        EXPECT_EQ(values(raw.sampleRaw_S, c.channel.size()), c.channel);
        EXPECT_TRUE(reader.calcRead.sampleRaw_S.empty());
        EXPECT_EQ(raw.samples, 4u);
    }
}

TEST(AbiExtraction, CommentIsSplitIntoLines) {
    struct Case {
        const char* name;
        std::optional<std::string> comment;  // nullopt: an entry with data size 0
        const char* lines;
        const char* last;
    };
    const Case cases[] = {
        {"one line", std::string("only"), "COMM=only\n", "only"},
        {"two lines", std::string("first\nsecond"), "COMM=first\nCOMM=second\n", "second"},
        {"final line feed", std::string("a\n"), "COMM=a\nCOMM=\n", ""},
        {"empty lines", std::string("\n\nz"), "COMM=\nCOMM=\nCOMM=z\n", "z"},
        {"data size 0", std::nullopt, "COMM=\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AbifBuilder b;
        if (c.comment) {
            b.pString("CMNT", 1, *c.comment);
        } else {
            AbifEntry e;
            e.tag = "CMNT";
            e.type = fixtures::abif::PString;
            b.add(e);
        }
        const Read r = extract(b.build()).calc;
        EXPECT_EQ(infoText(r), c.lines);
        EXPECT_EQ(r.comCOMM, c.last);
    }
}

// Line feeds in string items become blanks; an item with data size 0 is
// present and empty.
TEST(AbiExtraction, StringItemsLoseLineFeedsAndMayBeEmpty) {
    AbifBuilder b;
    b.pString("SMPL", 1, "two\nparts\n").cString("MCHN", 1, "box\n1");
    AbifEntry empty;
    empty.tag = "GELN";
    empty.type = fixtures::abif::PString;
    b.add(empty);
    const Read r = extract(b.build()).calc;
    EXPECT_EQ(r.comNAME, "two parts ");
    EXPECT_EQ(r.comMACH, "box 1");
    EXPECT_EQ(r.comGELN, "");
    EXPECT_EQ(infoText(r), "NAME=two parts \nMACH=box 1\nGELN=\n");
}

// The plate well (TUBE 1) is kept as the file holds it, line feeds too; a
// file without one, or whose TUBE item runs past its end, gives what is
// there and is not damaged for it; a later file never keeps an earlier well.
TEST(AbiExtraction, PlateWellIsReadWithTheTrace) {
    const std::string sequence = "ACGTA";
    AbifBuilder withWell = fixtures::smallAbifTrace(sequence, 40);
    withWell.pString("TUBE", 1, "A\n12").pString("TUBE", 2, "H1");
    AbifBuilder cString = fixtures::smallAbifTrace(sequence, 40);
    cString.cString("TUBE", 1, "B7");
    // Its last two bytes, after the directory, begin a well of 200.
    AbifBuilder cutWell = fixtures::smallAbifTrace(sequence, 40);
    cutWell.trailer(fixtures::textBytes("C3"));
    AbifEntry tube;
    tube.tag = "TUBE";
    tube.type = fixtures::abif::Char;
    tube.elements = 200;
    tube.dataSize = 200;
    tube.word5 = static_cast<uint32_t>(cutWell.build().size() + 28 - 2);  // the entry adds 28 bytes
    cutWell.add(tube);
    const struct {
        const char* name;
        Bytes bytes;
        std::string well;
    } cases[] = {
        {"pString", withWell.build(), "A\n12"},
        {"cString", cString.build(), "B7"},
        {"none", fixtures::smallAbifTrace(sequence, 40).build(), ""},
        {"past the end", cutWell.build(), "C3"},
    };
    abi reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraceStream s;
        s.assign(c.bytes.data(), c.bytes.size());
        reader.abi2Read(&s);
        EXPECT_EQ(reader.plateWell, c.well);
        EXPECT_FALSE(s.damaged());
        EXPECT_EQ(letters(reader.calcRead), sequence);
    }
}

// Items of four bytes or less lie inside their entries, also sample, base,
// quality and peak data.
TEST(AbiExtraction, SmallItemsAreReadFromInsideTheEntry) {
    AbifBuilder b;
    b.shorts("DATA", 9, {300, 7}).shorts("DATA", 10, {1, 2}).shorts("DATA", 11, {3, 4});
    b.shorts("DATA", 12, {5, 6}).filterWheel("GATC");
    b.shorts("DATA", 1, {-3, 9});
    b.chars("PBAS", 1, "GA").chars("PBAS", 2, "TC").bytes("PCON", 1, {40, 41});
    b.bytes("PCON", 2, {30, 31}).shorts("PLOC", 1, {1, 2});
    b.shorts("LANE", 1, {12});
    const Loaded t = extract(b.build());
    EXPECT_EQ(values(t.calc.sample_G, 2), (std::vector<int>{300, 7}));
    EXPECT_EQ(values(t.calc.sample_C, 2), (std::vector<int>{5, 6}));
    EXPECT_EQ(letters(t.calc), "GA");
    EXPECT_EQ(values(t.calc.prob_G, 2), (std::vector<int>{40, 0}));
    EXPECT_EQ(values(t.calc.prob_A, 2), (std::vector<int>{0, 41}));
    EXPECT_EQ(values(t.calc.peak_Index, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(values(t.raw.sampleRaw_G, 2), (std::vector<int>{-3, 9}));
    EXPECT_EQ(letters(t.raw), "TC");
    EXPECT_EQ(values(t.raw.prob_C, 2), (std::vector<int>{0, 31}));
    EXPECT_EQ(t.calc.comLANE, "12");

    // A lane item longer than four bytes is read at its data position.
    AbifBuilder longer;
    longer.shorts("LANE", 1, {13, 99, 98});
    EXPECT_EQ(extract(longer.build()).calc.comLANE, "13");
}

// Element counts are cut to the data that lies between an item's position
// and the end of the file: nothing past the end is taken for data.
TEST(AbiExtraction, CountsAreCutWhereTheFileEnds) {
    AbifBuilder b;
    AbifEntry data;
    data.tag = "DATA";
    data.number = 9;
    data.type = fixtures::abif::Short;
    data.elementSize = 2;
    data.elements = 0xFFFFFFFFu;
    data.data = fixtures::shortsBE({1, 2, 3});
    AbifEntry pbas;
    pbas.tag = "PBAS";
    pbas.type = fixtures::abif::Char;
    pbas.elements = 0xFFFFFFFFu;
    pbas.data = fixtures::textBytes("ACGTA");
    b.add(data).add(pbas).filterWheel("GATC");
    data.number = 1;
    pbas.number = 2;
    b.add(data).add(pbas);
    const Bytes bytes = b.build();
    TraceStream s;
    s.assign(bytes.data(), bytes.size());
    abi reader;
    reader.abi2Read(&s);
    EXPECT_TRUE(s.damaged());
    const Read& calc = reader.calcRead;
    const Read& raw = reader.rawRead;
    uint_4 indexO = 0;
    reader.setABIOffset(&s, &indexO);
    auto leftAt = [&](const char* tag, int number) {
        return bytes.size() - reader.findEntry(&s, indexO, bigEndian32(tag), number).dataPosition();
    };
    EXPECT_EQ(calc.samples, leftAt("DATA", 9) / 2);
    EXPECT_EQ(calc.bases, leftAt("PBAS", 1));
    EXPECT_EQ(raw.samples, leftAt("DATA", 1) / 2);
    EXPECT_EQ(raw.bases, leftAt("PBAS", 2));
    EXPECT_EQ(calc.sample_G.size(), calc.samples);
    EXPECT_EQ(calc.peak_Index.size(), calc.bases);
    EXPECT_EQ(values(calc.sample_G, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(letters(calc).substr(0, 5), "ACGTA");
    // The last value read is a value of the file, not the end-of-file marker.
    const std::size_t lastAt = bytes.size() - leftAt("DATA", 9) + 2 * (calc.samples - 1);
    EXPECT_EQ(calc.sample_G[calc.samples - 1], (bytes[lastAt] << 8) | bytes[lastAt + 1]);
    EXPECT_EQ(calc.base[calc.bases - 1], bytes.back());
}

TEST(AbiExtraction, PrefixedFileIsReadByTheReader) {
    AbifBuilder b = fixtures::smallAbifTrace("ACGT", 40);
    b.withPrefix();
    TraceStream s;
    const Bytes bytes = b.build();
    s.assign(bytes.data(), bytes.size());
    abi reader;
    reader.abi2Read(&s);
    EXPECT_EQ(reader.abiOffset, 128u);
    EXPECT_EQ(reader.calcRead.samples, 40u);
    EXPECT_EQ(letters(reader.calcRead), "ACGT");
    EXPECT_EQ(reader.calcRead.comNAME, "sample-1");
}

// A later read replaces both records' arrays: copies taken before keep the
// earlier file's values.
TEST(AbiExtraction, LaterReadReplacesBothRecords) {
    abi reader;
    TraceStream s;
    const Bytes first = fixtures::smallAbifTrace("AAAA", 40).build();
    s.assign(first.data(), first.size());
    reader.abi2Read(&s);
    reader.firstTime = false;
    const Read calcBefore = reader.calcRead, rawBefore = reader.rawRead;
    const Bytes second = fixtures::smallAbifTrace("CCCCCC", 60).build();
    s.assign(second.data(), second.size());
    reader.abi2Read(&s);
    EXPECT_EQ(letters(reader.calcRead), "CCCCCC");
    EXPECT_EQ(letters(reader.rawRead), "CCCCCC");
    EXPECT_EQ(letters(calcBefore), "AAAA");
    EXPECT_EQ(letters(rawBefore), "AAAA");
    EXPECT_FALSE(rawBefore.sampleRaw_G.sharesWith(reader.rawRead.sampleRaw_G));
}

}  // namespace
