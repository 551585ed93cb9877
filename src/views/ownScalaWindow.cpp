/*
 * Stores the axis range, factor, bottom line and visibility, and builds a fresh ScalePicture from
 * them for each paint or label query, so both follow the same values. The setters only store: a
 * caller must call Refresh afterwards for a change to show.
 */
#include "views/ownScalaWindow.h"

#include <wx/dcclient.h>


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

void ownScalaWindow::setBottom(float y) { bottom = y; }

void ownScalaWindow::drawScala(bool b) { drawScale = b; }

void ownScalaWindow::OnPaint(wxPaintEvent& event) {
    wxPaintDC dc(this);
    GetClientSize(&winWidth, &winHeight);
    paintScale(dc, winWidth, winHeight);
}

void ownScalaWindow::paintScale(wxDC& dc, int width, int height) { picture().draw(dc, width, height); }

lumtraviews::ScalePicture ownScalaWindow::picture() const {
    lumtraviews::ScalePicture shown;
    shown.setMinMax(minVal, maxVal);
    shown.setFaktor(faktor);
    shown.setShown(drawScale);
    // The default of -1 is not passed on, so the picture keeps its own bottom; 0 is a valid
    // position.
    if (bottom >= 0) shown.setBottom(bottom);
    return shown;
}

std::vector<ownScalaWindow::Label> ownScalaWindow::layoutLabels(wxDC& dc, int width, int height) const {
    return picture().layoutLabels(dc, width, height);
}
