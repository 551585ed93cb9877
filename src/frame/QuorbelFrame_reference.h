// The Reference page of the main window: a reference loaded by its button
// or by a drop, its record chooser, the summary of the shown read's
// alignment to it and the table of the differences. The alignment runs on
// a worker thread; the strip of the chromatogram shows the reference's row.
#pragma once

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "align/align.h"
#include "align/reference.h"

class ReferencePage {
public:
    // One alignment on the worker thread; the page takes the result of the
    // newest one only.
    struct Job {
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        unsigned generation = 0;
        align::Alignment result;
    };

    ReferencePage() = default;
    ReferencePage(const ReferencePage&) = delete;
    ReferencePage& operator=(const ReferencePage&) = delete;
    // Stops and waits for every alignment still running.
    ~ReferencePage();
    // Waits for the threads whose job is done.
    void joinFinished();

    wxPanel* page = nullptr;
    wxButton* loadButton = nullptr;
    wxStaticText* recordLabel = nullptr;
    wxChoice* recordChoice = nullptr;
    wxStaticText* summary = nullptr;
    wxListCtrl* table = nullptr;
    wxGauge* progress = nullptr;
    wxStaticText* progressText = nullptr;
    std::unique_ptr<wxTimer> progressTimer;

    // The loaded reference (null before one loads) and its chosen record.
    std::shared_ptr<const align::ReferenceFile> file;
    wxString path;
    int record = 0;
    // Why the last reference could not be read; empty when it could.
    wxString loadProblem;
    // The shown read's alignment to the chosen record; null while none.
    std::shared_ptr<const align::Alignment> alignment;
    bool aligning = false;
    // The difference last shown (index into alignment->differences), -1: none.
    int current = -1;
    int language = 2;

    std::vector<std::pair<std::thread, std::shared_ptr<Job>>> threads;
    unsigned generation = 0;
};
