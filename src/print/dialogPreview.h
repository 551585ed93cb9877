// The system print dialog's Preview button. On GTK the toolkit leaves that
// button to GTK, which hands the pages to an external previewer program
// and reports the dialog as a finished print; this notes the press so that
// the viewer can open its own preview of the same pages.
#pragma once

#include <functional>

// Runs `print` (which shows the print dialog) and tells whether the
// dialog's Preview button was pressed meanwhile.
bool runNotingDialogPreview(const std::function<void()>& print);
