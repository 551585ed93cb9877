#include "views/scalePicture.h"

#include <wx/pen.h>

#include <algorithm>
#include <cmath>

namespace lumtraviews {

ScalePicture::ScalePicture() : font(wxFontInfo(6).Family(wxFONTFAMILY_TELETYPE)) {}

void ScalePicture::setMinMax(int lowest, int highest) {
    minVal = lowest;
    maxVal = highest;
}

double ScalePicture::bottomY() const {
    return bottomSet ? bottom : (static_cast<double>(maxVal) + minVal) * faktor;
}

void ScalePicture::draw(wxDC& dc, int width, int height) const {
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(width - 1, 0, width - 1, height);
    if (!shown) return;
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    for (const Label& label : layoutLabels(dc, width, height)) dc.DrawText(label.text, label.box.GetPosition());
}

std::vector<ScalePicture::Label> ScalePicture::layoutLabels(wxDC& dc, int width,
                                                                int height) const {
    std::vector<Label> labels;
    // The curves span the raw values from -minVal (minVal is the shift) to
    // maxVal. Labels sit at equal steps from 0 (from the lowest value when 0
    // lies outside), fifteen of them up to the largest value, at least 1 apart.
    const double lo = -static_cast<double>(minVal);
    const double hi = maxVal;
    if (hi < lo) return labels;
    const double anchor = (lo <= 0.0 && hi >= 0.0) ? 0.0 : lo;
    const double up = hi - anchor;
    const double step = std::max(1.0, (up > 0.0 ? up : anchor - lo) / 15.0);
    const double kLow = std::ceil((lo - anchor) / step - 1e-9);
    const double kHigh = std::floor(up / step + 1e-9);

    // The label of value v has its top at bottom - (v + minVal) * faktor +
    // 12: the height of v in the raw view, below the ruler, where the lowest
    // value lies at `bottom` (at the fitted peak height, (maxVal + minVal) *
    // faktor, so that the largest value is at the top). Only steps whose label
    // lies in the panel are looked at, every `stride`-th so that neighbours
    // do not overlap; 1, 3, 5 or 15 keep the largest value among them.
    const int textHeight = dc.GetTextExtent("-0123456789").y;
    const double pitch = step * faktor;
    double kFrom = kHigh, kTo = kHigh;
    long long stride = 1;
    if (pitch > 0.0) {
        const double vMin = (bottomY() + 12 - height + textHeight) / static_cast<double>(faktor) - minVal;
        const double vMax = (bottomY() + 12) / static_cast<double>(faktor) - minVal;
        kFrom = std::max(kLow, std::ceil((vMin - anchor) / step - 1e-9));
        kTo = std::min(kHigh, std::floor((vMax - anchor) / step + 1e-9));
        const double needed = (textHeight + 1) / pitch;
        if (needed > 1e15) {
            kFrom = kTo = kHigh;
        } else if (needed > 5) {
            stride = 15 * static_cast<long long>(std::ceil(needed / 15));
        } else if (needed > 3) {
            stride = 5;
        } else if (needed > 1) {
            stride = 3;
        }
    }
    if (kFrom > kTo) return labels;

    wxString text;
    const auto consider = [&](long long k) {
        const int value = static_cast<int>(std::llround(anchor + static_cast<double>(k) * step));
        text.Printf("%d", value);
        const int textWidth = dc.GetTextExtent(text).x;
        const int x = std::min(5, width - 1 - textWidth);
        const double top = bottomY() - (static_cast<double>(value) + minVal) * faktor + 12;
        if (x < 0 || top < 0 || top + textHeight > height) return;
        const wxRect box(x, static_cast<int>(top), textWidth, textHeight);
        if (!labels.empty() && box.y <= labels.back().box.GetBottom()) return;
        labels.push_back(Label{value, text, box});
    };
    const long long high = static_cast<long long>(kHigh);
    if (kHigh <= kTo) consider(high);
    // Multiples of the stride below the largest value, from the top down.
    const long long below = std::min(static_cast<long long>(kTo), high - 1);
    long long k = below >= 0 ? below / stride * stride : -((-below + stride - 1) / stride) * stride;
    for (; k >= static_cast<long long>(kFrom); k -= stride) consider(k);
    return labels;
}

}  // namespace lumtraviews
