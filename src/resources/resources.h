// The program's pictures, compiled in as PNG bytes, and its icon.
//
// Each picture NAME is the array NAME_png of NAME_png_size bytes, a complete
// PNG file; decode it with the PNG image handler (wxImage over a
// wxMemoryInputStream). The arrays are generated at build time from the PNGs
// in this folder, which make-pictures.py draws.
#pragma once

#include <cstddef>

// Tool bar: the maker's word mark (64 x 60) and its dotted logo (65 x 60).
extern const unsigned char LumtraLogoLinks_png[];
extern const std::size_t LumtraLogoLinks_png_size;
extern const unsigned char LumtraLogoRechts_png[];
extern const std::size_t LumtraLogoRechts_png_size;

// Link button, 20 x 20, normal and highlighted.
extern const unsigned char ButtonGoNotSelected_png[];
extern const std::size_t ButtonGoNotSelected_png_size;
extern const unsigned char ButtonGoSelected_png[];
extern const std::size_t ButtonGoSelected_png_size;

// Tool buttons, 32 x 32, each normal and highlighted.
extern const unsigned char WxOpenNormal_png[];
extern const std::size_t WxOpenNormal_png_size;
extern const unsigned char WxOpenSelected_png[];
extern const std::size_t WxOpenSelected_png_size;
extern const unsigned char WxSaveNormal_png[];
extern const std::size_t WxSaveNormal_png_size;
extern const unsigned char WxSaveSelected_png[];
extern const std::size_t WxSaveSelected_png_size;
extern const unsigned char WxConfigNormal_png[];
extern const std::size_t WxConfigNormal_png_size;
extern const unsigned char WxConfigSelected_png[];
extern const std::size_t WxConfigSelected_png_size;
extern const unsigned char WxPrintNormal_png[];
extern const std::size_t WxPrintNormal_png_size;
extern const unsigned char WxPrintSelected_png[];
extern const std::size_t WxPrintSelected_png_size;
extern const unsigned char WxSearchNormal_png[];
extern const std::size_t WxSearchNormal_png_size;
extern const unsigned char WxSearchSelected_png[];
extern const std::size_t WxSearchSelected_png_size;
extern const unsigned char WxPrimerNormal_png[];
extern const std::size_t WxPrimerNormal_png_size;
extern const unsigned char WxPrimerSelected_png[];
extern const std::size_t WxPrimerSelected_png_size;

// Information page edges: left 95 x 224, foot strip 1024 x 10, right 24 x 224.
extern const unsigned char backgroundPagesLinks_png[];
extern const std::size_t backgroundPagesLinks_png_size;
extern const unsigned char backgroundPagesMitte_png[];
extern const std::size_t backgroundPagesMitte_png_size;
extern const unsigned char backgroundPagesRechts_png[];
extern const std::size_t backgroundPagesRechts_png_size;

// Welcome picture 450 x 188; the maker's logo 426 x 195, printed at the top left of each page.
extern const unsigned char WelcomeImage_png[];
extern const std::size_t WelcomeImage_png_size;
extern const unsigned char Lumtraklein_png[];
extern const std::size_t Lumtraklein_png_size;

// Language flags of the settings dialog: German 16 x 11, French and English 18 x 11.
extern const unsigned char flagge_deu_16x11_png[];
extern const std::size_t flagge_deu_16x11_png_size;
extern const unsigned char flagge_fr_16x11_png[];
extern const std::size_t flagge_fr_16x11_png_size;
extern const unsigned char flagge_eng_16x11_png[];
extern const std::size_t flagge_eng_16x11_png_size;

// A picture's pixels as wx's reader makes them of its PNG or XPM: `colours`
// holds red, green and blue for each pixel, rows from the top; where the
// reader gave it a mask, the colour that stands for transparent. Made at
// build time for the pictures the window shows at start (NAME_pixels beside
// NAME_png, and the icon's), so that it needs no decoding then.
struct PicturePixels {
    int width, height;
    const unsigned char* colours;
    bool hasMask;
    unsigned char maskRed, maskGreen, maskBlue;
};

extern const PicturePixels LumtraLogoLinks_pixels;
extern const PicturePixels LumtraLogoRechts_pixels;
extern const PicturePixels ButtonGoNotSelected_pixels;
extern const PicturePixels ButtonGoSelected_pixels;
extern const PicturePixels WxOpenNormal_pixels;
extern const PicturePixels WxOpenSelected_pixels;
extern const PicturePixels WxSaveNormal_pixels;
extern const PicturePixels WxSaveSelected_pixels;
extern const PicturePixels WxConfigNormal_pixels;
extern const PicturePixels WxConfigSelected_pixels;
extern const PicturePixels WxPrintNormal_pixels;
extern const PicturePixels WxPrintSelected_pixels;
extern const PicturePixels WxSearchNormal_pixels;
extern const PicturePixels WxSearchSelected_pixels;
extern const PicturePixels WxPrimerNormal_pixels;
extern const PicturePixels WxPrimerSelected_pixels;
extern const PicturePixels backgroundPagesLinks_pixels;
extern const PicturePixels backgroundPagesMitte_pixels;
extern const PicturePixels backgroundPagesRechts_pixels;
extern const PicturePixels WelcomeImage_pixels;

// The program icon: 32 x 32 pixels, 74 colours (one of them transparent), as
// XPM lines ready for wxIcon(const char* const*) or wxBitmap(const char* const*),
// and as the pixels wx makes of them.
const char* const* lumtraIconXpm();
extern const PicturePixels lumtraIcon_pixels;
