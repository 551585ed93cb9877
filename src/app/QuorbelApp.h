// The application object: builds and shows the main window, finds the
// program's folder, applies the colours and loads the file named first on
// the command line.
#pragma once

#include <wx/app.h>

class QuorbelFrameApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
};
