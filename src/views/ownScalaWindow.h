// The intensity axis beside the raw view.
#pragma once

#include <wx/dc.h>
#include <wx/panel.h>

#include <vector>

#include "views/scalePicture.h"

class ownScalaWindow : public wxPanel {
public:
    ownScalaWindow(wxWindow* parent, wxWindowID id = wxID_ANY,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxTAB_TRAVERSAL, const wxString& name = "scalaPanel");

    void setMinMax(int min, int max);
    void setFaktor(float f);
    // Where the raw view draws its lowest value; the labels follow it when
    // the peaks are made higher or lower. -1: where the fit puts it.
    void setBottom(float y);
    void drawScala(bool b);
    // Draws the panel at the given client size on `dc`.
    void paintScale(wxDC& dc, int width, int height);

    using Label = lumtraviews::ScalePicture::Label;
    // The labels drawn at the given client size in the DC's font (see
    // ScalePicture::layoutLabels).
    std::vector<Label> layoutLabels(wxDC& dc, int width, int height) const;
    // The panel's picture as it stands: drawn by paint, export and tests.
    lumtraviews::ScalePicture picture() const;

    bool drawScale = false;
    int minVal = 0;
    int maxVal = 0;
    float faktor = 0.0f;
    float bottom = -1.0f;
    int winHeight = 0, winWidth = 0;

private:
    void OnPaint(wxPaintEvent& event);
    wxDECLARE_EVENT_TABLE();
};
