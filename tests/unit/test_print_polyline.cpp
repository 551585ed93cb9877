// The printout's curves thinned before drawing: the points kept against
// measuring every left-out point on every step, and what the thinned curve
// keeps on paper.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "print/printPagePolyline.h"

namespace {

struct Pt {
    int x = 0, y = 0;
    bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
};

// The thinning by its definition: the run from the last point kept grows
// while the line to the next point passes within the tolerance of every
// point of the run, measured each time.
std::vector<Pt> thinnedByDefinition(const std::vector<Pt>& in) {
    if (in.size() <= 2) return in;
    std::vector<Pt> out{in[0]};
    std::size_t anchor = 0;
    for (std::size_t i = 2; i < in.size(); ++i) {
        const long long before = in[i - 1].y - in[i - 2].y, after = in[i].y - in[i - 1].y;
        bool covers = i - anchor <= kPrintThinningRun && !((before < 0 && after > 0) || (before > 0 && after < 0));
        for (std::size_t k = anchor + 1; covers && k < i; ++k)
            covers = withinPrintThinning(in[anchor], in[i], in[k]);
        if (!covers) {
            anchor = i - 1;
            out.push_back(in[anchor]);
        }
    }
    out.push_back(in.back());
    return out;
}

// A small deterministic generator, so that a failure repeats.
struct Lcg {
    std::uint64_t state;
    int below(int n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
    }
};

// Curves shaped as the printout draws them: x never decreasing (samples
// `closest` to 6 units apart; several on one unit when a long read is
// shrunk), peaks, flat stretches, steps straight up and down.
std::vector<Pt> curve(std::uint64_t seed, int points, int closest) {
    Lcg random{seed};
    std::vector<Pt> out;
    int x = 0;
    double phase = 0;
    for (int i = 0; i < points; ++i) {
        x += closest + random.below(7 - closest);
        phase += 0.05 + random.below(40) / 100.0;
        int y = static_cast<int>(400 + 300 * std::sin(phase) * std::sin(phase / 7));
        switch (random.below(6)) {
            case 0: y = out.empty() ? y : out.back().y; break;                  // flat
            case 1: y += random.below(5) - 2; break;                            // jitter of a unit or two
            case 2: if (random.below(8) == 0) y += 200 * (random.below(3) - 1); break;  // a step
            default: break;
        }
        out.push_back({x, y});
    }
    return out;
}

std::string shown(const std::vector<Pt>& points) {
    std::string text;
    for (const Pt& p : points) text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return text;
}

TEST(PrintPolyline, KeepsThePointsThatMeasuringEveryPointKeeps) {
    struct Case {
        const char* what;
        std::vector<Pt> in;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one point", {{3, 4}}},
        {"two points", {{0, 0}, {10, 10}}},
        {"a straight line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"a point exactly at the tolerance is left out", {{0, 0}, {5, 2}, {10, 0}, {20, 0}}},
        {"a point just past it is kept", {{0, 0}, {5, 3}, {10, 0}, {20, 0}}},
        {"points on one spot", {{7, 7}, {7, 7}, {7, 7}, {7, 8}, {7, 7}, {9, 7}}},
        {"straight up, then on", {{0, 0}, {0, 5}, {0, 10}, {0, 20}, {1, 20}, {8, 21}}},
        {"a sharp peak", {{0, 0}, {5, 1}, {10, 100}, {15, 1}, {20, 0}}},
        {"a shallow valley", {{0, 10}, {4, 9}, {8, 8}, {12, 9}, {16, 10}}},
        {"a long flat run", std::vector<Pt>(100, Pt{50, 50})},
        {"coordinates far from the origin", {{1000000, 5}, {1000004, 6}, {1000008, 7}, {1000012, 4}}},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(thinnedByDefinition(c.in)), [&] {
        std::vector<Pt> out;
        thinPrintPolyline(c.in, out);
        return shown(out);
    }()) << c.what;

    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        const std::vector<Pt> in = curve(seed, 400, 0);
        std::vector<Pt> out;
        thinPrintPolyline(in, out);
        ASSERT_EQ(shown(thinnedByDefinition(in)), shown(out)) << "curve " << seed;
    }
}

TEST(PrintPolyline, TheThinnedCurvePassesCloseToEveryPointAndKeepsTheTips) {
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        const std::vector<Pt> in = curve(seed, 600, 1);
        std::vector<Pt> out;
        thinPrintPolyline(in, out);
        ASSERT_GE(out.size(), 2u);
        EXPECT_LT(out.size(), in.size()) << "curve " << seed << " lost no point";
        EXPECT_TRUE(out.front() == in.front() && out.back() == in.back()) << "curve " << seed;
        // Walk the input (its points all differ: x grows): each left-out
        // point lies within the tolerance of the line between the kept
        // points around it; every peak and valley is kept.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (kept < out.size() && in[i] == out[kept]) {
                ++kept;
                continue;
            }
            ASSERT_GT(kept, 0u);
            ASSERT_LT(kept, out.size());
            EXPECT_TRUE(withinPrintThinning(out[kept - 1], out[kept], in[i]))
                << "curve " << seed << " point " << i << " is far from the line drawn past it";
            const bool tip = i > 0 && i + 1 < in.size() &&
                             ((in[i].y - in[i - 1].y < 0 && in[i + 1].y - in[i].y > 0) ||
                              (in[i].y - in[i - 1].y > 0 && in[i + 1].y - in[i].y < 0));
            EXPECT_FALSE(tip) << "curve " << seed << " lost the tip at point " << i;
        }
        EXPECT_EQ(kept, out.size()) << "curve " << seed;
    }
}

}  // namespace
