// Shared pieces of the main-window tests: a fresh shown frame per test and
// the real trace files, unpacked into the build folder when first asked for.
#pragma once

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/wfstream.h>
#include <wx/zstream.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "frame/QuorbelFrame.h"
#include "gui_support.h"

namespace frametest {

// Any modal dialog that no wxTEST_DIALOG expects fails the test and is
// answered with Cancel instead of blocking it.
class RefuseUnexpectedDialogs : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        ADD_FAILURE() << "unexpected dialog: " << dialog->GetTitle();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// An expected modal dialog of type T: `onShow` looks at it and returns what
// ShowModal returns.
template <typename T>
class ExpectDialog : public wxExpectModalBase<T, ExpectDialog<T>> {
public:
    explicit ExpectDialog(std::function<int(T*)> onShow) : onShow(std::move(onShow)) {}

protected:
    int OnInvoked(T* dialog) const override { return onShow(dialog); }

private:
    std::function<int(T*)> onShow;
};

// A message box: records "message|caption" and presses OK.
inline ExpectDialog<wxMessageDialog> expectMessage(wxString* seen) {
    return ExpectDialog<wxMessageDialog>([seen](wxMessageDialog* box) {
        *seen = box->GetMessage() + "|" + box->GetTitle();
        return wxID_OK;
    });
}

// The open dialog: chooses `path` and presses OK. GTK's file chooser
// selects a file only once it has read the folder, so this waits for it.
inline ExpectDialog<wxFileDialog> chooseFile(const wxString& path) {
    return ExpectDialog<wxFileDialog>([path](wxFileDialog* dialog) {
        dialog->SetPath(path);
        EXPECT_TRUE(guitest::waitFor([&] { return dialog->GetPath() == path; }))
            << "file chooser shows " << dialog->GetPath();
        return wxID_OK;
    });
}

struct FrameDestroyer {
    void operator()(QuorbelFrame* f) const { f->Destroy(); }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        refuse.Register();
        frame.reset(new QuorbelFrame(nullptr));
        frame->Show();
        ASSERT_TRUE(guitest::waitFor([&] { return frame->IsShownOnScreen(); }));
    }
    void TearDown() override {
        frame.reset();
        guitest::settle(5);
    }
    RefuseUnexpectedDialogs refuse;
    std::unique_ptr<QuorbelFrame, FrameDestroyer> frame;
};

// Shows every notebook page once, as a user going through the tabs does,
// and brings back the page that was in front: the window builds a page on
// its first showing, and tests of a page's controls need them built.
inline void showEveryPage(QuorbelFrame& frame) {
    wxNotebook& book = *frame.WxNoteBook1;
    const int front = book.GetSelection();
    for (size_t page = 0; page < book.GetPageCount(); ++page) book.SetSelection(page);
    if (front != wxNOT_FOUND) book.SetSelection(static_cast<size_t>(front));
}

// Folder for files the tests write; one per test process, removed when
// the process ends.
inline wxString scratchDir() {
    struct Scratch {
        std::string path = std::string(LUMTRA_BINARY_DIR) + "/tests/gui/frame-scratch-" +
                           std::to_string(wxGetProcessId());
        Scratch() { std::filesystem::create_directories(path); }
        ~Scratch() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Scratch scratch;
    return wxString(scratch.path);
}

inline bool onCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// Path of a real sequencer file from the Biopython test data, unpacked from
// its .gz into the build folder once (tests running at the same time each
// unpack into a file of their own and rename it into place); empty when the
// package is not installed.
inline wxString realTrace(const wxString& name) {
    const wxString gz = wxString(LUMTRA_REAL_TRACE_DIR) + "/" + name + ".gz";
    const wxString dir = wxString(LUMTRA_BINARY_DIR) + "/tests/gui/real-traces";
    const wxString out = dir + "/" + name;
    if (wxFileExists(out)) return out;
    if (!wxFileExists(gz)) return wxString();
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString part = out + wxString::Format(".part-%lu", wxGetProcessId());
    {
        wxFileInputStream file(gz);
        wxZlibInputStream unzip(file, wxZLIB_GZIP);
        wxFileOutputStream target(part);
        unzip.Read(target);
        if (!target.Close() || unzip.GetLastError() != wxSTREAM_EOF) {
            wxRemoveFile(part);
            return wxString();
        }
    }
    wxRenameFile(part, out, true);
    return wxFileExists(out) ? out : wxString();
}

// Writes `bytes` to a file of the scratch folder and returns its path.
inline wxString writeFile(const wxString& name, const std::string& bytes) {
    const wxString path = scratchDir() + "/" + name;
    wxFFile file(path, "wb");
    file.Write(bytes.data(), bytes.size());
    file.Close();
    return path;
}

inline wxString scratchPath(const wxString& name) { return scratchDir() + "/" + name; }

// A drop of `files` on the frame, delivered as the toolkit delivers it.
inline void dropFiles(wxWindow& target, const std::initializer_list<wxString>& files) {
    wxString* list = new wxString[files.size()];  // the event takes ownership
    int n = 0;
    for (const wxString& f : files) list[n++] = f;
    wxDropFilesEvent event(wxEVT_DROP_FILES, n, list);
    event.SetEventObject(&target);
    target.GetEventHandler()->ProcessEvent(event);
}

inline void click(wxWindow& control, wxEventType type) {
    wxCommandEvent event(type, control.GetId());
    event.SetEventObject(&control);
    control.GetEventHandler()->ProcessEvent(event);
}

}  // namespace frametest

// Missing real data fails on CI and skips elsewhere.
#define REQUIRE_REAL_TRACE(path, name)                                        \
    const wxString path = frametest::realTrace(name);                         \
    if (path.empty()) {                                                       \
        if (frametest::onCi()) FAIL() << "real trace " << name << " missing"; \
        GTEST_SKIP() << "real trace " << name << " not installed";            \
    }
