// The picture of the intensity scale beside the raw view, drawn with no
// window behind it.
#pragma once

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/string.h>

#include <vector>

namespace lumtraviews {

class ScalePicture {
public:
    ScalePicture();
    // The curves span the raw values from -lowest to highest.
    void setMinMax(int lowest, int highest);
    // Pixels per raw unit, as the raw view draws them.
    void setFaktor(float pixelsPerUnit) { faktor = pixelsPerUnit; }
    void setShown(bool on) { shown = on; }
    // Where the raw view draws the lowest value (its bottom line); without
    // it, where a fit without peak gain puts it.
    void setBottom(double y) {
        bottom = y;
        bottomSet = true;
    }
    void setFont(const wxFont& f) { font = f; }

    // One label of the axis: its value, its text and where it is drawn.
    struct Label {
        int value;
        wxString text;
        wxRect box;
    };
    // The labels drawn at the given size in the picture's font (set on the
    // DC), from the top down: values from the lowest raw value to the
    // largest in equal steps from 0, as many as fit without overlapping,
    // each wholly inside the picture; the largest value first.
    std::vector<Label> layoutLabels(wxDC& dc, int width, int height) const;

    // Draws the panel of the given size with its top-left at the DC's
    // logical (0, 0): the axis line at the right edge and the labels.
    void draw(wxDC& dc, int width, int height) const;

    int minVal = 0;
    int maxVal = 0;
    float faktor = 0.0f;
    bool shown = false;

private:
    double bottomY() const;
    wxFont font;
    bool bottomSet = false;
    double bottom = 0.0;
};

}  // namespace lumtraviews
