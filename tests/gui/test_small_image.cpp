// Pictures scaled down by --height, drawn straight at their size on the
// raster DC, against the same pictures drawn at full size and shrunk by the
// mean of each area, for real sequencer files.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/mstream.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "formats/read.h"
#include "formats/shownRead.h"
#include "frame_test_support.h"
#include "print/rasterDC.h"
#include "print/viewExport.h"

namespace {

struct Rgb {
    int width = 0, height = 0;
    std::vector<int> values;  // red, green, blue of each pixel
    int at(int x, int y, int c) const { return values[(static_cast<std::size_t>(y) * width + x) * 3 + c]; }
    int luma(int x, int y) const { return (at(x, y, 0) * 299 + at(x, y, 1) * 587 + at(x, y, 2) * 114) / 1000; }
};

Rgb decoded(const std::string& png) {
    Rgb rgb;
    wxMemoryInputStream in(png.data(), png.size());
    wxImage image;
    if (!image.LoadFile(in, wxBITMAP_TYPE_PNG)) return rgb;
    rgb.width = image.GetWidth();
    rgb.height = image.GetHeight();
    const unsigned char* data = image.GetData();
    rgb.values.assign(data, data + static_cast<std::size_t>(rgb.width) * rgb.height * 3);
    return rgb;
}

// `picture` moved `dx` pixels right, the columns it leaves white.
Rgb shifted(const Rgb& picture, int dx) {
    Rgb moved = picture;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 3; ++c)
                moved.values[(static_cast<std::size_t>(y) * picture.width + x) * 3 + c] =
                    x - dx >= 0 && x - dx < picture.width ? picture.at(x - dx, y, c) : 255;
    return moved;
}

// How far a small picture is from the shrunk full-size one.
struct Likeness {
    double meanDifference = 0;  // per channel, 0 .. 255
    double inkDifference = 0;   // the same over the pixels not white in either
    // The ink (255 - luma) of the strip's letters and numbers that both
    // pictures have at the same pixels, over the ink of the one with more:
    // 1 when they agree pixel for pixel, low when letters moved or vanished.
    double lettersInPlace = 0;
};

Likeness likeness(const Rgb& drawn, const Rgb& shrunk, int stripRows) {
    Likeness l;
    if (drawn.values.size() != shrunk.values.size() || drawn.values.empty()) return l;
    double sum = 0;
    for (std::size_t i = 0; i < drawn.values.size(); ++i) sum += std::abs(drawn.values[i] - shrunk.values[i]);
    l.meanDifference = sum / static_cast<double>(drawn.values.size());
    double inkSum = 0;
    std::size_t inked = 0;
    for (std::size_t i = 0; i + 2 < drawn.values.size(); i += 3) {
        bool white = true;
        for (int c = 0; c < 3; ++c) white = white && drawn.values[i + c] == 255 && shrunk.values[i + c] == 255;
        if (white) continue;
        ++inked;
        for (int c = 0; c < 3; ++c) inkSum += std::abs(drawn.values[i + c] - shrunk.values[i + c]);
    }
    l.inkDifference = inked ? inkSum / (3.0 * static_cast<double>(inked)) : 0;
    double common = 0, inkA = 0, inkB = 0;
    for (int y = 0; y < stripRows; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            const int a = 255 - drawn.luma(x, y), b = 255 - shrunk.luma(x, y);
            common += std::min(a, b);
            inkA += a;
            inkB += b;
        }
    l.lettersInPlace = common / std::max(1.0, std::max(inkA, inkB));
    return l;
}

// Pixels whose colour leans clearly to red, to green and to blue.
std::vector<int> leanings(const Rgb& p) {
    std::vector<int> counts(3, 0);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c)
                if (p.at(x, y, c) > p.at(x, y, (c + 1) % 3) + 40 && p.at(x, y, c) > p.at(x, y, (c + 2) % 3) + 40)
                    ++counts[static_cast<std::size_t>(c)];
    return counts;
}

// Whether each colour's count of `a` is within a quarter of `b`'s (and a few).
bool sameLeanings(const Rgb& a, const Rgb& b) {
    const std::vector<int> x = leanings(a), y = leanings(b);
    for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(x[c] - y[c]) > y[c] / 4 + 20) return false;
    return true;
}

// Bounds from what the real traces below give (mean difference 1.1 to 5.3,
// on ink 4.9 to 15.2, letters in place 0.81 to 0.86), with some margin;
// the same picture moved by one pixel is off by more than twice as much.
constexpr double kMeanBound = 8.0, kInkBound = 20.0, kLettersBound = 0.75;

