/*
 * Shows the strip that goes with a trace, either the base letters with an optional quality band or
 * the ruler, and answers where its bases lie in pixels. A read comes in through setBaseArray or
 * setShownRead; both go through takeRead, which resets scale, scroll, direction and mark. Later
 * calls change the window's members, and picture() copies these into the StripPicture that draws
 * and computes positions, so queries and paints start from it. The owner scales with scaleBases
 * first and then sets the scroll position with setTraceX.
 */
#include "views/ownBasesWindow.h"

#include <wx/dc.h>
#include <wx/tooltip.h>

#include <algorithm>

#include "sequence/sequence.h"
#include "views/drawHelpers.h"

namespace {

// Base letters are ASCII; other characters have no complement.
wxUniChar complementOfLetter(wxUniChar c) {
    return c.IsAscii() ? wxUniChar(complementOf(static_cast<char>(c.GetValue()))) : c;
}

// Letters are single bytes in a record; a character beyond Latin-1 (never
// read from a file) stands as N.
std::string bytesOf(const wxString& text, std::size_t count) {
    std::string bytes;
    bytes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const wxUniChar c = text[i];
        bytes += c.GetValue() < 256 ? static_cast<char>(c.GetValue()) : 'N';
    }
    return bytes;
}

}  // namespace

