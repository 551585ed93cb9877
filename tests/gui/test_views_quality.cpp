// Quality bars in the base-call strip: their height, their colour on light
// and dark backgrounds, and their order after the reverse complement.
#include "test_views_fixture.h"

using viewtest::SyntheticRead;

namespace {

// Ten bases, one every 40 samples from sample 20: at level 2 in a view 1260
// pixels wide one pixel per sample, so base k sits at x = 20 + 40 k.
const std::vector<int> kValues = {0, 10, 20, 30, 40, 50, 60, 70, 93, 5};

class QualityBars : public viewtest::TracesFixture {
protected:
    SyntheticRead read{440, "ACGTACGTAC", 20, 40};

    void SetUp() override {
        TracesFixture::SetUp();
        load(read);
        strip->setQualities(kValues);
        strip->showQuality(true);
        guitest::settle();
    }

    static bool isGrey(const wxColour& p, int level) {
        return p.Red() == level && p.Green() == level && p.Blue() == level;
    }
    // Height of the bar in column x: the bar's grey pixels of the band.
    static int barHeight(const wxImage& img, int x, int grey = 110) {
        int h = 0;
        for (int y = 40; y < 40 + ownBasesWindow::qualityBand; ++y) h += isGrey(guitest::pixel(img, x, y), grey);
        return h;
    }
};

TEST_F(QualityBars, EachBarIsAsHighAsItsValueUpTo60) {
    ASSERT_DOUBLE_EQ(view->scalaTest, 1.0);
    EXPECT_EQ(strip->GetSize().y, 40 + ownBasesWindow::qualityBand);
    const wxImage img = stripPicture();
    // 20 pixels for the values 0..60: 1 pixel per 3.
    const int expected[] = {0, 3, 6, 10, 13, 16, 20, 20, 20, 1};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(barHeight(img, 20 + 40 * k), expected[k]) << "base " << k + 1;
    // Bars stand on the band's bottom row and are 8 pixels wide at most.
    EXPECT_TRUE(isGrey(guitest::pixel(img, 20 + 40 * 6, 62), 110));
    EXPECT_FALSE(isGrey(guitest::pixel(img, 20 + 40 * 6, 63), 110));
    EXPECT_EQ(barHeight(img, 20 + 40 * 6 + 10), 0);
    // The faint line at 20 runs between the bars, lighter than they are.
    const wxColour line = guitest::pixel(img, 40, 62 - 6);
    EXPECT_EQ(line, wxColour(182, 182, 182));
    EXPECT_EQ(barHeight(img, 40), 0);
    // The letters above are still there.
    EXPECT_GE(viewtest::columnsOf(img, wxRect(0, 20, 40, 18), viewtest::isDark).first, 0);
}

TEST_F(QualityBars, AfterTheReverseComplementTheFirstBarIsTheLastBase) {
    view->reverseComplement();
    const wxImage img = stripPicture();
    // Reversed, base 1 (the last base's complement) sits at 439 - 380 = 59.
    EXPECT_EQ(barHeight(img, 59), 1);          // the last base's value 5
    EXPECT_EQ(barHeight(img, 59 + 40 * 9), 0);  // the first base's value 0
    EXPECT_EQ(barHeight(img, 59 + 40 * 3), 20); // the value 70, drawn as 60
    view->reverseComplement();
    EXPECT_EQ(barHeight(stripPicture(), 20 + 40 * 9), 1);
}

TEST_F(QualityBars, BarsFollowTheZoomLevelAndTheSelectionZoom) {
    // Base 5 (value 40, 13 pixels) at sample 180.
    const struct {
        int level;
        int x;
    } levels[] = {{3, 360}, {1, 90}, {2, 180}};
    for (const auto& l : levels) {
        view->scaleTrace(l.level, 4);
        guitest::settle();
        EXPECT_EQ(barHeight(stripPicture(), l.x), 13) << "level " << l.level;
    }
    // A selection from sample 100 to 420 fills the view: 1260 / 320 pixels
    // per sample, the strip scrolled with it.
    drag(100, 420);
    guitest::settle();
    const double scala = view->scalaFromPreviousSelection;
    ASSERT_GT(scala, 3.0);
    const int x = static_cast<int>(180 * scala) - strip->traceX;
    EXPECT_EQ(barHeight(stripPicture(), x), 13);
}

TEST_F(QualityBars, HiddenOrWithoutValuesTheStripIsAsBefore) {
    const wxImage shown = stripPicture();
    strip->showQuality(false);
    guitest::settle();
    EXPECT_EQ(strip->GetSize().y, 40);
    const wxImage hidden = stripPicture();
    EXPECT_EQ(hidden.GetHeight(), 40);
    for (int x = 0; x < hidden.GetWidth(); ++x)
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(guitest::pixel(hidden, x, y), guitest::pixel(shown, x, y)) << x << "," << y;

    // A read with no values: nothing to show.
    strip->setQualities(std::vector<int>(10, 0));
    EXPECT_FALSE(strip->hasQualities());
    strip->setQualities(kValues);
    EXPECT_TRUE(strip->hasQualities());
    // A new read drops the values of the one before.
    load(read);
    EXPECT_FALSE(strip->hasQualities());
}

TEST_F(QualityBars, OnADarkBackgroundTheBarsAreLighter) {
    strip->SetBackgroundColour(*wxBLACK);
    const wxImage img = stripPicture();
    EXPECT_EQ(barHeight(img, 20 + 40 * 6, 175), 20);
    EXPECT_EQ(barHeight(img, 20 + 40 * 6, 110), 0);
}

}  // namespace