struct Drawn {
    std::string bytes;
    Rgb rgb;
};

Drawn draw(const ShownRead& shown, ImageRequest request) {
    Drawn d;
    std::string error;
    bool usage = false;
    EXPECT_TRUE(drawTraceImage(shown, request, d.bytes, error, usage)) << error;
    d.rgb = decoded(d.bytes);
    return d;
}

bool loaded(const char* name, ShownRead& shown) {
    const wxString path = frametest::realTrace(name);
    if (path.empty()) return false;
    class read container;
    if (container.transformFile(path.utf8_str()) == 0) return false;
    shown = shownReadOf(container);
    return true;
}

}  // namespace

// The report's pictures (100 bases at x0.5, 120 pixels high) and a few other
// sizes and zooms, each both ways: close on the whole and letter for letter.
// The same measure puts the right picture moved two pixels aside, a blank
// picture and one with the colours swapped far outside the bounds.
TEST(SmallImage, LooksLikeTheFullPictureShrunk) {
    struct Case {
        const char* file;
        long from;
        int zoom, height;
    } const cases[] = {
        {"3730.ab1", 100, 1, 120}, {"310.ab1", 40, 1, 120}, {"3100.ab1", 200, 1, 120},
        {"A6_1-DB3.ab1", 30, 1, 120}, {"3730.ab1", 300, 2, 60},  {"3730.ab1", 500, 3, 200},
    };
    int tried = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " from " + std::to_string(c.from) + " zoom " + std::to_string(c.zoom) +
                     " height " + std::to_string(c.height));
        ShownRead shown;
        if (!loaded(c.file, shown)) continue;
        ++tried;
        ImageRequest request;
        request.zoom = c.zoom;
        request.from = c.from;
        request.bases = 100;
        request.height = c.height;
        const Drawn small = draw(shown, request);
        request.fullThenShrunk = true;
        const Drawn shrunk = draw(shown, request);
        ASSERT_EQ(small.rgb.height, c.height);
        ASSERT_EQ(small.rgb.width, shrunk.rgb.width);
        ASSERT_EQ(small.rgb.height, shrunk.rgb.height);
        const int stripRows = c.height * kImageStripHeight / (kImageStripHeight + kImageViewHeight);

        const auto alike = [&](const Rgb& picture) {
            const Likeness l = likeness(picture, shrunk.rgb, stripRows);
            std::ostringstream why;
            why << "mean difference " << l.meanDifference << ", on ink " << l.inkDifference << ", letters in place "
                << l.lettersInPlace << ", red, green, blue pixels";
            for (const int n : leanings(picture)) why << " " << n;
            why << " against";
            for (const int n : leanings(shrunk.rgb)) why << " " << n;
            const bool ok = l.meanDifference < kMeanBound && l.inkDifference < kInkBound &&
                            l.lettersInPlace > kLettersBound && sameLeanings(picture, shrunk.rgb);
            return ok ? ::testing::AssertionSuccess() << why.str() : ::testing::AssertionFailure() << why.str();
        };
        EXPECT_TRUE(alike(small.rgb));
        EXPECT_FALSE(alike(shifted(small.rgb, 1)));
        Rgb blank = small.rgb;
        std::fill(blank.values.begin(), blank.values.end(), 255);
        EXPECT_FALSE(alike(blank));
        Rgb swapped = small.rgb;  // red and blue exchanged
        for (std::size_t i = 0; i + 2 < swapped.values.size(); i += 3) std::swap(swapped.values[i], swapped.values[i + 2]);
        EXPECT_FALSE(alike(swapped));
    }
    if (tried == 0) GTEST_SKIP() << "the Biopython test traces are not installed";
}

// A picture's bytes depend on the read and the request alone: drawing
// other pictures first (other fonts' sizes, other glyphs) changes nothing.
TEST(SmallImage, SameRequestSameBytes) {
    ShownRead first, other;
    if (!loaded("3730.ab1", first) || !loaded("310.ab1", other)) GTEST_SKIP() << "test traces not installed";
    ImageRequest request;
    request.zoom = 1;
    request.from = 120;
    request.bases = 100;
    request.height = 120;
    const std::string before = draw(first, request).bytes;
    ImageRequest elsewhere = request;
    elsewhere.height = 77;
    elsewhere.zoom = 3;
    draw(other, elsewhere);
    draw(other, request);
    EXPECT_EQ(draw(first, request).bytes, before);
}

