// The pictures drawn without a window: the value index behind wide
// stretches, the curves where samples crowd into one pixel column, and the
// strip's letters kept apart when bases lie closer than a letter's width.
#include <cairo-svg.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "formats/shownRead.h"
#include "gui_support.h"
#include "test_views_fixture.h"
#include "views/curves.h"
#include "views/drawHelpers.h"
#include "views/stripPicture.h"
#include "views/tracePicture.h"

namespace {

TEST(MinMaxIndex, GivesTheLeastAndMostOfEveryStretch) {
    std::mt19937 random(11);
    for (const std::size_t n : {std::size_t(1), std::size_t(63), std::size_t(64), std::size_t(1000),
                                std::size_t(70000)}) {
        SCOPED_TRACE(n);
        ShownSamples values(n);
        for (auto& v : values) v = static_cast<std::uint16_t>(random() % 65536);
        lumtraviews::MinMaxIndex index;
        index.build(values);
        for (int trial = 0; trial < 300; ++trial) {
            std::size_t from = random() % n, to = random() % n;
            if (from > to) std::swap(from, to);
            if (trial % 3 == 0) to = std::min(n - 1, from + random() % 300);  // short stretches too
            int least = 0, most = 0;
            index.range(from, to, least, most);
            const auto [lo, hi] = std::minmax_element(values.begin() + from, values.begin() + to + 1);
            ASSERT_EQ(least, *lo) << from << ".." << to;
            ASSERT_EQ(most, *hi) << from << ".." << to;
        }
    }
}

// A raw read of 300 000 samples across 1260 pixels (about 240 samples a
// column): each column shows the full height of its samples, one sample's
// spike included, and a picture drawn in two halves equals one drawn whole.
TEST(CrowdedCurves, EveryColumnShowsItsLowestAndHighestSample) {
    const int samples = 300000, width = 1260, height = 200;
    auto read = std::make_shared<ShownRead>();
    std::mt19937 random(5);
    for (auto& channel : read->rawChannels) channel.assign(samples, 0);
    ShownSamples& a = read->rawChannels[1];
    for (int i = 0; i < samples; ++i) a[i] = static_cast<std::uint16_t>(100 + random() % 50);
    a[123457] = 1900;  // one sample's spike
    read->rawSamples = samples;
    read->rawMaxValue = 2000;
    read->hasRaw = true;

    lumtraviews::RawPicture picture;
    picture.setRead(read);
    picture.setHeight(height);
    const float fak = 190.0f / 2000.0f;
    picture.setFit(fak, height);
    const wxColour green(0, 200, 0);
    picture.setPens(wxPen(*wxWHITE), wxPen(green), wxPen(*wxWHITE), wxPen(*wxWHITE));
    picture.setZeroPen(wxPen(*wxWHITE));
    const double scale = static_cast<double>(width - 1) / (samples - 1);
    picture.setScale(scale);
    const wxImage whole = guitest::drawToImage(width, height, [&](wxDC& dc) {
        picture.draw(dc, wxRect(0, 0, width, height));
    });

    // Rows drawn in a column, as the picture places values: 5 pixels above
    // clientHeight - value * fak.
    const auto rowOf = [&](int value) {
        return lumtraviews::toPixel(height - static_cast<double>(static_cast<float>(value) * fak)) - 5;
    };
    int column = 0, checked = 0;
    for (int i = 0; i < samples; ++i) {
        const int first = i;
        column = lumtraviews::toPixel(i * scale);
        int least = a[i], most = a[i];
        while (i + 1 < samples && lumtraviews::toPixel((i + 1) * scale) == column) {
            ++i;
            least = std::min<int>(least, a[i]);
            most = std::max<int>(most, a[i]);
        }
        if (column % 7 != 0 && !(first <= 123457 && 123457 <= i)) continue;  // a sample of columns and the spike's
        const auto drawn = viewtest::columnsOf(whole.GetSubImage(wxRect(column, 0, 1, height)).Rotate90(),
                                               wxRect(0, 0, height, 1),
                                               [&](const wxColour& p) { return p == green; });
        // Rotated: the columns of the strip are the rows of the original
        // column, bottom first.
        ASSERT_GE(drawn.first, 0) << "column " << column;
        const int top = height - 1 - drawn.second, bottom = height - 1 - drawn.first;
        EXPECT_LE(top, rowOf(most)) << "column " << column;
        EXPECT_GE(bottom, rowOf(least)) << "column " << column;
        ++checked;
    }
    EXPECT_GT(checked, 150);
    const int spikeColumn = lumtraviews::toPixel(123457 * scale);
    EXPECT_TRUE(viewtest::anyPixel(whole, wxRect(spikeColumn, 0, 1, rowOf(1000)), green))
        << "the spike reaches above the value 1000";

    const wxImage halves = guitest::drawToImage(width, height, [&](wxDC& dc) {
        picture.draw(dc, wxRect(0, 0, 600, height));
        picture.draw(dc, wxRect(600, 0, width - 600, height));
    });
    EXPECT_TRUE(viewtest::sameImage(whole, halves));
}

// Where samples crowd, each column is drawn as a vertical stroke of the
// channel's pen from the lowest to the highest of its samples and the last
// sample of the column before (so a jump between columns stays joined),
// whatever the pen's width, in either direction. A column of low samples
// next to a column of high ones shows the jump.
TEST(CrowdedCurves, EachColumnIsTheStrokeOfItsSpanJoinedToTheColumnBefore) {
    const int samples = 6000, width = 600, height = 200;
    const double scale = static_cast<double>(width - 1) / (samples - 1);
    // Low samples up to column 220, high ones from its first sample on.
    int jumpSample = 0;
    while (lumtraviews::toPixel(jumpSample * scale) < 220) ++jumpSample;
    const float fak = 180.0f / 2000.0f;
    const wxColour red(220, 0, 0);
    const auto rowOf = [&](int value) {
        return lumtraviews::toPixel(height - static_cast<double>(static_cast<float>(value) * fak)) - 5;
    };
    for (const int penWidth : {1, 2, 3}) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "pen " << penWidth << (reversed ? ", reversed" : ""));
            // Sample i in the direction shown is t[shown(i)].
            const auto shown = [&](int i) { return reversed ? samples - 1 - i : i; };
            auto read = std::make_shared<ShownRead>();
            std::mt19937 random(8);
            for (auto& channel : read->rawChannels) channel.assign(samples, 0);
            ShownSamples& t = read->rawChannels[2];
            for (int i = 0; i < samples; ++i) t[shown(i)] = static_cast<std::uint16_t>(300 + random() % 400);
            for (int i = jumpSample - 200; i < jumpSample; ++i) t[shown(i)] = 50;
            for (int i = jumpSample; i < jumpSample + 200; ++i) t[shown(i)] = 1900;
            read->rawSamples = samples;
            read->rawMaxValue = 2000;
            read->hasRaw = true;

