#include "views/ownScalaWindow.h"

#include <wx/dcclient.h>
#include <wx/font.h>

wxBEGIN_EVENT_TABLE(ownScalaWindow, wxPanel)
    EVT_PAINT(ownScalaWindow::OnPaint)
wxEND_EVENT_TABLE()

ownScalaWindow::ownScalaWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name) {
    drawScale = false;
}

void ownScalaWindow::setMinMax(int min, int max) {
    minVal = min;
    maxVal = max;
}

void ownScalaWindow::setFaktor(float f) { faktor = f; }

void ownScalaWindow::drawScala(bool b) { drawScale = b; }

void ownScalaWindow::OnPaint(wxPaintEvent& event) {
    wxPaintDC dc(this);
    GetClientSize(&winWidth, &winHeight);
    paintScale(dc, winWidth, winHeight);
}

void ownScalaWindow::paintScale(wxDC& dc, int width, int height) {
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(width - 1, 0, width - 1, height);
    if (!drawScale) return;
    const int schritt = (maxVal - minVal) / 15;
    dc.SetFont(wxFont(6, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    dc.SetTextForeground(*wxBLACK);
    wxString label;
    for (int k = 1; k <= 2; ++k) {
        label.Printf("-%d", k * schritt);
        dc.DrawText(label, 5, static_cast<int>((maxVal + k * schritt) * faktor + 12));
    }
    for (int k = 0; k <= 15; ++k) {
        label.Printf("%d", k * schritt);
        dc.DrawText(label, 5, static_cast<int>((maxVal - k * schritt) * faktor + 12));
    }
}
