#include "views/ownBasesWindow.h"

#include <wx/dc.h>
#include <wx/font.h>

#include <algorithm>
#include <cmath>

#include "sequence/sequence.h"
#include "views/drawHelpers.h"

namespace {

// Half the width of `text` in the DC's font: texts are centred on their x.
int halfTextWidth(wxDC& dc, const wxString& text) { return dc.GetTextExtent(text).x / 2; }

// Base letters are ASCII; other characters have no complement.
wxUniChar complementOfLetter(wxUniChar c) {
    return c.IsAscii() ? wxUniChar(complementOf(static_cast<char>(c.GetValue()))) : c;
}

}  // namespace

ownBasesWindow::ownBasesWindow(bool raw, bool calc, wxWindow* parent, wxWindowID id,
                               const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxScrolledWindow(parent, id, pos, size, style, name) {
    isRaw = raw;
    isCalc = calc;
    // Letters stay readable until the colour settings arrive.
    colG = colA = colT = colC = colN = *wxBLACK;
}

void ownBasesWindow::setBaseArray(wxString base, int nrBases, int* peaks, int nrSamples) {
    Show(true);
    scalaAlt = 0.0;
    traceX = 0;
    scale = 1;
    bases = base;
    samAmmount = std::max(0, nrSamples - 1);
    // Never trust the count beyond the letters and peaks actually given.
    int count = std::max(0, nrBases);
    if (!peaks) count = 0;
    count = std::min(count, static_cast<int>(bases.length()));
    basAmmount = count;

    basesReverse.clear();
    peakTraces.assign(count, 0);
    positions.assign(count, 0.0);
    peakTracesReverse.assign(count, 0);
    positionsReverse.assign(count, 0.0);
    numbers.assign(samAmmount, 0.0);
    // Peaks come from the file: each is held to the sample range, so every
    // position and its mirror stay within the trace.
    for (int i = 0; i < count; ++i) peakTraces[i] = std::clamp(peaks[i], 0, samAmmount);
    for (int i = 0; i < count; ++i) {
        positions[i] = peakTraces[i];
        peakTracesReverse[i] = samAmmount - peakTraces[count - 1 - i];
        positionsReverse[i] = peakTracesReverse[i];
        basesReverse.Append(complementOfLetter(bases[count - 1 - i]));
    }
    for (int i = 0; i < samAmmount; ++i) numbers[i] = i;

    // A hit that ends with the last base is closed one mean base spacing
    // after it (at least one sample), in both directions alike.
    endSpacing = 1.0;
    if (count > 1)
        endSpacing = std::max(1.0, std::fabs(static_cast<double>(peakTraces[count - 1]) -
                                             peakTraces[0]) /
                                       (count - 1));
    positionsSorted = std::is_sorted(positions.begin(), positions.end()) &&
                      std::is_sorted(positionsReverse.begin(), positionsReverse.end());
    currentScala = 1.0;

    reverseDirection = false;
    searchRectPos = searchRectUntilPos = 0;
    originalRectPos = originalRectLength = 0;
    hasMark = false;
    qualities.clear();
    qualitiesReverse.clear();
    paintIt = true;
    Refresh();
    firstTime = false;
}

void ownBasesWindow::scaleBases(double scala, int length, bool drawBas, bool drawNum) {
    currentScala = scala;
    if (isRaw) {
        scale = std::max(1, length);
        for (int i = 0; i < samAmmount; ++i) numbers[i] = i * scala;
    }
    if (isCalc) {
        drawBases = drawBas;
        drawNumbers = drawNum;
        for (int i = 0; i < basAmmount; ++i) {
            positions[i] = peakTraces[i] * scala;
            positionsReverse[i] = peakTracesReverse[i] * scala;
        }
    }
    if (hasMark) {
        searchRectPos = findPosition(originalRectPos);
        searchRectUntilPos = findPosition(originalRectPos + originalRectLength);
    }
    if (scala != scalaAlt) {
        traceX = 0;
        scalaAlt = scala;
    }
    factorX = length;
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

double ownBasesWindow::positionAt(int index) const {
    if (basAmmount <= 0) return 0.0;
    const std::vector<double>& p = reverseDirection ? positionsReverse : positions;
    if (index < 0) index = 0;
    if (index < basAmmount) return p[index];
    // One past the last base: the last base plus the mean spacing.
    return p[basAmmount - 1] + endSpacing * currentScala;
}

int ownBasesWindow::findPosition(int pos) { return lumtraviews::toPixel(positionAt(pos)); }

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

int ownBasesWindow::countNotGreater(double x) const {
    const std::vector<double>& p = reverseDirection ? positionsReverse : positions;
    const auto end = p.begin() + basAmmount;
    if (positionsSorted) return static_cast<int>(std::upper_bound(p.begin(), end, x) - p.begin());
    int c = 0;
    while (c < basAmmount && p[c] <= x) ++c;
    return c;
}

int ownBasesWindow::countBases(int start, int length) {
    const int c1 = countNotGreater(start);
    const int c2 = countNotGreater(static_cast<double>(start) + length);
    return c2 - c1 + 1;
}

double ownBasesWindow::nextBaseRightOf(double x) const {
    const std::vector<double>& p = reverseDirection ? positionsReverse : positions;
    const auto end = p.begin() + basAmmount;
    if (positionsSorted) {
        const auto it = std::upper_bound(p.begin(), end, x);
        return it == end ? HUGE_VAL : *it;
    }
    double next = HUGE_VAL;
    for (auto it = p.begin(); it != end; ++it)
        if (*it > x && *it < next) next = *it;
    return next;
}

void ownBasesWindow::reverseComplement() { reverseDirection = !reverseDirection; }

void ownBasesWindow::setQualities(const std::vector<int>& values) {
    qualities.assign(basAmmount, 0);
    for (int i = 0; i < basAmmount && i < static_cast<int>(values.size()); ++i)
        qualities[i] = std::max(0, values[i]);
    qualitiesReverse.assign(qualities.rbegin(), qualities.rend());
    Refresh();
}

bool ownBasesWindow::hasQualities() const {
    return std::any_of(qualities.begin(), qualities.end(), [](int q) { return q > 0; });
}

void ownBasesWindow::showQuality(bool on) {
    if (on == qualityShown) return;
    qualityShown = on;
    const int height = GetSize().y + (on ? qualityBand : -qualityBand);
    SetMinSize(wxSize(GetMinSize().x, height));
    SetSize(wxSize(GetSize().x, height));
    if (GetParent() && GetParent()->GetSizer()) GetParent()->Layout();
    Refresh();
}

void ownBasesWindow::drawQualities(wxDC& dc, int left, int right, const wxPoint& shift) {
    const std::vector<double>& p = reverseDirection ? positionsReverse : positions;
    const std::vector<int>& q = reverseDirection ? qualitiesReverse : qualities;
    const int n = std::min(basAmmount, static_cast<int>(q.size()));
    if (n == 0) return;
    // A mid grey, darker on a light background and lighter on a dark one,
    // so the bars read on every background colour; the line at 20 halfway
    // between the bars' grey and the background.
    const wxColour back = lumtraviews::viewBackground(*this);
    const double luminance = (0.299 * back.Red() + 0.587 * back.Green() + 0.114 * back.Blue()) / 255;
    const int grey = luminance >= 0.5 ? 110 : 175;
    const wxColour barColour(grey, grey, grey);
    const wxColour lineColour((grey + back.Red()) / 2, (grey + back.Green()) / 2,
                              (grey + back.Blue()) / 2);
    const int bottom = 40 + qualityBand - 2 + shift.y;  // the value 0
    const int span = qualityBand - 4;          // pixels for the values 0..qualityCap
    dc.SetPen(wxPen(lineColour, 1, wxPENSTYLE_SOLID));
    const int lineY = bottom - 20 * span / qualityCap;
    dc.DrawLine(left + shift.x, lineY, right + shift.x, lineY);

    // Bars three fifths of a base spacing wide, 1 to 8 pixels.
    const int width = std::clamp(static_cast<int>(endSpacing * currentScala * 0.6), 1, 8);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(barColour, wxBRUSHSTYLE_SOLID));
    int first = 0;
    if (positionsSorted)
        first = static_cast<int>(std::lower_bound(p.begin(), p.begin() + n,
                                                  static_cast<double>(left - width)) -
                                 p.begin());
    for (int i = first; i < n; ++i) {
        const double x = p[i];
        if (positionsSorted && x - width > right) break;
        const int h = std::min(q[i], qualityCap) * span / qualityCap;
        if (h <= 0) continue;
        dc.DrawRectangle(lumtraviews::toPixel(x) - width / 2 + shift.x, bottom - h + 1, width, h);
    }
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
                                   draw(mem, wxRect(area.x, 0, area.width, GetClientSize().y));
                               });
}