            lumtraviews::RawPicture picture;
            picture.setRead(read);
            picture.setHeight(height);
            picture.setFit(fak, height);
            picture.setReversed(reversed);
            // Only T's curve shows (in T's pen, or in A's on the reverse
            // strand); the others and the zero line are drawn in the
            // background colour.
            const wxPen none(*wxWHITE, penWidth), pen(red, penWidth);
            picture.setPens(none, reversed ? pen : none, reversed ? none : pen, none);
            picture.setZeroPen(wxPen(*wxWHITE));
            picture.setScale(scale);
            const wxImage drawn = guitest::drawToImage(width, height, [&](wxDC& dc) {
                picture.draw(dc, wxRect(0, 0, width, height));
            });
            const auto valueAt = [&](int i) { return t[shown(i)]; };
            const wxImage expected = guitest::drawToImage(width, height, [&](wxDC& dc) {
                lumtraviews::switchOffAntialiasing(dc);
                dc.SetPen(pen);
                for (int i = 0; i < samples;) {
                    const int column = lumtraviews::toPixel(i * scale);
                    int least = valueAt(i), most = valueAt(i);
                    if (i > 0) {
                        least = std::min<int>(least, valueAt(i - 1));
                        most = std::max<int>(most, valueAt(i - 1));
                    }
                    for (; i < samples && lumtraviews::toPixel(i * scale) == column; ++i) {
                        least = std::min<int>(least, valueAt(i));
                        most = std::max<int>(most, valueAt(i));
                    }
                    dc.DrawLine(column, rowOf(most), column, rowOf(least));
                }
            });
            EXPECT_TRUE(viewtest::sameImage(drawn, expected));
            // Column 220 holds only high samples; it reaches down to the low
            // last sample of column 219.
            for (const int value : {1900, 1000, 50})
                EXPECT_TRUE(viewtest::anyPixel(drawn, wxRect(220, rowOf(value), 1, 1), red)) << value;
        }
    }
}

// A vector drawing (SVG) of crowded curves keeps them as stroked lines in
// the pen's colour and width, which stay a curve when the drawing is
// enlarged; on pixels the same curve is filled boxes.
TEST(CrowdedCurves, AVectorDrawingStrokesThemAsLines) {
    const int samples = 20000, width = 400, height = 100;
    auto read = std::make_shared<ShownRead>();
    for (auto& channel : read->rawChannels) channel.assign(samples, 0);
    for (int i = 0; i < samples; ++i) read->rawChannels[1][i] = static_cast<std::uint16_t>(i % 12 == 6 ? 900 : 50);
    read->rawSamples = samples;
    read->rawMaxValue = 1000;
    read->hasRaw = true;
    lumtraviews::RawPicture picture;
    picture.setRead(read);
    picture.setHeight(height);
    picture.setFit(0.09f, height);
    picture.setScale(static_cast<double>(width - 1) / (samples - 1));
    const wxPen clear(*wxWHITE, 3);
    picture.setPens(clear, wxPen(wxColour(0, 0, 255), 3), clear, clear);
    const auto drawOn = [&](cairo_surface_t* surface) {
        cairo_t* cr = cairo_create(surface);
        {
            wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
            picture.draw(dc, wxRect(0, 0, width, height));
        }
        cairo_destroy(cr);
        cairo_surface_finish(surface);
    };
    std::string svg;
    cairo_surface_t* vector = cairo_svg_surface_create_for_stream(
        [](void* out, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &svg, width, height);
    drawOn(vector);
    cairo_surface_destroy(vector);
    EXPECT_NE(svg.find("stroke-width:3;stroke-linecap:round;stroke-linejoin:round;stroke:rgb(0%,0%,100%)"),
              std::string::npos);
    EXPECT_EQ(svg.find("fill:rgb(0%,0%,100%)"), std::string::npos);

    // On an image surface the blue columns fill the peaks' height.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    drawOn(image);
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    int blue = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = pixels + y * stride + 4 * x;  // B, G, R, unused
            if (p[0] == 255 && p[1] == 0 && p[2] == 0) ++blue;
        }
    cairo_surface_destroy(image);
    EXPECT_GT(blue, width * 70) << "every column about 77 pixels high";
}

