#include "views/stripPicture.h"

#include <wx/brush.h>
#include <wx/pen.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "sequence/sequence.h"
#include "views/drawHelpers.h"

namespace lumtraviews {

namespace {

const std::string kNoBases;
const std::vector<int> kNoInts;

// Base letters are single bytes (Latin-1); other characters than the
// ASCII ones have no complement.
wxUniChar letterOf(char byte) { return wxUniChar(static_cast<unsigned char>(byte)); }

}  // namespace

StripPicture::StripPicture(Role r)
    : role(r),
      letterFont(wxFontInfo(11).Family(wxFONTFAMILY_TELETYPE)),
      rulerFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS)),
      mixedFont(wxFontInfo(8).Family(wxFONTFAMILY_TELETYPE)) {}

void StripPicture::setRead(std::shared_ptr<const ShownRead> shown, bool rawRecord) {
    read = std::move(shown);
    raw = rawRecord;
    xScale = 1.0;
    reversed = false;
    markShown = false;
    markFrom = markUntil = 0;
    qualityValues = read && !raw ? read->qualities : std::vector<int>();
    mixedLetters.clear();
    shadingShown = false;
    // A hit that ends with the last base is closed one mean base spacing
    // after it (at least one sample), in both directions alike.
    const std::vector<int>& peaks = peaksOf();
    const std::size_t count = peaks.size();
    endSpacing = 1.0;
    if (count > 1)
        endSpacing = std::max(1.0, std::fabs(static_cast<double>(peaks[count - 1]) - peaks[0]) / (count - 1));
}

void StripPicture::setScale(double pixelsPerSample, int zoomLevel) {
    xScale = pixelsPerSample;
    level = zoomLevel;
}

void StripPicture::setShown(bool bases, bool numbers) {
    basesShown = bases;
    numbersShown = numbers;
}

void StripPicture::setMark(bool shown, int from, int until) {
    markShown = shown;
    markFrom = from;
    markUntil = until;
}

void StripPicture::setColours(const wxColour& g, const wxColour& a, const wxColour& t, const wxColour& c,
                              const wxColour& n) {
    colours[0] = g;
    colours[1] = a;
    colours[2] = t;
    colours[3] = c;
    colours[4] = n;
}

const std::string& StripPicture::basesOf() const {
    if (!read) return kNoBases;
    return raw ? read->rawBases : read->bases;
}

const std::vector<int>& StripPicture::peaksOf() const {
    if (!read) return kNoInts;
    return raw ? read->rawPeaks : read->peaks;
}

const std::vector<int>& StripPicture::orderOf() const {
    if (!read) return kNoInts;
    return raw ? read->rawPeakOrder : read->peakOrder;
}

const std::vector<int>& StripPicture::qualitiesOf() const { return qualityValues; }

int StripPicture::baseCount() const { return static_cast<int>(peaksOf().size()); }

int StripPicture::lastSample() const {
    if (!read) return 0;
    return std::max(0, (raw ? read->rawSamples : read->samples) - 1);
}

double StripPicture::forwardPosition(int i) const { return peaksOf()[i] * xScale; }

double StripPicture::reversePosition(int i) const {
    const std::vector<int>& peaks = peaksOf();
    return (lastSample() - peaks[peaks.size() - 1 - i]) * xScale;
}

double StripPicture::positionAt(int index) const {
    const int count = baseCount();
    if (count <= 0) return 0.0;
    if (index < 0) index = 0;
    if (index < count) return reversed ? reversePosition(index) : forwardPosition(index);
    return positionAt(count - 1) + endSpacing * xScale;
}

int StripPicture::baseOfRank(std::size_t r) const {
    const std::vector<int>& order = orderOf();
    if (!reversed) return order[r];
    // Mirrored, the largest peak comes first.
    return static_cast<int>(order.size()) - 1 - order[order.size() - 1 - r];
}

