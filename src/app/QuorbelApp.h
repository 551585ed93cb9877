// The application object: builds and shows the main window, finds the
// program's folder, applies the colours and loads the file named first on
// the command line.
#pragma once

#include <wx/app.h>

class QuorbelFrameApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
    // Left to right while the program uses wx's standard "C" locale (it
    // sets none of its own), as wx would answer; wx finds that answer in
    // its table of all languages, which it builds on the first question:
    // the first window asks it, at a cost of a few percent of start-up.
    wxLayoutDirection GetLayoutDirection() const override;
};
