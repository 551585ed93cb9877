// Scaffolding shared by the search and primer dialog tests: a shown frame
// with a real base strip and processed trace view loaded as the main window
// loads a read, message boxes answered and recorded, and checks of the mark.
#pragma once

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dynarray.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

// Unexpected message boxes fail the test and are dismissed instead of
// blocking it.
#include <wx/modalhook.h>
class ToolsTestModalHook;
#define wxTEST_DIALOG_HOOK_CLASS ToolsTestModalHook
#include <wx/testing.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gui_support.h"
#include "views/ownBasesWindow.h"
#include "views/ownTracesWindow.h"

class ToolsTestModalHook : public wxTestingModalHook {
public:
    ToolsTestModalHook(const char* file, int line, const char* func)
        : wxTestingModalHook(file, line, func) {}

protected:
    int Enter(wxDialog* dlg) override {
        const int rc = wxTestingModalHook::Enter(dlg);
        return rc == wxID_NONE ? wxID_CANCEL : rc;
    }
    void ReportFailure(const wxString& msg) override { ADD_FAILURE() << msg; }
};

namespace toolstest {

struct SeenMessage {
    wxString text, caption;
    long style = 0;
    int count = 0;
};

// A message box that records what it says and is answered with OK: the
// toolkit's own box, or one that wx draws (ExpectDrawnMessage).
template <typename Box>
class ExpectMessageOf : public wxExpectModalBase<Box, ExpectMessageOf<Box>> {
public:
    explicit ExpectMessageOf(SeenMessage* seen) : seen_(seen) {}

protected:
    int OnInvoked(Box* dlg) const override {
        seen_->text = dlg->GetMessage();
        seen_->caption = dlg->GetCaption();
        seen_->style = dlg->GetMessageDialogStyle();
        ++seen_->count;
        return wxID_OK;
    }

private:
    SeenMessage* seen_;
};
using ExpectMessage = ExpectMessageOf<wxMessageDialog>;
using ExpectDrawnMessage = ExpectMessageOf<wxGenericMessageDialog>;

constexpr int kSpacing = 12;  // samples between two peaks
constexpr int kFirstPeak = 8;

inline std::vector<int> toVector(const wxArrayInt& list) {
    return std::vector<int>(list.begin(), list.end());
}

// The Escape key pressed in a shown dialog, as the toolkit delivers it.
inline void pressEscape(wxWindow* dialog) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(key);
}

// Every control of `dialog` (also those inside a static box) lies inside
// its client area and is wide enough for its label, line by line.
inline void expectLabelsFit(wxWindow* dialog, const char* context) {
    const wxSize client = dialog->GetClientSize();
    std::vector<wxWindow*> controls;
    for (wxWindow* child : dialog->GetChildren()) {
        controls.push_back(child);
        for (wxWindow* inner : child->GetChildren()) controls.push_back(inner);
    }
    for (wxWindow* control : controls) {
        const wxRect r(dialog->ScreenToClient(control->GetScreenPosition()), control->GetSize());
        // GTK reports a static box one pixel right of where it draws it;
        // what is inside the box is checked.
        if (dynamic_cast<wxStaticBox*>(control)) continue;
        EXPECT_TRUE(wxRect(client).Contains(r))
            << context << ": '" << control->GetLabel() << "' at " << r.x << "," << r.y << " "
            << r.width << "x" << r.height << " outside " << client.x << "x" << client.y;
        if (control->GetLabel().empty() || dynamic_cast<wxTextCtrl*>(control)) continue;
        wxClientDC dc(control);
        dc.SetFont(control->GetFont());
        const wxSize text = dc.GetMultiLineTextExtent(control->GetLabel());
        EXPECT_GE(r.width, text.x) << context << ": '" << control->GetLabel() << "' is cut";
    }
}

