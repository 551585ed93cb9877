// The intensity axis beside the raw view.
#pragma once

#include <wx/dc.h>
#include <wx/panel.h>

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

    bool drawScale = false;
    int minVal = 0;
    int maxVal = 0;
    float faktor = 0.0f;
    int winHeight = 0, winWidth = 0;

private:
    void OnPaint(wxPaintEvent& event);
    wxDECLARE_EVENT_TABLE();
};