int ownBasesWindow::letterWidth(wxDC& dc, wxUniChar c) {
    for (const auto& [letter, width] : letterWidths)
        if (letter == c) return width;
    const int width = dc.GetTextExtent(wxString(c)).x;
    letterWidths.emplace_back(c, width);
    return width;
}

void ownBasesWindow::draw(wxDC& dc, const wxRect& visible) {
    drawAt(dc, visible, visible.GetTopLeft());
}

void ownBasesWindow::drawAt(wxDC& dc, const wxRect& visible, const wxPoint& at) {
    if (!paintIt) return;
    // Strip coordinates: x in trace pixels, y from the strip's top (visible.y).
    const wxPoint shift = at - visible.GetTopLeft();
    lumtraviews::KeepDrawState keep(dc);
    lumtraviews::switchOffAntialiasing(dc);
    wxDCClipper clip(dc, wxRect(at, visible.GetSize()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(lumtraviews::viewBackground(*this)));
    dc.DrawRectangle(wxRect(at, visible.GetSize()));
    xpos = visible.width;
    ypos = visible.height;
    const int left = visible.x;
    const int right = visible.x + visible.width;
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));

    if (isRaw) {
        dc.DrawLine(left + shift.x, 19 + shift.y, right + shift.x, 19 + shift.y);
        dc.SetTextForeground(*wxBLACK);
        dc.SetFont(GetFont());
        int step = (samAmmount / 9) / std::max(1, scale);
        if (step < 1) step = 1;
        // Only the labels near the visible stretch; the rest would be clipped.
        int first = 0;
        if (currentScala > 0.0) {
            const double leftSample = (left - 64) / currentScala;
            if (leftSample > 0)
                first = static_cast<int>(std::min(leftSample, static_cast<double>(samAmmount))) /
                        step * step;
        }
        for (int i = first; i < samAmmount; i += step) {
            help.Printf("%d", i);
            ausgleich = halfTextWidth(dc, help);
            const int x = lumtraviews::toPixel(numbers[i] - ausgleich);
            if (x > right) break;
            dc.DrawText(help, x + shift.x, shift.y);
            if (i > samAmmount - step) break;  // the next step would pass INT_MAX
        }
    }

    if (isCalc) {
        dc.DrawLine(left + shift.x, 39 + shift.y, right + shift.x, 39 + shift.y);
        const std::vector<double>& p = reverseDirection ? positionsReverse : positions;
        const wxString& seq = reverseDirection ? basesReverse : bases;
        // The first base right of the left edge: found by bisection while
        // the peaks rise, so a repaint does not walk the whole read.
        nbr = 0;
        if (positionsSorted) {
            const auto first = std::upper_bound(p.begin(), p.begin() + basAmmount,
                                                static_cast<double>(left));
            if (first != p.begin() + basAmmount) nbr = static_cast<int>(first - p.begin()) + 1;
        } else {
            for (int i = 0; i < basAmmount; ++i) {
                if (p[i] > left) {
                    nbr = i + 1;
                    break;
                }
            }
        }
        if (hasMark) {
            const wxColour markColour(255, 213, 153);
            dc.SetBrush(wxBrush(markColour, wxBRUSHSTYLE_SOLID));
            dc.SetPen(wxPen(markColour, 1, wxPENSTYLE_SOLID));
            dc.DrawRectangle(searchRectPos - 1 + shift.x, shift.y,
                             searchRectUntilPos - searchRectPos, ypos - 1);
            dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_SOLID));
        }
        dc.SetFont(wxFont(11, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        letterWidths.clear();
        const wxColour* const colours[5] = {&colG, &colA, &colT, &colC, &colN};
        if (nbr > 0) {
            for (int k = nbr; k <= basAmmount; ++k) {
                // Letters and numbers reach at most some 30 pixels left of
                // their base: the rest lies beyond the right edge.
                if (positionsSorted && p[k - 1] - 30 > right) break;
                // Every letter is drawn: A, C, G, T in their colours in
                // either case, anything else (IUPAC codes, "-") in N's.
                const wxUniChar c = seq[k - 1];
                dc.SetTextForeground(*colours[lumtraviews::colourSlotOf(c)]);
                drawData(dc, k, c, p[k - 1], shift);
            }
        }
        if (qualityShown) drawQualities(dc, left, right, shift);
    }
}

void ownBasesWindow::drawData(wxDC& dc, int k, wxUniChar c, double baseX, const wxPoint& shift) {
    if (drawBases)
        dc.DrawText(wxString(c), lumtraviews::toPixel(baseX - letterWidth(dc, c) / 2) + shift.x,
                    20 + shift.y);
    if (drawNumbers && ((factorX > 1 && k % 10 == 0) || (factorX == 1 && k % 50 == 0))) {
        dc.SetTextForeground(*wxBLACK);
        help.Printf("%d", k);
        ausgleich = halfTextWidth(dc, help);
        dc.DrawText(help, lumtraviews::toPixel(baseX - ausgleich) + shift.x, shift.y);
    }
}