// A shown frame holding a base strip above a processed trace view.
class ToolViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "tools", wxPoint(0, 0), wxSize(800, 500));
        strip = new ownBasesWindow(false, true, frame, wxID_ANY, wxPoint(0, 0), wxSize(780, 60));
        view = new ownTracesWindow(frame, wxID_ANY, wxPoint(0, 60), wxSize(780, 300));
        frame->Show();
        guitest::settle();
        view->SetClientSize(780, 300);
    }

    void TearDown() override {
        frame->Destroy();
        guitest::settle(5);
    }

    // Loads `bases` into the view and the strip: one peak every kSpacing
    // samples in the base's channel.
    void loadView(const std::string& bases) {
        const int n = static_cast<int>(bases.size());
        const int samples = kFirstPeak + kSpacing * n;
        std::vector<wxPoint> g(samples), a(samples), t(samples), c(samples);
        peaks.assign(n, 0);
        for (int i = 0; i < n; ++i) peaks[i] = kFirstPeak + kSpacing * i;
        for (int s = 0; s < samples; ++s) {
            for (auto* ch : {&g, &a, &t, &c}) (*ch)[s] = wxPoint(s, 10);
            if (n == 0) continue;
            const int nearest =
                std::max(0, std::min(n - 1, (s - kFirstPeak + kSpacing / 2) / kSpacing));
            const double d = s - peaks[nearest];
            const int y = 10 + static_cast<int>(900 * std::exp(-d * d / 8.0));
            switch (bases[nearest]) {
                case 'G': g[s].y = y; break;
                case 'A': a[s].y = y; break;
                case 'T': t[s].y = y; break;
                case 'C': c[s].y = y; break;
                default: break;
            }
        }
        view->setPointArray(g.data(), a.data(), t.data(), c.data(), samples, 910, n, peaks.data(),
                            0);
        strip->setBaseArray(wxString(bases), n, peaks.data(), samples);
        view->setBaseWindow(strip);
        view->scaleTrace(2, 4);
    }

    void click(wxButton* button) {
        ASSERT_TRUE(button->IsEnabled()) << button->GetLabel();
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    // Pixel x of base `i` of the forward read at the view's current scale.
    int baseX(int i) const { return static_cast<int>(peaks[i] * view->scalaTest); }

    // The view and the strip mark bases pos .. pos+length-1 of the read as
    // shown, and the view has scrolled the mark into sight.
    void expectMarkAt(int pos, int length) {
        EXPECT_EQ(view->originalRectPos, pos);
        EXPECT_EQ(view->originalRectLength, length);
        EXPECT_EQ(view->searchRectPos, strip->findPosition(pos) - 1);
        EXPECT_EQ(view->searchRectUntilPos, strip->findPosition(pos + length) - 1);
        EXPECT_EQ(strip->originalRectPos, pos);
        EXPECT_EQ(strip->originalRectLength, length);
        EXPECT_EQ(strip->searchRectPos, strip->findPosition(pos));
        const int start = view->GetViewStart().x;
        EXPECT_LE(start, strip->searchRectPos);
        EXPECT_LT(strip->searchRectPos, start + view->GetClientSize().x);
        EXPECT_EQ(strip->traceX, start);
    }

    void expectNoMark() {
        EXPECT_EQ(view->searchRectPos, 0);
        EXPECT_EQ(view->searchRectUntilPos, 0);
        EXPECT_EQ(view->originalRectLength, 0);
        EXPECT_EQ(strip->searchRectPos, 0);
        EXPECT_EQ(strip->searchRectUntilPos, 0);
        EXPECT_EQ(strip->originalRectLength, 0);
    }

    wxFrame* frame = nullptr;
    ownBasesWindow* strip = nullptr;
    ownTracesWindow* view = nullptr;
    std::vector<int> peaks;
};

// The shared frame and view with a tool dialog bound to them, built as the
// main window builds it.
template <class Dialog>
class DialogOnViewTest : public ToolViewTest {
protected:
    DialogOnViewTest(const char* caption, long style) : caption_(caption), style_(style) {}

    void SetUp() override {
        ToolViewTest::SetUp();
        dialog = new Dialog(frame, wxID_ANY, caption_, wxDefaultPosition, wxSize(800, 300),
                            style_);
        dialog->setTraceWindow(view);
        dialog->setLanguage(2);
    }

    // Loads `bases` as the read, the way the main window loads one.
    void loadRead(const std::string& bases) {
        loadView(bases);
        dialog->setBases(wxString(bases));
        dialog->restartDialog();
        guitest::settle();
    }

    Dialog* dialog = nullptr;

private:
    const char* caption_;
    long style_;
};

}  // namespace toolstest
