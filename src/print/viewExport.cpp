#include "print/viewExport.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <zlib.h>

#include "formats/atomicFile.h"
#include "formats/shownRead.h"
#include "print/rasterDC.h"
#include "views/ownBasesWindow.h"
#include "views/ownTracesWindow.h"
#include "views/stripPicture.h"
#include "views/tracePicture.h"

namespace {

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The strip over `area`'s columns and the curves of `area` below it, on a
// white ground, drawn on a cairo surface, every length times `scale`.
bool drawOn(cairo_surface_t* surface, lumtraviews::StripPicture* strip, int stripHeight,
            lumtraviews::TracePicture& trace, const wxRect& area, double scale, std::string& error) {
    Context cr(cairo_create(surface));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot draw the picture: ") + cairo_status_to_string(cairo_status(cr.get()));
        return false;
    }
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    if (scale != 1) cairo_scale(cr.get(), scale, scale);
    wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr.get());
    if (!gc) {
        error = "cannot draw the picture: no graphics context";
        return false;
    }
    {
        wxGCDC dc(gc);  // owns gc
        if (strip && stripHeight > 0) strip->draw(dc, wxRect(area.x, 0, area.width, stripHeight), wxPoint(0, 0));
        trace.draw(dc, area, wxPoint(0, stripHeight));
        gc->Flush();
    }
    cairo_surface_flush(surface);
    return true;
}

// cairo names the drawing's group after a counter of every surface the
// process has made ("surface25"), so the same picture would differ with
// what was drawn before it; the group is named "surface1" in every file.
void numberSurfaceOne(std::string& svg) {
    const std::string key = "<g id=\"surface";
    const std::size_t at = svg.find(key);
    if (at == std::string::npos) return;
    const std::size_t digits = at + key.size();
    std::size_t end = digits;
    while (end < svg.size() && svg[end] >= '0' && svg[end] <= '9') ++end;
    if (end == digits || end >= svg.size() || svg[end] != '"') return;
    svg.replace(digits, end - digits, "1");
}

// How output pixel i of a row (or column) of n pixels is made from `from`
// source pixels: the source pixels it covers, from `first` on, each weighed
// by the part of it inside, in 256ths that add up to 256 exactly (white
// stays white).
struct Taps {
    std::vector<int> first;
    std::vector<uint32_t> weights;  // `perPixel` a pixel, unused ones 0
    int perPixel = 0;
};

Taps tapsOf(int n, int from) {
    Taps taps;
    const double step = static_cast<double>(from) / n;
    taps.perPixel = static_cast<int>(std::ceil(step)) + 1;
    taps.first.resize(static_cast<std::size_t>(n));
    taps.weights.assign(static_cast<std::size_t>(n) * taps.perPixel, 0);
    for (int i = 0; i < n; ++i) {
        const double left = i * step, right = std::min<double>(from, (i + 1) * step);
        const int first = std::min(static_cast<int>(left), from - 1);
        taps.first[static_cast<std::size_t>(i)] = first;
        uint32_t* weights = &taps.weights[static_cast<std::size_t>(i) * taps.perPixel];
        uint32_t given = 0;
        int last = 0;
        for (int k = 0; k < taps.perPixel && first + k < from && first + k < right; ++k) {
            const double part = std::min<double>(first + k + 1, right) - std::max<double>(first + k, left);
            weights[k] = static_cast<uint32_t>(std::lround(part / step * 256));
            given += weights[k];
            last = k;
        }
        weights[last] = weights[last] + 256 - std::min<uint32_t>(given, 256);
        if (given > 256) weights[last] -= given - 256;
    }
    return taps;
}