namespace {

RasterPicture whitePicture(int width, int height) {
    RasterPicture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<std::size_t>(width) * height, 0xFFFFFFu);
    return p;
}

int redAt(const RasterPicture& p, int x, int y) {
    return static_cast<int>((p.pixels[static_cast<std::size_t>(y) * p.width + x] >> 16) & 0xFF);
}

}  // namespace

// A one-pixel pen lands on the drawing pixels above and left of its line
// (as a graphics context without anti-aliasing strokes it); drawn at a
// third of the size, each picture pixel gets the part of those pixels in
// it: a faint line where the full-size one is black.
TEST(RasterDC, ThinLinesCoverTheirShareOfEachPixel) {
    struct Case {
        wxPoint from, to;
        double scale;
        int x, y;     // a picture pixel on the line
        int red;      // its red level (black ink on white)
        int nx, ny;   // a neighbour left white
        int pen = 1;
    } const cases[] = {
        {{0, 15}, {30, 15}, 1.0, 10, 14, 0, 10, 15},            // row 14 at full size
        {{0, 45}, {90, 45}, 1.0 / 3, 10, 14, 170, 10, 15},      // a third of row 14
        {{45, 0}, {45, 90}, 1.0 / 3, 14, 10, 170, 15, 10},      // a third of column 14
        {{0, 46}, {90, 46}, 1.0 / 3, 10, 15, 170, 10, 14},  // the first third of row 15
        {{0, 0}, {90, 90}, 1.0 / 3, 10, 10, 170, 12, 10},       // a diagonal: a pixel a row
        {{0, 5}, {10, 5}, 2.0, 4, 9, 0, 4, 10},                 // enlarged: row 4 is rows 8 and 9
        {{5, 0}, {5, 10}, 2.0, 9, 4, 0, 10, 4},                 // column 4 is columns 8 and 9
        // Three pixels wide over the border between the 64th and the 65th
        // pixel of a row: columns 62 .. 64, rows 18 .. 20.
        {{64, 0}, {64, 20}, 1.0, 62, 10, 0, 61, 10, 3},
        {{64, 0}, {64, 20}, 1.0, 64, 10, 0, 65, 10, 3},
        {{64, 0}, {64, 60}, 1.0 / 3, 21, 10, 85, 22, 10, 3},    // two thirds of column 21
        {{64, 0}, {64, 60}, 1.0 / 3, 20, 10, 170, 19, 10, 3},   // a third of column 20
        {{50, 20}, {70, 20}, 1.0, 64, 18, 0, 64, 21, 3},
        {{50, 20}, {70, 20}, 1.0, 69, 20, 0, 70, 20, 3},
        {{0, 0}, {30, 30}, 1.0, 12, 10, 0, 13, 10, 3},          // slanting: columns 8 .. 12 of row 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y
                                          << " at " << c.scale);
        RasterPicture picture = whitePicture(70, 40);
        {
            RasterDC dc(picture, c.scale, c.scale);
            dc.SetPen(wxPen(*wxBLACK, c.pen, wxPENSTYLE_SOLID));
            dc.DrawLine(c.from, c.to);
        }
        EXPECT_NEAR(redAt(picture, c.x, c.y), c.red, 3);
        EXPECT_EQ(redAt(picture, c.nx, c.ny), 255);
    }
}

// Filled shapes cover edge pixels by their part inside; a colour with
// alpha blends over what is there; clipping cuts at its own (scaled) edges.
TEST(RasterDC, FillsBlendAndClip) {
    RasterPicture picture = whitePicture(20, 20);
    {
        RasterDC dc(picture, 0.5, 0.5);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(*wxBLACK));
        dc.DrawRectangle(11, 11, 10, 10);  // pixels 5.5 .. 10.5
        dc.SetBrush(wxBrush(wxColour(0, 0, 0, 128)));
        dc.DrawRectangle(24, 0, 4, 4);     // pixels 12 .. 14, half black
        dc.SetClippingRegion(0, 24, 31, 40);  // down to pixel 15.5
        dc.SetBrush(wxBrush(*wxBLACK));
        dc.DrawRectangle(0, 0, 40, 40);
        dc.DestroyClippingRegion();
        const wxPoint triangle[3] = {wxPoint(32, 0), wxPoint(40, 0), wxPoint(32, 8)};
        dc.DrawPolygon(3, triangle);
    }
    EXPECT_EQ(redAt(picture, 7, 7), 0);
    EXPECT_NEAR(redAt(picture, 5, 7), 128, 2);   // half inside
    EXPECT_NEAR(redAt(picture, 5, 5), 191, 2);   // a quarter inside
    EXPECT_NEAR(redAt(picture, 12, 0), 127, 2);  // half-transparent black
    EXPECT_EQ(redAt(picture, 3, 13), 0);         // clipped box: inside
    EXPECT_NEAR(redAt(picture, 15, 13), 128, 2); // its last half column
    EXPECT_EQ(redAt(picture, 16, 13), 255);      // outside
    EXPECT_EQ(redAt(picture, 3, 11), 255);       // above the clip
    EXPECT_EQ(redAt(picture, 16, 0), 0);         // the triangle's corner
    EXPECT_EQ(redAt(picture, 19, 3), 255);       // outside its slope
}

