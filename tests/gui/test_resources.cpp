// The embedded pictures and the icon: each decodes at its size, matches the
// PNG it was built from, and every highlighted picture differs from its
// normal form.
#include <gtest/gtest.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/QuorbelFrame.h"
#include "resources/resources.h"

namespace {

// The name has two jobs: it labels failures, and it is the stem of the PNG file that the byte
// comparison opens, so it must match the file name exactly. Width and height are the size the
// decoded picture must have.
struct Picture {
    const char* name;
    const unsigned char* data;
    std::size_t size;
    int width;
    int height;
};

// One name yields the string and both symbols: PICTURE(WelcomeImage, 450, 188) becomes
// {"WelcomeImage", WelcomeImage_png, WelcomeImage_png_size, 450, 188}.
#define PICTURE(name, w, h) {#name, name##_png, name##_png_size, w, h}

// The order matters, because the highlight test picks its pairs by index: 2 and 3 are the ButtonGo
// pair, 14 and 15 the WxPrimer pair. A row inserted before index 16 shifts those pairs, so new
// pictures belong at the end.
const Picture kPictures[] = {
    PICTURE(LumtraLogoLinks, 64, 60),      PICTURE(LumtraLogoRechts, 65, 60),
    PICTURE(ButtonGoNotSelected, 20, 20),  PICTURE(ButtonGoSelected, 20, 20),
    PICTURE(WxOpenNormal, 32, 32),         PICTURE(WxOpenSelected, 32, 32),
    PICTURE(WxSaveNormal, 32, 32),         PICTURE(WxSaveSelected, 32, 32),
    PICTURE(WxConfigNormal, 32, 32),       PICTURE(WxConfigSelected, 32, 32),
    PICTURE(WxPrintNormal, 32, 32),        PICTURE(WxPrintSelected, 32, 32),
    PICTURE(WxSearchNormal, 32, 32),       PICTURE(WxSearchSelected, 32, 32),
    PICTURE(WxPrimerNormal, 32, 32),       PICTURE(WxPrimerSelected, 32, 32),
    PICTURE(backgroundPagesLinks, 95, 224), PICTURE(backgroundPagesMitte, 1024, 10),
    PICTURE(backgroundPagesRechts, 24, 224), PICTURE(WelcomeImage, 450, 188),
    PICTURE(Lumtraklein, 426, 195),        PICTURE(flagge_deu_16x11, 16, 11),
    PICTURE(flagge_fr_16x11, 18, 11),      PICTURE(flagge_eng_16x11, 18, 11),
};

// Needs the PNG handler of wxWidgets to be registered. A failed decode comes back as an image
// whose IsOk() is false, so callers test that before they touch the pixels.
wxImage decode(const unsigned char* data, std::size_t size) {
    wxMemoryInputStream stream(data, size);
    return wxImage(stream, wxBITMAP_TYPE_PNG);
}

double meanBrightness(const wxImage& img) {
    // Three bytes per pixel, so a 20 by 20 picture gives 1200. wxImage keeps alpha in a separate
    // buffer, so the colours of transparent pixels count in the mean too.
    const std::size_t n = static_cast<std::size_t>(img.GetWidth()) * img.GetHeight() * 3;
    const unsigned char* p = img.GetData();
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += p[i];
    // The image must be valid: with no pixels this would divide by zero.
    return sum / static_cast<double>(n);
}

// The same size, colours, alpha and mask in the pictures of two bitmaps.
void expectSamePicture(const wxBitmap& expected, const wxBitmap& actual) {
    const wxImage want = expected.ConvertToImage();
    const wxImage got = actual.ConvertToImage();
    // A failing ASSERT returns from this helper only; the calling test goes on, so a loop over
    // pictures still reaches the next one.
    ASSERT_TRUE(want.IsOk() && got.IsOk());
    // A picture decoded at all, not the stand-in of a broken one.
    ASSERT_GT(want.GetWidth(), 1);
    // Must hold before the pixel comparison below, which reads the byte count of the expected
    // picture from both buffers.
    ASSERT_EQ(got.GetSize(), want.GetSize());
    EXPECT_EQ(got.HasAlpha(), want.HasAlpha());
    // The mask colour has a meaning only where a mask exists, hence the stop here on a mismatch.
    ASSERT_EQ(got.HasMask(), want.HasMask());
    if (want.HasMask()) {
        EXPECT_EQ(got.GetMaskRed(), want.GetMaskRed());
        EXPECT_EQ(got.GetMaskGreen(), want.GetMaskGreen());
        EXPECT_EQ(got.GetMaskBlue(), want.GetMaskBlue());
    }
    const std::size_t bytes = 3u * static_cast<std::size_t>(want.GetWidth()) * want.GetHeight();
    EXPECT_TRUE(std::equal(want.GetData(), want.GetData() + bytes, got.GetData()));
}

}  // namespace