// The RGB24 image `full` scaled down to width x height pixels (each side at
// most the full one's): each pixel is the mean of the area of `full` it
// covers, as a browser shows a large picture at a smaller size. Rows first,
// then columns.
RasterPicture scaledDown(cairo_surface_t* full, int width, int height) {
    RasterPicture small;
    small.width = width;
    small.height = height;
    small.pixels.resize(static_cast<std::size_t>(width) * height);
    cairo_surface_flush(full);
    const int fullWidth = cairo_image_surface_get_width(full);
    const int fullHeight = cairo_image_surface_get_height(full);
    const int fullStride = cairo_image_surface_get_stride(full);
    const unsigned char* source = cairo_image_surface_get_data(full);
    const Taps columns = tapsOf(width, fullWidth), rows = tapsOf(height, fullHeight);
    // Every source row narrowed to `width` pixels of three channels, each
    // channel in 256ths.
    // Kept from picture to picture: a fresh block this large would come
    // from the system page by page each time.
    static thread_local std::vector<uint32_t> narrowed;
    narrowed.resize(static_cast<std::size_t>(fullHeight) * width * 3);
    for (int y = 0; y < fullHeight; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(source + static_cast<std::size_t>(y) * fullStride);
        uint32_t* out = &narrowed[static_cast<std::size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x) {
            const int first = columns.first[static_cast<std::size_t>(x)];
            const uint32_t* weights = &columns.weights[static_cast<std::size_t>(x) * columns.perPixel];
            const int count = std::min(columns.perPixel, fullWidth - first);
            // Most of a picture is white ground: pixels all alike are
            // their colour.
            const uint32_t* covered = line + first;
            if (std::all_of(covered + 1, covered + count, [&](uint32_t pixel) { return pixel == covered[0]; })) {
                out[3 * x] = ((covered[0] >> 16) & 0xFF) << 8;
                out[3 * x + 1] = ((covered[0] >> 8) & 0xFF) << 8;
                out[3 * x + 2] = (covered[0] & 0xFF) << 8;
                continue;
            }
            uint32_t r = 0, g = 0, b = 0;
            for (int k = 0; k < count; ++k) {
                const uint32_t pixel = line[first + k];
                r += weights[k] * ((pixel >> 16) & 0xFF);
                g += weights[k] * ((pixel >> 8) & 0xFF);
                b += weights[k] * (pixel & 0xFF);
            }
            out[3 * x] = r;
            out[3 * x + 1] = g;
            out[3 * x + 2] = b;
        }
    }
    std::vector<uint32_t> sum(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        const int first = rows.first[static_cast<std::size_t>(y)];
        const uint32_t* weights = &rows.weights[static_cast<std::size_t>(y) * rows.perPixel];
        std::fill(sum.begin(), sum.end(), 0u);
        for (int k = 0; k < rows.perPixel && first + k < fullHeight; ++k) {
            const uint32_t* in = &narrowed[static_cast<std::size_t>(first + k) * width * 3];
            for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += weights[k] * in[i];
        }
        uint32_t* line = &small.pixels[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            // 255 * 256 * 256 at most: rounded back to 0 .. 255.
            const auto channel = [&](int c) { return (sum[3 * static_cast<std::size_t>(x) + c] + 32768) >> 16; };
            line[x] = channel(0) << 16 | channel(1) << 8 | channel(2);
        }
    }
    return small;
}

void appendBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void appendChunk(std::string& out, const char* type, const std::string& data) {
    appendBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    appendBigEndian(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(out.data() + start),
                                                     static_cast<uInt>(out.size() - start))));
}