// The position lists are given functions that read the members when called, so they follow a new
// read or scale without being filled again. Because these capture this, the lists are tied to this
// one window.
ownBasesWindow::ownBasesWindow(bool raw, bool calc, wxWindow* parent, wxWindowID id,
                               const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxScrolledWindow(parent, id, pos, size, style, name),
      positions([this] { return static_cast<std::size_t>(basAmmount); },
                [this](std::size_t i) { return picture().forwardPosition(static_cast<int>(i)); }),
      positionsReverse([this] { return static_cast<std::size_t>(basAmmount); },
                       [this](std::size_t i) { return picture().reversePosition(static_cast<int>(i)); }),
      numbers([this] { return static_cast<std::size_t>(samAmmount); },
              [this](std::size_t i) { return static_cast<double>(i) * currentScala; }),
      peakTraces([this] { return static_cast<std::size_t>(basAmmount); },
                 [this](std::size_t i) {
                     const ShownRead& r = *shown.shownRead();
                     return isRaw ? r.rawPeaks[i] : r.peaks[i];
                 }),
      peakTracesReverse([this] { return static_cast<std::size_t>(basAmmount); },
                        [this](std::size_t i) {
                            // Mirrors the peaks and turns their order round: with samAmmount 99
                            // and peaks 10, 40, 90, the first reversed peak is 99 - 90 = 9 and the
                            // last 99 - 10 = 89, so the list rises again.
                            return samAmmount - peakTraces[static_cast<std::size_t>(basAmmount) - 1 - i];
                        }),
      shown(raw ? lumtraviews::StripPicture::Role::Ruler : lumtraviews::StripPicture::Role::Bases) {
    isRaw = raw;
    isCalc = calc;
    // Letters stay readable until the colour settings arrive.
    colG = colA = colT = colC = colN = *wxBLACK;
    Bind(wxEVT_MOTION, &ownBasesWindow::onMotion, this);
}

wxString ownBasesWindow::tipAt(const wxPoint& at) {
    if (!paintIt || !isCalc || basAmmount <= 0) return wxString();
    // Letters from y 20, the quality band below them while it is shown.
    const int bottom = 39 + (qualityShown ? qualityBand : 0);
    if (at.y < 20 || at.y > bottom) return wxString();
    lumtraviews::StripPicture& strip = picture();
    // The strip scrolls by traceX, not by the window's own scrolling, so the pointer is moved into
    // drawing coordinates first.
    const int index = strip.baseNear(static_cast<double>(at.x) + traceX);
    if (index < 0) return wxString();
    const wxString letter(strip.letterAt(index));
    wxString text = hasQualities() ? baseTip : baseTipWithoutQuality;
    // Each call replaces one place, so the order counts: the first %d takes the base number,
    // counted from 1, and the %d still left takes the quality.
    text.Replace("%d", wxString::Format("%d", index + 1), false);
    text.Replace("%s", letter, false);
    if (hasQualities()) text.Replace("%d", wxString::Format("%d", strip.qualityAt(index)), false);
    return text;
}

void ownBasesWindow::onMotion(wxMouseEvent& event) {
    const wxString text = tipAt(event.GetPosition());
    if (text.empty()) UnsetToolTip();
    else if (!GetToolTip() || GetToolTip()->GetTip() != text) SetToolTip(text);
    event.Skip();
}

void ownBasesWindow::setBaseArray(wxString base, int nrBases, int* peaks, int nrSamples) {
    // Never trust the count beyond the letters and peaks actually given.
    int count = std::max(0, nrBases);
    if (!peaks) count = 0;
    count = std::min(count, static_cast<int>(base.length()));
    auto read = std::make_shared<ShownRead>();
    const int samples = std::max(0, nrSamples);
    std::string& letters = isRaw ? read->rawBases : read->bases;
    std::vector<int>& peakList = isRaw ? read->rawPeaks : read->peaks;
    letters = bytesOf(base, static_cast<std::size_t>(count));
    // Peaks come from the file: each is held to the sample range, so every
    // position and its mirror stay within the trace.
    peakList.resize(count);
    // With 100 samples a peak of 120 becomes 99, whose mirror is 0. Without samples the inner max
    // keeps the upper bound at 0, since clamp needs its bounds in order.
    for (int i = 0; i < count; ++i) peakList[i] = std::clamp(peaks[i], 0, std::max(0, samples - 1));
    (isRaw ? read->rawPeakOrder : read->peakOrder) = orderOfPeaks(peakList);
    (isRaw ? read->rawSamples : read->samples) = samples;
    read->hasRaw = isRaw;
    // Must come before takeRead, which cuts bases to the peak count and builds the complement from
    // it.
    bases = base;
    takeRead(std::move(read), isRaw);
}

void ownBasesWindow::setShownRead(std::shared_ptr<const ShownRead> read, bool raw) {
    const std::string& letters = raw ? read->rawBases : read->bases;
    // Latin-1 turns each byte into one character, so letter indexes still match the peaks.
    bases = wxString(letters.data(), wxConvISO8859_1, letters.size());
    takeRead(std::move(read), raw);
    // takeRead has emptied the qualities and read has been moved from, so they are set after it
    // and fetched from the strip.
    if (!raw) setQualities(shown.shownRead()->qualities);
}

void ownBasesWindow::takeRead(std::shared_ptr<const ShownRead> read, bool raw) {
    Show(true);
    scalaAlt = 0.0;
    traceX = 0;
    scale = 1;
    // The index of the last sample, not the count: 100 samples give 99. Mirroring subtracts from
    // it, so sample 0 maps to 99.
    samAmmount = std::max(0, (raw ? read->rawSamples : read->samples) - 1);
    basAmmount = static_cast<int>((raw ? read->rawPeaks : read->peaks).size());
    bases.Truncate(static_cast<std::size_t>(basAmmount));
    shown.setRead(std::move(read), raw);
    basesReverse.clear();
    // Needs a letter for each peak: the Truncate above shortens bases but never lengthens it.
    for (int i = basAmmount - 1; i >= 0; --i) basesReverse.Append(complementOfLetter(bases[i]));
    currentScala = 1.0;
    reverseDirection = false;
    searchRectPos = searchRectUntilPos = 0;
    originalRectPos = originalRectLength = 0;
    hasMark = false;
    qualities.clear();
    qualitiesReverse.clear();
    shown.setQualities({});
    paintIt = true;
    Refresh();
    firstTime = false;
}

lumtraviews::StripPicture& ownBasesWindow::picture() {
    shown.setScale(currentScala, isRaw ? scale : factorX);
    shown.setShown(drawBases, drawNumbers);
    shown.setReversed(reverseDirection);
    shown.setMark(hasMark, searchRectPos, searchRectUntilPos);
    shown.setViewStart(traceX);
    shown.setColours(colG, colA, colT, colC, colN);
    shown.setBackground(lumtraviews::viewBackground(*this));
    shown.setRulerFont(GetFont());
    shown.showQuality(qualityShown);
    return shown;
}

void ownBasesWindow::scaleBases(double scala, int length, bool drawBas, bool drawNum) {
    currentScala = scala;
    if (isRaw) scale = std::max(1, length);
    if (isCalc) {
        drawBases = drawBas;
        drawNumbers = drawNum;
    }
    factorX = length;
    // The mark is kept as base index and length, and its pixels are worked out anew once the new
    // scale is in the members that findPosition reads through picture().
    if (hasMark) {
        searchRectPos = findPosition(originalRectPos);
        searchRectUntilPos = findPosition(originalRectPos + originalRectLength);
    }
    // A changed scale sends the strip back to its start, so a caller that keeps its place has to
    // call setTraceX afterwards, as stepZoom does.
    if (scala != scalaAlt) {
        traceX = 0;
        scalaAlt = scala;
    }
    Refresh();
}

void ownBasesWindow::setTraceX(int x) {
    traceX = x;
    Refresh();
}

void ownBasesWindow::setColours(wxString forG, wxString forA, wxString forT, wxString forC,
                                wxString forN) {
    colG = wxColour(forG);
    colA = wxColour(forA);
    colT = wxColour(forT);
    colC = wxColour(forC);
    colN = wxColour(forN);
}

int ownBasesWindow::findPosition(int pos) { return lumtraviews::toPixel(picture().positionAt(pos)); }

void ownBasesWindow::setSearchRectangleDimension(int pos, int length) {
    originalRectPos = pos;
    originalRectLength = length;
    hasMark = length != 0;
    if (!hasMark) {
        searchRectPos = searchRectUntilPos = 0;
    } else {
        searchRectPos = findPosition(pos);
        searchRectUntilPos = findPosition(pos + length);
    }
    Refresh();
}

int ownBasesWindow::countBases(int start, int length) {
    lumtraviews::StripPicture& strip = picture();
    const int c1 = strip.countNotGreater(start);
    const int c2 = strip.countNotGreater(static_cast<double>(start) + length);
    return c2 - c1 + 1;
}

double ownBasesWindow::nextBaseRightOf(double x) { return picture().nextBaseRightOf(x); }

// Flips a flag that picture() passes on; letters and peaks stay as loaded, a second call undoes
// it, and the repaint is left to the caller.
void ownBasesWindow::reverseComplement() { reverseDirection = !reverseDirection; }

void ownBasesWindow::setQualities(const std::vector<int>& values) {
    // A short list leaves 0 for the remaining bases, extra values are dropped and negative ones
    // become 0: -1, 20 for three bases gives 0, 20, 0. hasQualities takes 0 as no quality.
    qualities.assign(basAmmount, 0);
    for (int i = 0; i < basAmmount && i < static_cast<int>(values.size()); ++i)
        qualities[i] = std::max(0, values[i]);
    qualitiesReverse.assign(qualities.rbegin(), qualities.rend());
    shown.setQualities(qualities);
    Refresh();
}

bool ownBasesWindow::hasQualities() const {
    return std::any_of(qualities.begin(), qualities.end(), [](int q) { return q > 0; });
}

void ownBasesWindow::showQuality(bool on) {
    // A repeated call must not add or take the band's height twice, since the new height is worked
    // out from the current one.
    if (on == qualityShown) return;
    qualityShown = on;
    const int height = GetSize().y + (on ? qualityBand : -qualityBand);
    SetMinSize(wxSize(GetMinSize().x, height));
    SetSize(wxSize(GetSize().x, height));
    if (GetParent() && GetParent()->GetSizer()) GetParent()->Layout();
    Refresh();
}

void ownBasesWindow::isScf() {
    paintIt = false;
    ClearBackground();
    Disable();
    Refresh();
}

void ownBasesWindow::OnDraw(wxDC& dc) {
    if (!paintIt) return;
    lumtraviews::paintBuffered(*this, dc, buffer, wxPoint(traceX, 0),
                               [this](wxDC& mem, const wxRect& area) {
                                   // Columns are limited to the damaged ones but the full height
                                   // is drawn; rows outside the damage are not copied to the
                                   // window.
                                   draw(mem, wxRect(area.x, 0, area.width, GetClientSize().y));
                               });
}

void ownBasesWindow::draw(wxDC& dc, const wxRect& visible) {
    drawAt(dc, visible, visible.GetTopLeft());
}

void ownBasesWindow::drawAt(wxDC& dc, const wxRect& visible, const wxPoint& at) {
    if (!paintIt) return;
    xpos = visible.width;
    ypos = visible.height;
    picture().draw(dc, visible, at);
}
