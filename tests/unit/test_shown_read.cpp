// The record of what is drawn of a loaded trace: channels, bases, clamped
// peaks, qualities and the order of the peaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fixtures.h"
#include "formats/read.h"
#include "formats/shownRead.h"

namespace {

// The word "class" is needed wherever the POSIX function read() is also declared, because the
// function's name then hides the type.
class read loaded(const fixtures::Bytes& bytes) {
    TraceStream s;
    s.assign(bytes.data(), bytes.size());
    class read container;
    container.transformFile(&s);
    return container;
}

template <typename T>
Array<T> arrayOf(const std::vector<int>& values) {
    // The values come as int and are cast to T one by one. Nothing checks the range, so callers
    // must pass numbers that fit: 32768 is fine for uint_2 but not for int_2.
    Array<T> a(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) a[i] = static_cast<T>(values[i]);
    return a;
}

// A processed record built by hand: `samples` stated, channel arrays of
// the given lengths, bases and peaks as given.
Read handRead(uint_4 samples, std::size_t channelLength, const std::string& letters,
              const std::vector<int>& peaks, uint_4 statedBases) {
    Read r;
    r.samples = samples;
    // Two bytes per sample select the arrays sample_G to sample_C. Records with one byte per
    // sample use sample1_G to sample1_C, as the SCF test shows.
    r.samples_size = 2;
    std::vector<int> ramp(channelLength);
    // Each value depends on its index, so a sample copied from the wrong place would differ. With
    // 50 samples the ramp runs from 0 to 147.
    for (std::size_t i = 0; i < channelLength; ++i) ramp[i] = static_cast<int>(i) * 3;
    r.sample_G = arrayOf<uint_2>(ramp);
    r.sample_A = arrayOf<uint_2>(ramp);
    r.sample_T = arrayOf<uint_2>(ramp);
    r.sample_C = arrayOf<uint_2>(ramp);
    // The largest value is the last one of the ramp. Length 0 is handled apart, because
    // channelLength - 1 would wrap around.
    r.maxSampleVal = static_cast<uint_2>(channelLength ? (channelLength - 1) * 3 : 0);
    // The stated count is kept separate from the number of letters, so a test can make the two
    // disagree.
    r.bases = statedBases;
    r.base = Array<uint_1>(letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i) r.base[i] = static_cast<uint_1>(letters[i]);
    r.peak_Index = arrayOf<uint_4>(peaks);
    return r;
}

TEST(ShownRead, AbifGivesProcessedAndRawChannelsTheRawOnesLiftedAboveZero) {
    const class read container = loaded(fixtures::smallAbifTrace("ACGTNACGTA", 120).build());
    ASSERT_TRUE(container.isAbi);
    const Read& calc = container.calcRead;
    const Read& raw = container.rawRead;
    // Without a negative raw value the shift would be 0, and the comparisons below could not show
    // that anything is lifted.
    ASSERT_LT(raw.minRawVal, 0) << "the fixture's raw data dips below zero";

    const ShownRead shown = shownReadOf(container);
    ASSERT_EQ(shown.samples, 120);
    EXPECT_EQ(shown.maxValue, calc.maxSampleVal);
    // This order, G, A, T, C, is the order of the shown channels: index 2 is T.
    const Array<uint_2>* const processed[4] = {&calc.sample_G, &calc.sample_A, &calc.sample_T, &calc.sample_C};
    const Array<int_2>* const rawIn[4] = {&raw.sampleRaw_G, &raw.sampleRaw_A, &raw.sampleRaw_T, &raw.sampleRaw_C};
    ASSERT_TRUE(shown.hasRaw);
    ASSERT_EQ(shown.rawSamples, 120);
    // The shift is the amount that brings the lowest raw value to 0: a minimum of -40 would give a
    // shift of 40.
    EXPECT_EQ(shown.rawShift, -raw.minRawVal);
    EXPECT_EQ(shown.rawMaxValue, raw.maxSampleVal);
    // Starts above any 16-bit sample, so the first channel always replaces it.
    int lowest = 1 << 30;
    for (int ch = 0; ch < 4; ++ch) {
        SCOPED_TRACE(ch);
        ASSERT_EQ(shown.channels[ch].size(), 120u);
        ASSERT_EQ(shown.rawChannels[ch].size(), 120u);
        for (int i = 0; i < 120; ++i) {
            ASSERT_EQ(shown.channels[ch][i], (*processed[ch])[i]) << i;
            ASSERT_EQ(shown.rawChannels[ch][i], (*rawIn[ch])[i] - raw.minRawVal) << i;
        }
        lowest = std::min<int>(lowest, *std::min_element(shown.rawChannels[ch].begin(), shown.rawChannels[ch].end()));
    }
    EXPECT_EQ(lowest, 0) << "the smallest raw value is drawn at 0";

    EXPECT_EQ(shown.bases, "ACGTNACGTA");
    // The letters are an array of bytes without a terminating NUL, so the length has to come from
    // the base count.
    EXPECT_EQ(shown.rawBases, std::string(reinterpret_cast<const char*>(raw.base.data()), raw.bases));
    ASSERT_EQ(shown.peaks.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(shown.peaks[i], static_cast<int>(calc.peak_Index[i]));
    EXPECT_EQ(shown.rawPeaks.size(), raw.bases);
    // smallAbifTrace gives base i the quality 10 + 7i mod 50.
    EXPECT_EQ(shown.qualities, (std::vector<int>{10, 17, 24, 31, 38, 45, 52, 59, 16, 23}));
}

// The size standard of a fragment-analysis file is drawn with the raw
// curves: lifted by the same shift (held at 0 where it dips below their
// lowest value), as long as they are; none without it.
TEST(ShownRead, TheFifthDyeIsLiftedWithTheRawChannels) {
    fixtures::AbifBuilder withFifth = fixtures::smallAbifTrace("ACGTNACGTA", 120);
    std::vector<int> fifth(120);
    // Repeats the seven values -50, 50, 150 and so on up to 550. The negative one is there to fall
    // below zero even after the shift.
    for (int i = 0; i < 120; ++i) fifth[i] = (i % 7) * 100 - 50;
    // This added DATA entry is what supplies the size standard. The plain fixture at the end of
    // the test lacks it and gives an empty one.
    withFifth.shorts("DATA", 105, fifth);
    const class read container = loaded(withFifth.build());
    const ShownRead shown = shownReadOf(container);
    ASSERT_TRUE(shown.hasRaw);
    ASSERT_EQ(shown.rawSizeStandard.size(), 120u);
    bool held = false;
    for (int i = 0; i < 120; ++i) {
        const int lifted = fifth[i] + shown.rawShift;
        // Remembers whether any value really needed holding at 0. If none did, the comparison with
        // std::max would pass without testing the limit.
        held = held || lifted < 0;
        ASSERT_EQ(shown.rawSizeStandard[i], std::max(0, lifted)) << i;
    }
    EXPECT_TRUE(held) << "the fixture dips below the other channels";

    const ShownRead without = shownReadOf(loaded(fixtures::smallAbifTrace("ACGTNACGTA", 120).build()));
    EXPECT_TRUE(without.rawSizeStandard.empty());
}

TEST(ShownRead, ScfHasNoRawPageAndOneByteSamplesAreRead) {
    const class read container = loaded(fixtures::smallScfTrace("3.00", 1, "ACGTA").build());
    ASSERT_TRUE(container.isScf);
    const ShownRead shown = shownReadOf(container);
    EXPECT_FALSE(shown.hasRaw);
    EXPECT_EQ(shown.rawSamples, 0);
    EXPECT_TRUE(shown.rawChannels[0].empty());
    const Read& calc = container.calcRead;
    // Makes sure the one-byte arrays are the ones in use before they are compared below.
    ASSERT_EQ(calc.samples_size, 1u);
    ASSERT_GT(shown.samples, 0);
    const Array<uint_1>* const in[4] = {&calc.sample1_G, &calc.sample1_A, &calc.sample1_T, &calc.sample1_C};
    // Two channels full of zeros would also compare equal, so at least one sample above 0 is
    // required.
    bool anySignal = false;
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < shown.samples; ++i) {
            // The one-byte values are widened without scaling: 200 stays 200.
            ASSERT_EQ(shown.channels[ch][i], (*in[ch])[i]);
            anySignal = anySignal || shown.channels[ch][i] > 0;
        }
    EXPECT_TRUE(anySignal);
    EXPECT_EQ(shown.bases, "ACGTA");
}

// Counts from the file are not trusted beyond the arrays really read, and
// peaks past the samples are held to the last one.
// Shown samples are 16 bits: the whole range of the files' values must come
// through unchanged (processed up to 65535; raw from -32768 to 32767, lifted
// to 0 .. 65535), and the size standard, shifted by the four channels'
// smallest value, is held at 0 where it lies below it.
TEST(ShownRead, KeepsTheFilesWholeValueRangeIn16Bits) {
    // 32768 and above would turn negative in a signed 16-bit type, and 65535 is the largest value
    // an unsigned one holds.
    const std::vector<int> processed = {0, 1, 32768, 65534, 65535};
    const std::vector<int> rawValues = {-32768, -1, 0, 1, 32767};
    Read calc = handRead(5, 5, "A", {2}, 1);
    calc.sample_T = arrayOf<uint_2>(processed);
    calc.maxSampleVal = 65535;
    Read raw;
    raw.samples = 5;
    raw.sampleRaw_G = raw.sampleRaw_A = raw.sampleRaw_C = arrayOf<int_2>({0, 0, 0, 0, 0});
    raw.sampleRaw_T = arrayOf<int_2>(rawValues);
    // No file is parsed here, so the minimum and maximum are set by hand and must agree with the
    // arrays.
    raw.minRawVal = -32768;
    raw.maxSampleVal = 32767;
    raw.sampleRaw_S = arrayOf<int_2>({-32768, 0, 32767, 5, 5});
    ShownRead shown;
    fillProcessed(shown, calc);
    fillRaw(shown, raw);
    // The shift itself does not fit a signed 16-bit number, whose largest value is 32767, so it
    // needs a wider type.
    ASSERT_EQ(shown.rawShift, 32768);
    for (std::size_t i = 0; i < processed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown.channels[2][i], processed[i]);
        // The sum is formed in int: -32768 becomes 0, -1 becomes 32767 and 32767 becomes 65535,
        // which just fits a shown sample.
        EXPECT_EQ(shown.rawChannels[2][i], rawValues[i] + 32768);
        EXPECT_EQ(shown.rawChannels[0][i], 32768);
    }
    EXPECT_EQ(shown.rawSizeStandard, (ShownSamples{0, 32768, 65535, 32773, 32773}));