// A table from colours (24 bits) to a number, for the pixels of one
// picture: open addressing in a power of two of slots, kept at least twice
// the colours in it (a smoothed picture has a few thousand colours, far
// fewer than pixels).
class ColourTable {
public:
    ColourTable() : keys(kFirstSize, kEmpty), values(kFirstSize, 0) {}
    uint32_t& operator[](uint32_t colour) {
        std::size_t slot = slotOf(colour);
        if (keys[slot] != colour) slot = insert(colour, slot);
        return values[slot];
    }
    uint32_t at(uint32_t colour) const { return values[slotOf(colour)]; }
    // Each colour in the table with its number, in the order first seen.
    template <typename Visit> void forEach(Visit visit) const {
        for (std::size_t slot : used) visit(keys[slot], values[slot]);
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;  // no 24-bit colour
    static constexpr std::size_t kFirstSize = 4096;  // 2 ^ (32 - shift)
    int shift = 20;
    // The product's top bits: its low bits depend on the colour's low bits
    // alone (blue and a little green), which many colours share.
    std::size_t slotOf(uint32_t colour) const {
        std::size_t slot = (colour * 2654435761u) >> shift;
        while (keys[slot] != colour && keys[slot] != kEmpty) slot = (slot + 1) & (keys.size() - 1);
        return slot;
    }
    // The slot of a new colour whose free slot is `slot`; out of line, so
    // that the lookup of a known colour stays small where it is called.
    [[gnu::noinline]] std::size_t insert(uint32_t colour, std::size_t slot) {
        if (2 * (used.size() + 1) > keys.size()) {
            grow();
            slot = slotOf(colour);
        }
        keys[slot] = colour;
        used.push_back(slot);
        return slot;
    }
    // Twice the slots, every colour moved to its slot there, the order
    // first seen kept.
    void grow() {
        std::vector<uint32_t> oldKeys(keys.size() * 2, kEmpty), oldValues(values.size() * 2, 0);
        --shift;
        oldKeys.swap(keys);
        oldValues.swap(values);
        for (std::size_t& slot : used) {
            const uint32_t colour = oldKeys[slot];
            const uint32_t value = oldValues[slot];
            slot = slotOf(colour);
            keys[slot] = colour;
            values[slot] = value;
        }
    }
    std::vector<uint32_t> keys, values;
    std::vector<std::size_t> used;
};

// The colours of a scaled picture in at most 256 palette entries. The
// colours that cover the most pixels (the white ground, the pure colours
// of curves and letters) keep an entry each, exactly; the rest, the mixed
// pixels along edges, are parted by median cut (each time the box of
// colours with the widest channel is cut at the median pixel of that
// channel) and each box becomes the mean of its pixels. A picture of 256
// colours or fewer keeps them all.
class Palette {
public:
    explicit Palette(const std::vector<uint32_t>& pixels) {
        ColourTable counts;
        // Counted a run of equal pixels at a time: most of a row is ground.
        for (std::size_t i = 0; i < pixels.size();) {
            std::size_t end = i + 1;
            while (end < pixels.size() && pixels[end] == pixels[i]) ++end;
            counts[pixels[i]] += static_cast<uint32_t>(end - i);
            i = end;
        }
        std::vector<Colour> colours;
        counts.forEach([&](uint32_t colour, uint32_t count) { colours.push_back({colour, count}); });
        // Most pixels first; among equals the smaller value first, so the
        // same picture always gets the same palette. Only the colours kept
        // exactly need their order: the boxes of the rest, their cuts and
        // their means depend on which colours they hold, not on the order.
        const auto morePixels = [](const Colour& a, const Colour& b) {
            return a.count != b.count ? a.count > b.count : a.value < b.value;
        };
        const std::size_t kept = colours.size() <= kEntries ? colours.size() : kKeptExactly;
        if (kept < colours.size())
            std::nth_element(colours.begin(), colours.begin() + static_cast<std::ptrdiff_t>(kept), colours.end(),
                             morePixels);
        std::sort(colours.begin(), colours.begin() + static_cast<std::ptrdiff_t>(kept), morePixels);
        for (std::size_t i = 0; i < kept; ++i) add(colours[i].value, &colours[i], &colours[i] + 1);
        if (kept == colours.size()) return;
        std::vector<Box> boxes{Box(colours, kept, colours.size())};
        while (kept + boxes.size() < kEntries) {
            const auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
                return a.spread < b.spread;
            });
            if (widest->spread == 0) break;  // every box is one colour
            const Box box = *widest;
            const int channel = box.channel;
            const auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.from);
            const auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.to);
            // The pixels of the box by the channel's value; the median
            // value is the one at which half of them are reached.
            uint64_t histogram[256];
            std::fill(histogram + box.low, histogram + box.high + 1, uint64_t{0});
            uint64_t total = 0;
            for (auto it = first; it != last; ++it) {
                histogram[channelOf(it->value, channel)] += it->count;
                total += it->count;
            }
            int median = box.low;
            for (uint64_t below = 0; median < box.high && (below += histogram[median]) * 2 < total;) ++median;
            while (histogram[median] == 0) --median;  // a value the box has
            // The cut falls between two values of the channel, never inside
            // one: above the median value, or below it when nothing lies
            // above (the spread is not 0, so something lies below then).
            const int lowerUpTo = median < box.high ? median : median - 1;
            const auto middle = std::partition(first, last, [&](const Colour& c) {
                return channelOf(c.value, channel) <= lowerUpTo;
            });
            const auto at = static_cast<std::size_t>(middle - colours.begin());
            *widest = Box(colours, box.from, at);
            boxes.push_back(Box(colours, at, box.to));
        }
        for (const Box& box : boxes)
            add(meanOf(&colours[box.from], &colours[box.from] + (box.to - box.from)), &colours[box.from],
                &colours[box.from] + (box.to - box.from));
    }

    // The palette as PLTE chunk data: red, green, blue of each entry.
    std::string entries() const {
        std::string data;
        for (uint32_t colour : palette) {
            data += static_cast<char>((colour >> 16) & 0xFF);
            data += static_cast<char>((colour >> 8) & 0xFF);
            data += static_cast<char>(colour & 0xFF);
        }
        return data;
    }
    unsigned char indexOf(uint32_t pixel) const { return static_cast<unsigned char>(entryOf.at(pixel)); }

