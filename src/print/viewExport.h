// The chromatogram as an image: the strip with letters, numbers and mark
// above the curves, drawn by the views' pictures on a cairo image surface
// (PNG) or SVG surface under a graphics DC, and written atomically. Needs
// no display and no window: the viewer's export and the command line's
// image command draw the same pictures the same way, so the same read,
// zoom and range give the same pixels.
#pragma once

#include <wx/gdicmn.h>

#include <string>

class ownTracesWindow;
struct ShownRead;

enum class ViewImageFormat { Png, Svg };

// Largest width or height of an image, in pixels.
constexpr int kMaxViewImageSide = 32767;

// The format named by the extension of `path` (".png" or ".svg", any case).
bool viewImageFormatOf(const std::string& path, ViewImageFormat& format);

// The chromatogram of a read as the viewer shows it in a view of
// kImageViewWidth x kImageViewHeight pixels under a strip kImageStripHeight
// high, with the default colours on white.
constexpr int kImageViewWidth = 1260;
constexpr int kImageViewHeight = 300;
constexpr int kImageStripHeight = 40;
// The smallest height a picture may be scaled to.
constexpr int kMinImageHeight = 20;

struct ImageRequest {
    ViewImageFormat format = ViewImageFormat::Png;
    int zoom = 2;    // 1, 2 or 3: the viewer's x0.5, x1 and x2
    long from = 1;   // the first base shown (from 1)
    long bases = 0;  // bases shown; 0: the view's width
    int height = 0;  // the picture scaled to this many pixels high; 0: unscaled
    bool scratch = false;  // written without flushing it to the disk (a throw-away file)
    // A scaled PNG drawn at the full size and then shrunk by the mean of
    // each area, as a browser shows a large picture small, instead of
    // straight at its size: many times slower, kept to compare the two.
    bool fullThenShrunk = false;
};

// Draws the picture `request` asks for and writes it to `path`, replacing
// an existing file only once the new one is complete. On failure returns
// false and says why in `error`; `usage` is set when the request itself
// does not fit the read (a base past its end).
bool writeTraceImage(const ShownRead& shown, const ImageRequest& request, const std::string& path,
                     std::string& error, bool& usage);

// The bytes of the picture writeTraceImage writes.
bool drawTraceImage(const ShownRead& shown, const ImageRequest& request, std::string& bytes, std::string& error,
                    bool& usage);

// Sets up the fonts and glyphs the pictures' texts take, which their first
// drawing would otherwise do: called once before a batch's worker
// processes are made, each of them has them ready. `height`: the height
// the pictures are scaled to (0: unscaled).
void prepareImageText(int height = 0);

// Draws the strip and the view over the columns `area.x` .. `area.x +
// area.width` and the rows of `area` (trace pixels of the view), as the
// view shows them, and writes the picture to `path` as writeTraceImage does.
bool writeViewImage(ownTracesWindow& view, const wxRect& area, ViewImageFormat format,
                    const std::string& path, std::string& error);