    // A size standard below the four channels' smallest value.
    raw.minRawVal = -100;
    raw.sampleRaw_T = arrayOf<int_2>({-100, 0, 0, 0, 0});
    raw.sampleRaw_S = arrayOf<int_2>({-101, -100, -32768, 32767, 0});
    // Fills the same record a second time, so the earlier samples must be replaced and not added
    // to.
    fillRaw(shown, raw);
    // With a shift of 100, -101 would become -1, which an unsigned 16-bit sample would show as
    // 65535. It is held at 0, as is -32768. -100 lands on 0 exactly, and 32767 becomes 32867.
    EXPECT_EQ(shown.rawSizeStandard, (ShownSamples{0, 0, 0, 32867, 100}));
}

TEST(ShownRead, HoldsCountsToTheArraysAndPeaksToTheSamples) {
    // The sample count is the smaller of the stated count and the channel length: 80 stated with
    // 30 present gives 30, and a peak at 60 moves to 29. The base count is the smallest of the
    // stated count, the letters and the peaks, so four letters with two peaks show only "AC".
    // Without samples there is no last one to hold to, and the peaks become 0.
    const struct {
        const char* what;
        uint_4 samples;
        std::size_t channelLength;
        std::string letters;
        std::vector<int> peaks;
        uint_4 statedBases;
        int wantSamples;
        std::string wantBases;
        std::vector<int> wantPeaks;
    } cases[] = {
        {"all in range", 50, 50, "ACG", {5, 20, 49}, 3, 50, "ACG", {5, 20, 49}},
        {"peaks past the end", 50, 50, "ACGT", {5, 50, 1000, 70000}, 4, 50, "ACGT",
         {5, 49, 49, 49}},
        {"channels shorter than stated", 80, 30, "ACG", {5, 29, 60}, 3, 30, "ACG", {5, 29, 29}},
        {"stated bases beyond the letters", 50, 50, "AC", {5, 20, 30}, 9, 50, "AC", {5, 20}},
        {"fewer peaks than letters", 50, 50, "ACGT", {5, 20}, 4, 50, "AC", {5, 20}},
        {"no samples", 0, 0, "AC", {5, 20}, 2, 0, "AC", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShownRead shown;
        fillProcessed(shown, handRead(c.samples, c.channelLength, c.letters, c.peaks, c.statedBases));
        EXPECT_EQ(shown.samples, c.wantSamples);
        for (const auto& channel : shown.channels) EXPECT_EQ(static_cast<int>(channel.size()), c.wantSamples);
        EXPECT_EQ(shown.bases, c.wantBases);
        EXPECT_EQ(shown.peaks, c.wantPeaks);
        // The order is built from the peaks that were kept, not from the longer list in the file.
        EXPECT_EQ(shown.peakOrder.size(), shown.peaks.size());
    }
}

TEST(ShownRead, QualitiesAreEmptyWithoutValuesAndOnePerBaseOtherwise) {
    Read r = handRead(50, 50, "ACGT", {5, 15, 25, 35}, 4);
    // Qualities that are all 0 count as no qualities. A single value above 0 is enough to keep the
    // whole list, zeros included, as the second part shows.
    r.quality = arrayOf<uint_1>({0, 0, 0, 0});
    ShownRead shown;
    fillProcessed(shown, r);
    EXPECT_TRUE(shown.qualities.empty());
    r.quality = arrayOf<uint_1>({0, 30, 0, 12});
    fillProcessed(shown, r);
    EXPECT_EQ(shown.qualities, (std::vector<int>{0, 30, 0, 12}));
}

// Peaks that do not rise (16-bit positions that wrapped, damaged files):
// the order lists every base by its peak, and a stretch of samples finds
// exactly the bases whose peaks lie in it.
TEST(ShownRead, PeakOrderFindsTheBasesOfAStretchWhateverTheOrderOfThePeaks) {
    // The seed is fixed, and the standard defines the generator's output, so every run sees the
    // same peaks.
    std::mt19937 random(7);
    std::vector<int> rising(300), wrapped(300), shuffled(300);
    for (int i = 0; i < 300; ++i) {
        rising[i] = i * 7;
        // Makes the peaks fall back again and again: base 4 lies at 2800, while base 5 has 3500
        // and wraps to 500.
        wrapped[i] = (i * 700) % 65536 % 3000;
        shuffled[i] = static_cast<int>(random() % 2000);
    }
    for (const auto* peaks : {&rising, &wrapped, &shuffled}) {
        // The result holds base numbers, sorted by the peak each base has.
        const std::vector<int> order = orderOfPeaks(*peaks);
        ASSERT_EQ(order.size(), peaks->size());
        std::vector<int> seen = order;
        std::sort(seen.begin(), seen.end());
        for (int i = 0; i < 300; ++i) ASSERT_EQ(seen[i], i) << "each base once";
        for (std::size_t k = 1; k < order.size(); ++k) {
            ASSERT_LE((*peaks)[order[k - 1]], (*peaks)[order[k]]);
            if ((*peaks)[order[k - 1]] == (*peaks)[order[k]]) {
                // Bases that share a peak stay in their own order, which leaves only one correct
                // result.
                ASSERT_LT(order[k - 1], order[k]);
            }
        }
        // Both ends belong to the stretch and may lie between samples: 150.5 to 151.5 can only
        // hold a peak at 151. The other stretches lie before all peaks, reach past the last one,
        // or run backwards and so must find nothing.
        for (const auto& [from, to] : {std::pair<double, double>{0, 100}, {150.5, 151.5}, {990, 1400},
                                       {-50, -1}, {1999, 5000}, {300, 299}}) {
            SCOPED_TRACE(std::to_string(from) + " .. " + std::to_string(to));
            // The pair marks positions in the order, with last one past the end. They are neither
            // base numbers nor samples.
            const auto [first, last] = peaksWithin(*peaks, order, from, to);
            std::vector<int> found(order.begin() + first, order.begin() + last);
            // The bases come out by peak, while the expected list is built by base number, so they
            // are sorted before comparing.
            std::sort(found.begin(), found.end());
            std::vector<int> expected;
            // Tests every peak directly, without using the order, so an error in the order cannot
            // hide in the expected list.
            for (int i = 0; i < 300; ++i)
                if ((*peaks)[i] >= from && (*peaks)[i] <= to) expected.push_back(i);
            EXPECT_EQ(found, expected);
        }
    }
}

}  // namespace