private:
    static constexpr std::size_t kEntries = 256, kKeptExactly = 32;
    struct Colour {
        uint32_t value, count;
    };
    static int channelOf(uint32_t colour, int channel) {
        return static_cast<int>((colour >> (16 - 8 * channel)) & 0xFF);
    }
    // Colours from .. to of the list, their widest channel and its spread.
    struct Box {
        Box(const std::vector<Colour>& colours, std::size_t from, std::size_t to) : from(from), to(to) {
            int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
            for (std::size_t i = from; i < to; ++i) {
                const uint32_t value = colours[i].value;
                const int red = channelOf(value, 0), green = channelOf(value, 1), blue = channelOf(value, 2);
                low[0] = std::min(low[0], red);
                high[0] = std::max(high[0], red);
                low[1] = std::min(low[1], green);
                high[1] = std::max(high[1], green);
                low[2] = std::min(low[2], blue);
                high[2] = std::max(high[2], blue);
            }
            for (int c = 0; c < 3; ++c)
                if (high[c] - low[c] > spread) {
                    spread = high[c] - low[c];
                    channel = c;
                }
            this->low = low[channel];
            this->high = high[channel];
        }
        std::size_t from, to;
        int channel = 0, spread = 0;
        int low = 0, high = 0;  // of the widest channel
    };
    static uint32_t meanOf(const Colour* first, const Colour* last) {
        uint64_t sums[3] = {0, 0, 0}, total = 0;
        for (const Colour* colour = first; colour != last; ++colour) {
            for (int c = 0; c < 3; ++c) sums[c] += static_cast<uint64_t>(channelOf(colour->value, c)) * colour->count;
            total += colour->count;
        }
        uint32_t mean = 0;
        for (int c = 0; c < 3; ++c) mean |= static_cast<uint32_t>((sums[c] + total / 2) / total) << (16 - 8 * c);
        return mean;
    }
    void add(uint32_t colour, const Colour* first, const Colour* last) {
        const auto entry = static_cast<uint32_t>(palette.size());
        palette.push_back(colour);
        for (const Colour* member = first; member != last; ++member) entryOf[member->value] = entry;
    }

    std::vector<uint32_t> palette;
    ColourTable entryOf;
};

// Deflate's level for palette pictures: on the run report's pictures,
// level 3 takes about half the instructions of the default level for some
// 9 % more bytes.
constexpr int kPaletteLevel = 3;