// Text is measured as the full-size fonts measure it and drawn, scaled,
// inside the box those measures give.
TEST(RasterDC, TextMeasuresAsFullSizeAndInksItsBox) {
    const wxFont font(wxFontInfo(11).Family(wxFONTFAMILY_TELETYPE));
    // A full-size picture's measures: a graphics DC over a cairo image.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
    cairo_t* cr = cairo_create(surface);
    wxSize box;
    RasterPicture picture = whitePicture(60, 20);
    {
        wxGCDC reference(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
        reference.SetFont(font);
        box = reference.GetTextExtent("ACGT");
        RasterDC dc(picture, 1.0 / 3, 1.0 / 3);
        dc.SetFont(font);
        for (const wxString text : {"G", "ACGT", "1234", "00000"})
            EXPECT_EQ(dc.GetTextExtent(text), reference.GetTextExtent(text)) << text;
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText("ACGT", 30, 6);  // its box: pixels 10 .. 10 + width / 3, 2 .. 2 + height / 3
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    int insideInk = 0, outsideInk = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const int ink = 255 - redAt(picture, x, y);
            const bool inside = x >= 9 && x <= 10 + box.x / 3 + 1 && y >= 1 && y <= 2 + box.y / 3 + 1;
            (inside ? insideInk : outsideInk) += ink;
        }
    EXPECT_GT(insideInk, 255 * 4);  // some letters' worth of ink
    EXPECT_EQ(outsideInk, 0);
}

// Calls no picture makes, odd sizes and far-off coordinates draw nothing
// wrong and do not fail.
TEST(RasterDC, OtherCallsAndFarCoordinatesAreSafe) {
    RasterPicture empty;
    {
        RasterDC dc(empty, 0.5, 0.5);
        dc.DrawLine(0, 0, 10, 10);
        dc.DrawRectangle(0, 0, 5, 5);
        dc.DrawText("A", 0, 0);
    }
    RasterPicture picture = whitePicture(10, 10);
    {
        RasterDC dc(picture, 0.25, 0.25);
        dc.SetPen(wxPen(*wxBLACK, 3, wxPENSTYLE_SOLID));
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawLine(INT_MIN / 2, INT_MAX / 2, INT_MAX / 2, INT_MIN / 2);
        dc.DrawRectangle(-1000000000, -5, 2000000000, 1);
        dc.DrawArc(0, 0, 10, 10, 5, 5);
        dc.DrawEllipticArc(0, 0, 10, 10, 0, 90);
        dc.DrawBitmap(wxBitmap(4, 4, 24), 0, 0);
        dc.DrawRotatedText("A", 0, 0, 45);
        dc.CrossHair(20, 20);
        dc.DrawEllipse(8, 8, 20, 20);
        EXPECT_FALSE(dc.Blit(0, 0, 4, 4, &dc, 0, 0));
        EXPECT_FALSE(dc.FloodFill(1, 1, *wxWHITE));
        wxColour colour;
        EXPECT_TRUE(dc.GetPixel(0, 0, &colour));
        EXPECT_FALSE(dc.GetPixel(1000, 1000, &colour));
    }
    // The cross hair and the ellipse are there, the rest off the picture.
    EXPECT_LT(redAt(picture, 4, 0), 255);  // the cross hair's upright
    EXPECT_LT(redAt(picture, 3, 6), 255);  // the ellipse
    EXPECT_EQ(redAt(picture, 9, 0), 255);  // nothing drawn there
}