std::size_t StripPicture::firstRankRightOf(double x, bool orEqual) const {
    std::size_t lo = 0, hi = static_cast<std::size_t>(baseCount());
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const double p = positionAt(baseOfRank(mid));
        if (orEqual ? p < x : p <= x) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

int StripPicture::countNotGreater(double x) const { return static_cast<int>(firstRankRightOf(x, false)); }

double StripPicture::nextBaseRightOf(double x) const {
    const std::size_t r = firstRankRightOf(x, false);
    return r < static_cast<std::size_t>(baseCount()) ? positionAt(baseOfRank(r)) : HUGE_VAL;
}

int StripPicture::baseNear(double x) const {
    const std::size_t count = static_cast<std::size_t>(baseCount());
    if (count == 0) return -1;
    const std::size_t r = firstRankRightOf(x, true);
    int best = -1;
    double bestDistance = std::max(4.0, endSpacing * xScale / 2);
    for (std::size_t candidate : {r - 1, r}) {
        if (candidate >= count) continue;  // r - 1 wraps below 0
        const int index = baseOfRank(candidate);
        const double distance = std::fabs(positionAt(index) - x);
        if (distance <= bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

wxUniChar StripPicture::letterAt(int index) const {
    const std::string& bases = basesOf();
    if (!reversed) return letterOf(bases[index]);
    const char c = bases[bases.size() - 1 - index];
    return static_cast<unsigned char>(c) < 128 ? letterOf(complementOf(c)) : letterOf(c);
}

int StripPicture::qualityAt(int index) const {
    const std::vector<int>& q = qualitiesOf();
    const std::size_t i = reversed ? static_cast<std::size_t>(baseCount() - 1 - index) : static_cast<std::size_t>(index);
    return i < q.size() ? std::max(0, q[i]) : 0;
}

int StripPicture::letterWidth(wxDC& dc, wxUniChar c) {
    for (const auto& [letter, width] : letterWidths)
        if (letter == c) return width;
    const int width = dc.GetTextExtent(wxString(c)).x;
    letterWidths.emplace_back(c, width);
    return width;
}

void StripPicture::draw(wxDC& dc, const wxRect& visible, const wxPoint& at) {
    if (!read) return;
    // Strip coordinates: x in trace pixels, y from the strip's top (visible.y).
    const wxPoint shift = at - visible.GetTopLeft();
    KeepDrawState keep(dc);
    switchOffAntialiasing(dc);
    AreaClip clip(dc, wxRect(at, visible.GetSize()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(wxRect(at, visible.GetSize()));
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    if (role == Role::Ruler)
        drawRuler(dc, visible.x, visible.x + visible.width, shift);
    else
        drawBases(dc, visible, shift);
}

void StripPicture::drawRuler(wxDC& dc, int left, int right, const wxPoint& shift) {
    dc.DrawLine(left + shift.x, 19 + shift.y, right + shift.x, 19 + shift.y);
    dc.SetTextForeground(*wxBLACK);
    dc.SetFont(rulerFont);
    const int samples = lastSample();
    int step = (samples / 9) / std::max(1, level);
    if (step < 1) step = 1;
    // Only the labels near the visible stretch; the rest would be clipped.
    int first = 0;
    if (xScale > 0.0) {
        const double leftSample = (left - 64) / xScale;
        if (leftSample > 0) first = static_cast<int>(std::min(leftSample, static_cast<double>(samples))) / step * step;
    }
    // Labels are centred on their sample but held wholly inside the
    // curve's extent: "0" starts at the left edge, the last label ends at
    // the last sample.
    const int end = toPixel(samples * xScale);
    wxString label;
    for (int i = first; i < samples; i += step) {
        label.Printf("%d", i);
        const int width = dc.GetTextExtent(label).x;
        const int centred = toPixel(i * xScale - width / 2);
        if (centred > right) break;
        const int x = std::max(0, std::min(centred, end - width));
        drawText(dc, label, x + shift.x, shift.y);
        if (i > samples - step) break;  // the next step would pass INT_MAX
    }
}

void StripPicture::drawBases(wxDC& dc, const wxRect& visible, const wxPoint& shift) {
    const int left = visible.x;
    const int right = visible.x + visible.width;
    dc.DrawLine(left + shift.x, 39 + shift.y, right + shift.x, 39 + shift.y);
    if (markShown) {
        const wxColour markColour(255, 213, 153);
        dc.SetBrush(wxBrush(markColour, wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(markColour, 1, wxPENSTYLE_SOLID));
        dc.DrawRectangle(markFrom - 1 + shift.x, shift.y, markUntil - markFrom, visible.height - 1);
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    }
    dc.SetFont(letterFont);
    letterWidths.clear();
    // The first base drawn is the first one right of the view's left edge.
    // Letters and numbers reach at most some 30 pixels either side of their
    // base: only the bases of that stretch are looked at, found by
    // bisection over the bases ordered by x, whatever the order of the
    // peaks in the file.
    const std::size_t from = std::max(firstRankRightOf(left - 30.0, true),
                                      firstRankRightOf(viewStartSet ? viewStart : left, false));
    const std::size_t to = firstRankRightOf(right + 30.0, false);
    // Letters closer than their own width run into each other: then only
    // every n-th base is lettered (every second one at x0.5 of a usual
    // read), and the numbers likewise thin out to one in m of their steps,
    // so that they stay apart. Both counts follow the base number, so
    // every repaint and scroll picks the same bases. Bases piled on one
    // pixel (a damaged file) draw one letter and one number there.
    const double spacing = endSpacing * xScale;
    const int numberStep = level == 1 ? 50 : 10;
    const int letterGap = letterWidth(dc, 'G') + 1;
    const int numberGap = dc.GetTextExtent("00000").x + 4;
    const long long letterStride = spacing > 0 ? std::max(1.0, std::ceil(letterGap / spacing)) : 1;
    const long long numberStride =
        spacing > 0 ? static_cast<long long>(std::max(1.0, std::ceil(numberGap / (spacing * numberStep)))) *
                          numberStep
                    : numberStep;
    int lastLetterX = INT_MIN, lastNumberX = INT_MIN;
    wxString number;
    for (std::size_t r = from; r < to; ++r) {
        const int index = baseOfRank(r);
        const long long k = index + 1;
        const double x = positionAt(index);
        const int pixel = toPixel(x);
        if (basesShown && k % letterStride == 0 && pixel != lastLetterX) {
            lastLetterX = pixel;
            // A, C, G, T in their colours in either case, anything else
            // (IUPAC codes, "-") in N's.
            const wxUniChar c = letterAt(index);
            dc.SetTextForeground(colours[colourSlotOf(c)]);
            drawText(dc, wxString(c), toPixel(x - letterWidth(dc, c) / 2) + shift.x, 20 + shift.y);
        }
        if (numbersShown && k % numberStride == 0 && pixel != lastNumberX) {
            lastNumberX = pixel;
            dc.SetTextForeground(*wxBLACK);
            number.Printf("%lld", k);
            const int half = dc.GetTextExtent(number).x / 2;
            drawText(dc, number, toPixel(x - half) + shift.x, shift.y);
        }
    }
    if (mixedShown) drawMixed(dc, from, to, letterStride, shift);
    if (qualityShown) drawQualities(dc, left, right, shift);
    if (shadingShown) {
        // The clear stretch's x in the direction shown.
        const double last = lastSample();
        const double a = reversed ? last - clearSamples.to : clearSamples.from;
        const double b = reversed ? last - clearSamples.from : clearSamples.to;
        shadeOutside(dc, wxRect(left + shift.x, visible.y + shift.y, right - left, visible.height),
                     !clearSamples.any,
                     a * xScale + shift.x, b * xScale + shift.x);
    }
    if (!referenceRow.empty()) drawReference(dc, left, right, shift);
}

void StripPicture::drawMixed(wxDC& dc, std::size_t from, std::size_t to, long long letterStride,
                             const wxPoint& shift) {
    if (mixedLetters.empty()) return;
    dc.SetFont(mixedFont);
    // Widths of the few letters of this font, measured once per drawing.
    std::vector<std::pair<char, int>> widths;
    auto widthOf = [&](char letter, const wxString& text) {
        for (const auto& [known, width] : widths)
            if (known == letter) return width;
        widths.emplace_back(letter, dc.GetTextExtent(text).x);
        return widths.back().second;
    };
    const int count = baseCount();
    // Under the bases that have a letter above (where bases crowd, every
    // n-th one): the smaller secondary letters stay apart as they do.
    int lastX = INT_MIN;
    for (std::size_t r = from; r < to; ++r) {
        const int index = baseOfRank(r);
        const std::size_t fileIndex =
            static_cast<std::size_t>(reversed ? count - 1 - index : index);
        if (fileIndex >= mixedLetters.size() || mixedLetters[fileIndex] == 0) continue;
        const double x = positionAt(index);
        if ((index + 1) % letterStride != 0 || toPixel(x) == lastX) continue;
        lastX = toPixel(x);
        const char letter = reversed ? complementOf(mixedLetters[fileIndex]) : mixedLetters[fileIndex];
        const wxString text(letterOf(letter));
        dc.SetTextForeground(colours[colourSlotOf(text[0])]);
        const int width = widthOf(letter, text);
        drawText(dc, text, toPixel(x - width / 2.0) + shift.x, 40 + shift.y);
    }
}

const wxColour& StripPicture::differenceColour() {
    static const wxColour colour(255, 196, 0);
    return colour;
}

void StripPicture::drawReference(wxDC& dc, int left, int right, const wxPoint& shift) {
    const int n = baseCount();
    if (n == 0) return;
    const int top = referenceRowTop() + shift.y;
    const auto shownLetter = [this](char c) { return reversed ? complementOf(c) : c; };
    // Letters in black on the highlight, else in the colour of their base.
    const auto drawLetters = [&](const std::string& text, double centre, bool differs) {
        const wxSize extent = dc.GetTextExtent(text);
        const int x = toPixel(centre - extent.x / 2.0) + shift.x;
        if (differs) {
            dc.SetPen(wxPen(wxColour(40, 40, 40), 1, wxPENSTYLE_SOLID));
            dc.SetBrush(wxBrush(differenceColour(), wxBRUSHSTYLE_SOLID));
            dc.DrawRectangle(x - 2, top + 1, extent.x + 4, referenceBand - 2);
            dc.SetTextForeground(*wxBLACK);
        } else {
            dc.SetTextForeground(colours[colourSlotOf(text.size() == 1 ? text[0] : 'N')]);
        }
        drawText(dc, text, x, top + (referenceBand - extent.y) / 2);
    };
    dc.SetFont(letterFont);
    const std::size_t from = firstRankRightOf(left - 30.0, true);
    const std::size_t to = firstRankRightOf(right + 30.0, false);
    for (std::size_t r = from; r < to; ++r) {
        const int index = baseOfRank(r);
        const int forward = reversed ? n - 1 - index : index;
        if (forward < 0 || static_cast<std::size_t>(forward) >= referenceRow.size()) continue;
        const ReferenceBase& base = referenceRow[static_cast<std::size_t>(forward)];
        if (base.letter) drawLetters(std::string(1, shownLetter(base.letter)), positionAt(index), base.differs);
        // Reference bases the read lacks lie between this base and the next
        // one of the file's order.
        const int other = reversed ? index - 1 : index + 1;
        if (!base.missingAfter.empty() && other >= 0 && other < n) {
            std::string missing = base.missingAfter;
            if (reversed) {
                std::reverse(missing.begin(), missing.end());
                for (char& c : missing) c = shownLetter(c);
            }
            drawLetters(missing, (positionAt(index) + positionAt(other)) / 2, true);
        }
    }
}

void StripPicture::drawQualities(wxDC& dc, int left, int right, const wxPoint& shift) {
    if (qualitiesOf().empty() || baseCount() == 0) return;
    // A mid grey, darker on a light background and lighter on a dark one,
    // so the bars read on every background colour; the line at 20 halfway
    // between the bars' grey and the background.
    const double luminance =
        (0.299 * background.Red() + 0.587 * background.Green() + 0.114 * background.Blue()) / 255;
    const int grey = luminance >= 0.5 ? 110 : 175;
    const wxColour barColour(grey, grey, grey);
    const wxColour lineColour((grey + background.Red()) / 2, (grey + background.Green()) / 2,
                              (grey + background.Blue()) / 2);
    const int top = 40 + (mixedShown ? mixedBand : 0);  // under the secondary letters
    const int bottom = top + qualityBand - 2 + shift.y;  // the value 0
    const int span = qualityBand - 4;                     // pixels for the values 0..qualityCap
    dc.SetPen(wxPen(lineColour, 1, wxPENSTYLE_SOLID));
    const int lineY = bottom - 20 * span / qualityCap;
    dc.DrawLine(left + shift.x, lineY, right + shift.x, lineY);

    // Bars three fifths of a base spacing wide, 1 to 8 pixels.
    const int width = std::clamp(static_cast<int>(endSpacing * xScale * 0.6), 1, 8);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(barColour, wxBRUSHSTYLE_SOLID));
    const std::size_t from = firstRankRightOf(static_cast<double>(left - width), true);
    const std::size_t to = firstRankRightOf(static_cast<double>(right + width), false);
    // Bases piled on one pixel (a damaged file) draw one bar there.
    int lastX = INT_MIN;
    for (std::size_t r = from; r < to; ++r) {
        const int index = baseOfRank(r);
        const int h = std::min(qualityAt(index), qualityCap) * span / qualityCap;
        const int x = toPixel(positionAt(index));
        if (h <= 0 || x == lastX) continue;
        lastX = x;
        dc.DrawRectangle(x - width / 2 + shift.x, bottom - h + 1, width, h);
    }
}

}  // namespace lumtraviews