// A scaled picture as an 8-bit palette PNG: a smoothed picture has some
// thousand colours, whose RGB rows deflate to about twice the bytes; its
// palette keeps each pixel within a few levels of its colour.
bool palettePng(const RasterPicture& picture, std::string& bytes) {
    const int width = picture.width, height = picture.height;
    if (width < 1 || height < 1 || picture.pixels.size() != static_cast<std::size_t>(width) * height) return false;
    const std::vector<uint32_t>& pixels = picture.pixels;
    const Palette palette(pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(width) + 1;
    std::vector<unsigned char> rows(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        unsigned char* out = &rows[static_cast<std::size_t>(y) * rowBytes];
        out[0] = 0;  // no filter: palette indices do not predict each other
        const uint32_t* line = &pixels[static_cast<std::size_t>(y) * width];
        uint32_t previous = line[0];
        unsigned char entry = palette.indexOf(previous);
        for (int x = 0; x < width; ++x) {
            if (line[x] != previous) {
                previous = line[x];
                entry = palette.indexOf(previous);
            }
            out[1 + x] = entry;
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, rows.data(), static_cast<uLong>(rows.size()),
                  kPaletteLevel) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::string header;
    appendBigEndian(header, static_cast<uint32_t>(width));
    appendBigEndian(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, palette, deflate, filters, no interlace
    bytes.assign("\x89PNG\r\n\x1a\n", 8);
    appendChunk(bytes, "IHDR", header);
    appendChunk(bytes, "PLTE", palette.entries());
    appendChunk(bytes, "IDAT", packed);
    appendChunk(bytes, "IEND", "");
    return true;
}

// The strip over `area`'s columns and the curves of `area` below it drawn
// straight at width x height pixels on a white ground.
bool drawSmall(lumtraviews::StripPicture* strip, int stripHeight, lumtraviews::TracePicture& trace,
               const wxRect& area, int width, int height, std::string& bytes) {
    RasterPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * height, 0xFFFFFFu);
    {
        RasterDC dc(picture, static_cast<double>(width) / area.width,
                    static_cast<double>(height) / (stripHeight + area.height));
        if (strip && stripHeight > 0) strip->draw(dc, wxRect(area.x, 0, area.width, stripHeight), wxPoint(0, 0));
        trace.draw(dc, area, wxPoint(0, stripHeight));
    }
    return palettePng(picture, bytes);
}

// The picture as PNG or SVG bytes; scaled to `shownHeight` pixels high
// (and the width in proportion) when that is not 0. A scaled PNG is drawn
// straight at its size, or with `fullThenShrunk` at the full size and then
// shrunk by the mean of each area.
bool drawImage(lumtraviews::StripPicture* strip, int stripHeight, lumtraviews::TracePicture& trace,
               const wxRect& area, ViewImageFormat format, int shownHeight, bool fullThenShrunk,
               std::string& bytes, std::string& error) {
    const int drawnWidth = area.width;
    const int drawnHeight = stripHeight + area.height;
    const double scale = shownHeight > 0 ? static_cast<double>(shownHeight) / drawnHeight : 1.0;
    const int width = std::max(1, static_cast<int>(std::lround(drawnWidth * scale)));
    const int height = shownHeight > 0 ? shownHeight : drawnHeight;
    // The full size must fit too: a PNG at its full size is drawn so.
    const bool fullFits = format == ViewImageFormat::Svg ||
                          (drawnWidth >= 1 && drawnWidth <= kMaxViewImageSide && drawnHeight <= kMaxViewImageSide);
    const bool fits = width >= 1 && height >= 1 && width <= kMaxViewImageSide && height <= kMaxViewImageSide;
    if (!fits || !fullFits) {
        error = "cannot draw a picture of " + std::to_string(fits ? drawnWidth : width) + " x " +
                std::to_string(fits ? drawnHeight : height) + " pixels (each side 1 to " +
                std::to_string(kMaxViewImageSide) + ")";
        return false;
    }
    const bool smaller = width != drawnWidth || height != drawnHeight;
    if (format == ViewImageFormat::Png && smaller && !fullThenShrunk) {
        bool drawn = false;
        try {
            drawn = drawSmall(strip, stripHeight, trace, area, width, height, bytes);
        } catch (const std::bad_alloc&) {
            drawn = false;
        }
        if (!drawn) error = std::string("cannot draw the picture: ") + cairo_status_to_string(CAIRO_STATUS_NO_MEMORY);
        return drawn;
    }
    // A PNG is drawn at its full size, pixel for pixel as the view shows
    // it (then scaled down); an SVG is drawn at the size asked.
    Surface surface(format == ViewImageFormat::Png
                        ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, drawnWidth, drawnHeight)
                        : cairo_svg_surface_create_for_stream(appendToString, &bytes, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot draw the picture: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
        return false;
    }
    // One SVG unit per pixel, as the PNG has them.
    if (format == ViewImageFormat::Svg) cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
    if (!drawOn(surface.get(), strip, stripHeight, trace, area, format == ViewImageFormat::Svg ? scale : 1.0,
                error))
        return false;
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    if (format == ViewImageFormat::Png) {
        if (!smaller) {
            status = cairo_surface_write_to_png_stream(surface.get(), appendToString, &bytes);
        } else {
            try {
                if (!palettePng(scaledDown(surface.get(), width, height), bytes)) status = CAIRO_STATUS_NO_MEMORY;
            } catch (const std::bad_alloc&) {
                status = CAIRO_STATUS_NO_MEMORY;
            }
        }
    } else {
        cairo_surface_finish(surface.get());
        status = cairo_surface_status(surface.get());
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot draw the picture: ") + cairo_status_to_string(status);
        return false;
    }
    if (format == ViewImageFormat::Svg) numberSurfaceOne(bytes);
    return true;
}

bool save(const std::string& path, const std::string& bytes, std::string& error,
          SaveDurability durability = SaveDurability::Durable) {
    int err = 0;
    if (!saveFileAtomically(path.c_str(), bytes.data(), bytes.size(), &err, durability)) {
        error = err ? cannotWriteText(err) : "cannot write: the file could not be saved";
        return false;
    }
    return true;
}

}  // namespace

bool viewImageFormatOf(const std::string& path, ViewImageFormat& format) {
    if (path.size() < 4) return false;
    std::string ending = path.substr(path.size() - 4);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == ".png") format = ViewImageFormat::Png;
    else if (ending == ".svg") format = ViewImageFormat::Svg;
    else return false;
    return true;
}

