// The intensity axis beside the raw view.
#pragma once

#include <wx/dc.h>
#include <wx/panel.h>

#include <vector>

class ownScalaWindow : public wxPanel {
public:
    ownScalaWindow(wxWindow* parent, wxWindowID id = wxID_ANY,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxTAB_TRAVERSAL, const wxString& name = "scalaPanel");

    void setMinMax(int min, int max);
    void setFaktor(float f);
    void drawScala(bool b);
    // Draws the panel at the given client size on `dc`.
    void paintScale(wxDC& dc, int width, int height);

    // One label of the axis: its value, its text and where it is drawn.
    struct Label {
        int value;
        wxString text;
        wxRect box;
    };
    // The labels drawn at the given client size in the DC's font, from the
    // top down: values from the lowest raw value (-minVal) to the largest
    // (maxVal) in equal steps from 0, as many as fit without overlapping,
    // each wholly inside the panel; the largest value first.
    std::vector<Label> layoutLabels(wxDC& dc, int width, int height) const;

    bool drawScale = false;
    int minVal = 0;
    int maxVal = 0;
    float faktor = 0.0f;
    int winHeight = 0, winWidth = 0;

private:
    void OnPaint(wxPaintEvent& event);
    wxDECLARE_EVENT_TABLE();
};
