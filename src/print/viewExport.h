// The chromatogram as an image: the strip with letters, numbers and mark
// above the curves, drawn by the view's own drawing function on a memory DC
// (PNG) or an SVG DC, and written atomically. The views are windows, so
// this needs a display.
#pragma once

#include <wx/gdicmn.h>

#include <string>

class ownTracesWindow;

enum class ViewImageFormat { Png, Svg };

// Largest width or height of an image, in pixels.
constexpr int kMaxViewImageSide = 32767;

// The format named by the extension of `path` (".png" or ".svg", any case).
bool viewImageFormatOf(const std::string& path, ViewImageFormat& format);

// Draws the strip and the view over the columns `area.x` .. `area.x +
// area.width` and the rows of `area` (trace pixels of the view) and writes
// the picture to `path`, replacing an existing file only once the new one
// is complete. On failure returns false and says why in `error`.
bool writeViewImage(ownTracesWindow& view, const wxRect& area, ViewImageFormat format,
                    const std::string& path, std::string& error);