TEST(Resources, EveryPictureDecodesAtItsSizeFromTheBytesOfItsPng) {
    for (const Picture& pic : kPictures) {
        SCOPED_TRACE(pic.name);
        const wxImage img = decode(pic.data, pic.size);
        // Inside the test body a failing ASSERT ends the whole loop, leaving later pictures
        // unchecked, while the EXPECT lines let it continue.
        ASSERT_TRUE(img.IsOk());
        EXPECT_EQ(img.GetWidth(), pic.width);
        EXPECT_EQ(img.GetHeight(), pic.height);

        // A stale build would embed an older drawing than the committed file.
        std::ifstream file(std::string(LUMTRA_SOURCE_DIR) + "/src/resources/" + pic.name + ".png",
                           std::ios::binary);
        ASSERT_TRUE(file.good());
        // Stream buffer iterators take each byte as it is; formatted extraction would skip bytes
        // that look like white space.
        const std::vector<unsigned char> onDisk{std::istreambuf_iterator<char>(file),
                                                std::istreambuf_iterator<char>()};
        EXPECT_EQ(onDisk, std::vector<unsigned char>(pic.data, pic.data + pic.size));
    }
}

TEST(Resources, PicturesOfTheStartMakeTheBitmapsOfTheirPngsFromTheirPixels) {
// Stores a pointer to the pixel form beside the PNG bytes, so both forms of a picture come from
// the same name.
#define START_PICTURE(name) {#name, name##_png, name##_png_size, &name##_pixels}
    const struct {
        const char* name;
        const unsigned char* png;
        std::size_t size;
        const PicturePixels* pixels;
    } pictures[] = {
        START_PICTURE(LumtraLogoLinks),      START_PICTURE(LumtraLogoRechts),
        START_PICTURE(ButtonGoNotSelected),  START_PICTURE(ButtonGoSelected),
        START_PICTURE(WxOpenNormal),         START_PICTURE(WxOpenSelected),
        START_PICTURE(WxSaveNormal),         START_PICTURE(WxSaveSelected),
        START_PICTURE(WxConfigNormal),       START_PICTURE(WxConfigSelected),
        START_PICTURE(WxPrintNormal),        START_PICTURE(WxPrintSelected),
        START_PICTURE(WxSearchNormal),       START_PICTURE(WxSearchSelected),
        START_PICTURE(WxPrimerNormal),       START_PICTURE(WxPrimerSelected),
        START_PICTURE(backgroundPagesLinks), START_PICTURE(backgroundPagesMitte),
        START_PICTURE(backgroundPagesRechts), START_PICTURE(WelcomeImage),
    };
#undef START_PICTURE
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        // The bitmap decoded from the PNG is the reference, and the one built from stored pixels
        // is measured against it.
        expectSamePicture(_wxGetBitmapFromMemory(picture.png, picture.size), bitmapOfPixels(*picture.pixels));
    }
}

TEST(Resources, IconMadeFromItsPixelsIsTheIconOfItsXpm) {
    wxIcon fromPixels;
    fromPixels.CopyFromBitmap(bitmapOfPixels(lumtraIcon_pixels));
    const wxIcon fromXpm(lumtraIconXpm());
    expectSamePicture(fromXpm, fromPixels);
    // The transparent corners came through as the mask.
    const wxImage image = fromPixels.ConvertToImage();
    ASSERT_TRUE(image.HasMask());
    EXPECT_TRUE(image.IsTransparent(0, 0));
    // A point near the middle must stay opaque, which rules out a mask that hides the whole icon.
    EXPECT_FALSE(image.IsTransparent(16, 16));
}

TEST(Resources, HighlightedPicturesAreBrighterThanTheirNormalForm) {
    const struct {
        // References into the static table, so nothing is copied and the rows outlive the pairs.
        const Picture& normal;
        const Picture& selected;
    } pairs[] = {{kPictures[2], kPictures[3]},   {kPictures[4], kPictures[5]},
                 {kPictures[6], kPictures[7]},   {kPictures[8], kPictures[9]},
                 {kPictures[10], kPictures[11]}, {kPictures[12], kPictures[13]},
                 {kPictures[14], kPictures[15]}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.selected.name);
        const wxImage normal = decode(pair.normal.data, pair.normal.size);
        const wxImage selected = decode(pair.selected.data, pair.selected.size);
        ASSERT_TRUE(normal.IsOk() && selected.IsOk());
        ASSERT_EQ(normal.GetSize(), selected.GetSize());
        // The margin is on the 0 to 255 scale and strict: a normal mean of 100 needs a highlighted
        // mean above 110.
        EXPECT_GT(meanBrightness(selected), meanBrightness(normal) + 10);
    }
}

TEST(Resources, IconIsA32By32XpmWith74ColoursAndTransparentCorners) {
    const char* const* xpm = lumtraIconXpm();
    int width = 0, height = 0, colours = 0, charsPerPixel = 0;
    // The first XPM string is the header. sscanf returns how many numbers it converted, so
    // anything but 4 stops the test before the colour count is used.
    ASSERT_EQ(std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &charsPerPixel), 4);
    EXPECT_EQ(colours, 74);

    const wxImage icon(xpm);
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), 32);
    EXPECT_EQ(icon.GetHeight(), 32);
    // The transparent colour of an XPM arrives in wxImage as a mask, not as alpha, and
    // IsTransparent below relies on it.
    ASSERT_TRUE(icon.HasMask());
    EXPECT_TRUE(icon.IsTransparent(0, 0));
    EXPECT_FALSE(icon.IsTransparent(16, 16));
}
