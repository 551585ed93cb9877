// The read analysis in the views: the shading outside the clear range over
// the curves and the strip, and the second letter row of mixed bases.
#include <algorithm>
#include "test_views_fixture.h"

#include "analysis/readAnalysis.h"

using viewtest::SyntheticRead;

namespace {

// Ten bases, one every 40 samples from sample 20: at level 2 in a view 1260
// pixels wide one pixel per sample, so base k (0-based) sits at x = 20 + 40 k.
class Analysis : public viewtest::TracesFixture {
protected:
    SyntheticRead read{440, "ACGTACGTAC", 20, 40};

    void SetUp() override {
        TracesFixture::SetUp();
        load(read);
        guitest::settle();
    }

    // Bases 3 to 8 clear: samples (60 + 100) / 2 = 80 to (300 + 340) / 2 = 320.
    analysis::ClearSamples span(analysis::ClearRange range = {3, 8}) const {
        return analysis::clearSamples(read.peaks, range, read.samples);
    }

    static bool isWhite(const wxColour& p) { return p == *wxWHITE; }
    // Some pixel of `box` mostly of channel `k` (0 red, 1 green, 2 blue):
    // a letter in that colour, its edges smoothed or not.
    static bool anyOfHue(const wxImage& img, const wxRect& box, int k) {
        return viewtest::columnsOf(img, box, [k](const wxColour& p) {
                   const int c[3] = {p.Red(), p.Green(), p.Blue()};
                   return c[k] > 120 && c[k] > c[(k + 1) % 3] + 80 && c[k] > c[(k + 2) % 3] + 80;
               }).first >= 0;
    }
    // The shade over white: a mid grey, neither white nor dark.
    static bool isShadedWhite(const wxColour& p) {
        return p.Red() == p.Green() && p.Green() == p.Blue() && p.Red() > 150 && p.Red() < 240;
    }
};

TEST_F(Analysis, ClearSamplesLieHalfwayToTheNeighbouringPeaks) {
    const analysis::ClearSamples middle = span();
    EXPECT_TRUE(middle.any);
    EXPECT_DOUBLE_EQ(middle.from, 80.0);
    EXPECT_DOUBLE_EQ(middle.to, 320.0);
    // A range that reaches an end reaches the samples' end.
    const analysis::ClearSamples whole = span({1, 10});
    EXPECT_DOUBLE_EQ(whole.from, -0.5);
    EXPECT_DOUBLE_EQ(whole.to, 439.5);
    EXPECT_FALSE(span({0, 0}).any);
}

// Shaded columns are those outside [80, 320]: 79 and 321 are, 80 and 320
// are not. The top rows of the view hold no curve (the peaks reach 1000 of
// a fitted height), so they show the background.
TEST_F(Analysis, ShadingCoversTheCurvesOutsideTheClearRangeOnlyWhenOn) {
    const int y = 2;
    wxImage img = viewPicture();
    for (int x : {10, 79, 80, 200, 320, 321, 430}) EXPECT_TRUE(isWhite(guitest::pixel(img, x, y))) << x;

    view->setClearShading(true, span());
    img = viewPicture();
    for (int x : {0, 10, 79, 321, 400, 439}) EXPECT_TRUE(isShadedWhite(guitest::pixel(img, x, y))) << x;
    for (int x : {80, 81, 200, 319, 320}) EXPECT_TRUE(isWhite(guitest::pixel(img, x, y))) << x;
    // The shade lies over the curves: the first base's peak (A, green) is
    // still there, blended with the grey.
    bool greenish = false;
    for (int yy = 0; yy < img.GetHeight(); ++yy) {
        const wxColour p = guitest::pixel(img, 20, yy);
        if (p.Green() > p.Red() + 40 && p.Green() > p.Blue() + 40) greenish = true;
    }
    EXPECT_TRUE(greenish);

    // Reversed, the clear stretch is mirrored: 439 - 320 = 119 to 359.
    view->reverseComplement();
    img = viewPicture();
    for (int x : {100, 118, 360, 380}) EXPECT_TRUE(isShadedWhite(guitest::pixel(img, x, y))) << x;
    for (int x : {119, 200, 359}) EXPECT_TRUE(isWhite(guitest::pixel(img, x, y))) << x;
    view->reverseComplement();

    // An empty clear range shades everything; off again, nothing.
    view->setClearShading(true, span({0, 0}));
    img = viewPicture();
    for (int x : {10, 200, 430}) EXPECT_TRUE(isShadedWhite(guitest::pixel(img, x, y))) << x;
    view->setClearShading(false, span());
    img = viewPicture();
    for (int x : {10, 200, 430}) EXPECT_TRUE(isWhite(guitest::pixel(img, x, y))) << x;
}

TEST_F(Analysis, ShadingReadsOnADarkBackgroundToo) {
    view->SetBackgroundColour(*wxBLACK);
    view->setClearShading(true, span());
    const wxImage img = viewPicture();
    const wxColour shaded = guitest::pixel(img, 40, 2);
    const wxColour clear = guitest::pixel(img, 200, 2);
    EXPECT_EQ(clear, *wxBLACK);
    // Lighter than black, still dark: black letters' colours stay apart.
    EXPECT_GT(shaded.Red(), 20);
    EXPECT_LT(shaded.Red(), 100);
    EXPECT_EQ(shaded.Red(), shaded.Blue());
}

TEST_F(Analysis, StripIsShadedInTheSameColumns) {
    strip->setClearShading(true, span());
    const wxImage img = stripPicture();
    // Row 2: above the letters (numbers only every tenth base).
    for (int x : {10, 79, 321, 430}) EXPECT_TRUE(isShadedWhite(guitest::pixel(img, x, 2))) << x;
    for (int x : {80, 200, 320}) EXPECT_TRUE(isWhite(guitest::pixel(img, x, 2))) << x;
    strip->setClearShading(false, span());
    EXPECT_TRUE(isWhite(guitest::pixel(stripPicture(), 10, 2)));
}

// The secondary letters: base 2 (C) has G under it, base 5 (A) has T;
// shown, they stand in a row of their own under the letters, in their
// colours (G black, T red), the strip growing by the row.
TEST_F(Analysis, SecondLetterRowShowsTheSecondaryBasesInTheirColours) {
    std::vector<char> secondaries(10, 0);
    secondaries[1] = 'G';
    secondaries[4] = 'T';
    strip->setMixedLetters(secondaries);
    const int height = strip->GetSize().y;
    const wxRect row2(60 - 8, 40, 16, ownBasesWindow::mixedBand);
    const wxRect row5(180 - 8, 40, 16, ownBasesWindow::mixedBand);
    const wxRect row1(20 - 8, 40, 16, ownBasesWindow::mixedBand);

    // Off: the strip keeps its height and draws nothing below its line.
    EXPECT_FALSE(viewtest::anyDark(stripPicture(), wxRect(0, 41, 440, 20)));

    strip->showMixed(true);
    guitest::settle();
    EXPECT_EQ(strip->GetSize().y, height + ownBasesWindow::mixedBand);
    wxImage img = stripPicture();
    EXPECT_TRUE(viewtest::anyDark(img, row2));
    EXPECT_FALSE(viewtest::anyDark(img, row1));
    EXPECT_TRUE(anyOfHue(img, row5, 0));
    EXPECT_FALSE(anyOfHue(img, row2, 0));
    // Smaller than the called letters: the row's letters are lower.
    const auto rowsOf = [&](const wxRect& box) {
        int top = -1, bottom = -1;
        for (int yy = box.y; yy < box.y + box.height; ++yy)
            for (int xx = box.x; xx < box.x + box.width; ++xx)
                if (viewtest::isDark(guitest::pixel(img, xx, yy))) {
                    if (top < 0) top = yy;
                    bottom = yy;
                }
        return bottom - top;
    };
    EXPECT_LT(rowsOf(row2), rowsOf(wxRect(60 - 8, 20, 16, 19)));

    // The complementary strand: base 2 shows at 439 - 60 = 379 as C (blue),
    // base 5 at 259 as A (green).
    view->reverseComplement();
    img = stripPicture();
    EXPECT_TRUE(anyOfHue(img, wxRect(379 - 8, 40, 16, 14), 2));
    EXPECT_TRUE(anyOfHue(img, wxRect(259 - 8, 40, 16, 14), 1));
    EXPECT_FALSE(viewtest::anyDark(img, wxRect(60 - 8, 40, 16, 14)));
    view->reverseComplement();

    // With the quality bars the letters stay above them.
    strip->setQualities(std::vector<int>(10, 60));
    strip->showQuality(true);
    guitest::settle();
    EXPECT_EQ(strip->GetSize().y,
              height + ownBasesWindow::mixedBand + ownBasesWindow::qualityBand);
    img = stripPicture();
    EXPECT_TRUE(anyOfHue(img, row5, 0));
    // Bar of base 1 (value 60, 20 pixels) ends on the band's bottom row.
    const int bandBottom = 40 + ownBasesWindow::mixedBand + ownBasesWindow::qualityBand - 2;
    EXPECT_EQ(guitest::pixel(img, 20, bandBottom), wxColour(110, 110, 110));
    EXPECT_EQ(guitest::pixel(img, 20, bandBottom - 19), wxColour(110, 110, 110));

    strip->showMixed(false);
    guitest::settle();
    EXPECT_EQ(strip->GetSize().y, height + ownBasesWindow::qualityBand);
}

// Where bases crowd only every n-th base is lettered; the secondary
// letters stand under those bases only, so they stay apart as well.
TEST_F(Analysis, SecondLetterRowThinsOutWithTheLetters) {
    SyntheticRead crowded{1200, std::string(200, 'T'), 6, 6};
    load(crowded);
    view->scaleTrace(1, 4);  // x0.5: 3 pixels per base
    guitest::settle();
    strip->setMixedLetters(std::vector<char>(200, 'G'));
    strip->showMixed(true);
    guitest::settle();
    const wxImage img = stripPicture();
    // The middle columns of the runs of columns holding a drawn pixel in a
    // band of rows, for the letters that stand whole inside the picture (a
    // letter cut by an edge may show in one row and not in the other).
    auto centres = [&](int top, int height) {
        std::vector<int> found;
        int start = -1;
        for (int x = 0; x <= img.GetWidth(); ++x) {
            bool any = false;
            for (int y = top; x < img.GetWidth() && y < top + height && !any; ++y)
                any = !isWhite(guitest::pixel(img, x, y));
            if (any && start < 0) start = x;
            if (!any && start >= 0) {
                const int centre = (start + x - 1) / 2;
                if (centre >= 10 && centre < img.GetWidth() - 10) found.push_back(centre);
                start = -1;
            }
        }
        return found;
    };
    const std::vector<int> letters = centres(21, 17);
    const std::vector<int> secondaries = centres(41, ownBasesWindow::mixedBand - 1);
    const auto before = [](const std::vector<int>& xs, int limit) {
        return std::count_if(xs.begin(), xs.end(), [&](int x) { return x < limit; });
    };
    EXPECT_GT(before(letters, 550), 20);
    EXPECT_LT(before(letters, 550), 150);  // not one per base: thinned
    // Each secondary letter stands under a called one, and no called one
    // lacks its secondary.
    ASSERT_EQ(secondaries.size(), letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i) EXPECT_NEAR(secondaries[i], letters[i], 2) << i;
}

}  // namespace