void prepareImageText(int height) {
    const lumtraviews::StripPicture strip(lumtraviews::StripPicture::Role::Bases);
    // A small picture's glyphs, at the scale the strip's height gives them.
    if (height > 0) {
        // The strip of bases draws letters and numbers in its letter font
        // and second letters in its small one.
        const double scale = static_cast<double>(height) / (kImageStripHeight + kImageViewHeight);
        const std::vector<wxFont> fonts = strip.fonts();
        prepareRasterText({fonts[0]}, "ACGTN0123456789", scale, scale);
        prepareRasterText({fonts[2]}, "ACGTN", scale, scale);
        return;
    }
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 16));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return;
    Context cr(cairo_create(surface.get()));
    wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr.get());
    if (!gc) return;
    wxGCDC dc(gc);  // owns gc
    for (const wxFont& font : strip.fonts()) {
        dc.SetFont(font);
        dc.GetTextExtent("ACGTN0123456789");
        dc.DrawText("ACGTN0123456789", 0, 0);
    }
}

bool drawTraceImage(const ShownRead& shown, const ImageRequest& request, std::string& bytes, std::string& error,
                    bool& usage) {
    usage = false;
    const int count = shown.baseCount();
    if (request.from > 1 && request.from > count) {
        usage = true;
        error = "--from " + std::to_string(request.from) + ": the read has " + std::to_string(count) + " bases";
        return false;
    }
    // The record stays the caller's; the pictures only look at it.
    const std::shared_ptr<const ShownRead> read(std::shared_ptr<const ShownRead>(), &shown);
    // The view's levels 1, 2, 3 give 1, 2, 4 times half a pixel per sample
    // in a view 1260 pixels wide.
    const int multiplier = request.zoom == 3 ? 4 : request.zoom == 1 ? 1 : 2;
    const double scale = multiplier * (kImageViewWidth / 1260.0) * 0.5;

    lumtraviews::TracePicture trace;
    trace.setRead(read);
    trace.setScale(scale);
    trace.setHeight(kImageViewHeight);
    trace.setPens(wxPen(wxColour("black")), wxPen(wxColour("green")), wxPen(wxColour("red")),
                  wxPen(wxColour("blue")));
    lumtraviews::StripPicture strip(lumtraviews::StripPicture::Role::Bases);
    strip.setRead(read, false);
    strip.setScale(scale, multiplier);
    strip.setShown(true, true);
    strip.setColours(wxColour("black"), wxColour("green"), wxColour("red"), wxColour("blue"),
                     wxColour("light grey"));

    // From halfway between the base before `from` and `from` to halfway
    // between the last base asked for and the next; the ends of the trace
    // where there is no neighbour.
    const int traceWidth = std::max(1, trace.lastSampleX());
    const auto halfwayBefore = [&](long base) {  // base counted from 0
        if (base <= 0 || count == 0) return 0.0;
        if (base >= count) return static_cast<double>(traceWidth);
        return (strip.positionAt(static_cast<int>(base - 1)) + strip.positionAt(static_cast<int>(base))) / 2.0;
    };
    const double left = halfwayBefore(request.from - 1);
    const double right = request.bases > 0 ? halfwayBefore(request.from - 1 + request.bases) : left + kImageViewWidth;
    const int x = std::clamp(static_cast<int>(left), 0, traceWidth - 1);
    const int width = std::max(1, std::min(static_cast<int>(std::ceil(right)), traceWidth) - x);
    const wxRect area(x, 0, width, kImageViewHeight);
    strip.setViewStart(area.x);

    return drawImage(&strip, kImageStripHeight, trace, area, request.format, request.height,
                     request.fullThenShrunk, bytes, error);
}

bool writeTraceImage(const ShownRead& shown, const ImageRequest& request, const std::string& path,
                     std::string& error, bool& usage) {
    std::string bytes;
    if (!drawTraceImage(shown, request, bytes, error, usage)) return false;
    return save(path, bytes, error, request.scratch ? SaveDurability::Scratch : SaveDurability::Durable);
}

bool writeViewImage(ownTracesWindow& view, const wxRect& area, ViewImageFormat format,
                    const std::string& path, std::string& error) {
    const int above = view.stripHeight();
    lumtraviews::StripPicture* strip = above > 0 ? &view.baseWindow->picture() : nullptr;
    if (strip) strip->setViewStart(area.x);
    std::string bytes;
    if (!drawImage(strip, above, view.picture(), area, format, 0, false, bytes, error)) return false;
    return save(path, bytes, error);
}