// Bases 6 pixels apart (12 samples at x0.5) with letters some 9 pixels
// wide: every second base is lettered, so letters never touch; at x1 (12
// pixels apart) every base is.
TEST(StripLetters, CloserThanTheirWidthEverySecondBaseIsLettered) {
    auto read = std::make_shared<ShownRead>();
    read->samples = 2400;
    for (int k = 0; k < 190; ++k) {
        read->peaks.push_back(10 + 12 * k);
        read->bases += "GATC"[k % 4];
    }
    read->peakOrder = orderOfPeaks(read->peaks);
    lumtraviews::StripPicture strip(lumtraviews::StripPicture::Role::Bases);
    strip.setRead(read, false);
    strip.setShown(true, false);
    strip.setColours(*wxBLACK, wxColour(0, 200, 0), *wxRED, *wxBLUE, *wxLIGHT_GREY);
    const auto letters = [&](double scale, int level) {
        strip.setScale(scale, level);
        return guitest::drawToImage(1200, 40, [&](wxDC& dc) { strip.draw(dc, wxRect(0, 0, 1200, 39)); });
    };
    const wxRect row(0, 20, 1200, 18);
    const wxImage half = letters(0.5, 1);
    // Bases 2, 4, 6, ... (A and C) are lettered; 1, 3, 5, ... (G and T) not.
    EXPECT_TRUE(viewtest::anyPixel(half, row, wxColour(0, 200, 0)));
    EXPECT_TRUE(viewtest::anyPixel(half, row, *wxBLUE));
    EXPECT_FALSE(viewtest::anyPixel(half, row, *wxRED));
    EXPECT_FALSE(viewtest::anyPixel(half, row, *wxBLACK));
    // Neighbouring letters leave a gap of background between them.
    const auto ink = [&](const wxImage& img, int x) {
        for (int y = 20; y < 38; ++y)
            if (guitest::pixel(img, x, y) != *wxWHITE) return true;
        return false;
    };
    int runs = 0;
    for (int x = 1; x < 1199; ++x)
        if (ink(half, x) && !ink(half, x - 1)) ++runs;
    EXPECT_GE(runs, 90) << "every second of 190 bases, each a letter of its own";

    const wxImage full = letters(1.0, 2);
    for (const wxColour& colour : {*wxBLACK, wxColour(0, 200, 0), *wxRED, *wxBLUE})
        EXPECT_TRUE(viewtest::anyPixel(full, row, colour));
}

}  // namespace

namespace {

// The raw picture draws a fifth dye (the size standard) in its own colour
// where the record holds one, and none where it holds none.
TEST(RawPicture, DrawsTheSizeStandardWhereTheRecordHasOne) {
    auto read = std::make_shared<ShownRead>();
    const int samples = 600;
    for (auto& channel : read->rawChannels) channel.assign(samples, 10);
    read->rawSizeStandard.assign(samples, 10);
    for (int i = 290; i < 310; ++i) read->rawSizeStandard[i] = 900;
    read->rawSamples = samples;
    read->rawMaxValue = 1000;
    read->hasRaw = true;
    const wxColour orange(255, 140, 0);
    const auto drawn = [&](const std::shared_ptr<ShownRead>& r) {
        lumtraviews::RawPicture picture;
        picture.setRead(r);
        picture.setHeight(200);
        picture.setFit(0.19f, 200);
        picture.setScale(1.0);
        picture.setSizeStandardPen(wxPen(orange));
        return guitest::drawToImage(samples, 200, [&](wxDC& dc) { picture.draw(dc, wxRect(0, 0, samples, 200)); });
    };
    const wxImage with = drawn(read);
    EXPECT_TRUE(viewtest::anyPixel(with, wxRect(290, 0, 20, 100), orange)) << "the size standard's peak";
    auto without = std::make_shared<ShownRead>(*read);
    without->rawSizeStandard.clear();
    EXPECT_FALSE(viewtest::anyPixel(drawn(without), wxRect(0, 0, samples, 200), orange));
}

}  // namespace
