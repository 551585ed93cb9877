// The read analysis in the main window: the "Trim" and "Mixed" boxes and
// the thresholds dialog, the block of the read's figures on the information
// page, the copy commands and the trimmed and mixed saves.
//
// The figures of 3100.ab1 below come from tests/interop/independent_figures.py
// (Biopython's parser and the plain definitions), not from this program:
// at cutoff 0.05 and ratio 0.25 clear range 19-697, 111 mixed bases in the
// read and 40 in the clear range, QV20+ 682, mean 46.8, trace score 53.0,
// CRL 669, signal G 217.6 A 203.3 T 224.1 C 225.0; at cutoff 0.01 and ratio
// 0.5 clear range 32-696, 60 mixed bases in the read, 3 in the range,
// trace score 53.7.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/read.h"
#include "frame/QuorbelFrame.h"
#include "frame_test_support.h"
#include "gui_support.h"
#include "tools/ownAnalysisDialog.h"
#include "views/ownBasesWindow.h"
#include "views/ownButton.h"
#include "views/ownTracesWindow.h"

using frametest::ExpectDialog;
using frametest::FrameTest;

namespace {

std::string contentsOf(const wxString& path) {
    std::ifstream in(path.ToStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The bases from last to first, A and T, G and C exchanged (the rule the
// strip shows the complementary strand by).
std::string complementReversed(const std::string& bases) {
    std::string out(bases.rbegin(), bases.rend());
    for (char& c : out) {
        switch (c) {
            case 'A': c = 'T'; break;
            case 'T': c = 'A'; break;
            case 'G': c = 'C'; break;
            case 'C': c = 'G'; break;
            default: break;
        }
    }
    return out;
}

// The figure block as caption -> value, in the order shown.
std::vector<std::pair<wxString, wxString>> figures(const QuorbelFrame& f) {
    std::vector<std::pair<wxString, wxString>> out;
    for (std::size_t i = 0; i < f.figureCaptions.size(); ++i)
        out.emplace_back(f.figureCaptions[i]->GetLabel(), f.figureValues[i]->GetLabel());
    return out;
}

ExpectDialog<wxFileDialog> saveAs(const wxString& path, int filter) {
    return ExpectDialog<wxFileDialog>([path, filter](wxFileDialog* dialog) {
        // A path with an ending selects the first filter of that ending:
        // the filter is chosen after it, as a user would.
        dialog->SetPath(path);
        guitest::waitFor([&] { return dialog->GetPath() == path; });
        dialog->SetFilterIndex(filter);
        EXPECT_EQ(dialog->GetFilterIndex(), filter);
        return wxID_OK;
    });
}

// The thresholds dialog: sets the two values and presses OK (or Cancel).
ExpectDialog<WxMyAnalysisDialog> thresholds(double cutoff, double ratio, int answer = wxID_OK) {
    return ExpectDialog<WxMyAnalysisDialog>([=](WxMyAnalysisDialog* dialog) {
        EXPECT_DOUBLE_EQ(dialog->cutoff(), 0.05);  // the values in use are shown
        EXPECT_DOUBLE_EQ(dialog->ratio(), 0.25);
        dialog->cutoffField->SetValue(cutoff);
        dialog->ratioField->SetValue(ratio);
        return answer;
    });
}

class AnalysisFrame : public FrameTest {
protected:
    std::vector<wxString> copied;

    void SetUp() override {
        FrameTest::SetUp();
        frame->clipboardWriter = [this](const wxString& text) {
            copied.push_back(text);
            return true;
        };
    }
    void command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame.get());
        frame->GetEventHandler()->ProcessEvent(event);
    }
    void toggle(wxCheckBox* box, bool on) {
        box->SetValue(on);
        frametest::click(*box, wxEVT_CHECKBOX);
    }
    // The view's top-left pixel row as drawn: shaded or white.
    wxColour viewPixel(int x) {
        ownTracesWindow* view = frame->WxScrolledWindow2;
        const wxRect area = view->visibleArea();
        const wxImage img = guitest::drawToImage(area.width, area.height, [&](wxDC& dc) {
            dc.SetDeviceOrigin(-area.x, -area.y);
            view->draw(dc, area);
        });
        return guitest::pixel(img, x, 1);
    }
};

TEST_F(AnalysisFrame, BoxesStartOffAndShadeOrShowTheSecondRow) {
    REQUIRE_REAL_TRACE(path, "3100.ab1");
    frame->LoadFileIntoRead(path);
    EXPECT_TRUE(frame->WxCheckBoxTrimC->IsEnabled());
    EXPECT_FALSE(frame->WxCheckBoxTrimC->GetValue());
    EXPECT_TRUE(frame->WxCheckBoxMixedC->IsEnabled());
    EXPECT_FALSE(frame->WxCheckBoxMixedC->GetValue());
    // Right of the "Quality" box, one after another.
    EXPECT_GT(frame->WxCheckBoxTrimC->GetPosition().x, frame->WxCheckBoxQualityC->GetRect().GetRight());
    EXPECT_GT(frame->WxCheckBoxMixedC->GetPosition().x, frame->WxCheckBoxTrimC->GetRect().GetRight());
    EXPECT_GT(frame->WxButtonAnalysisC->GetPosition().x, frame->WxCheckBoxMixedC->GetRect().GetRight());

    // The first bases lie outside the clear range (19-697), at the view's
    // left edge.
    const wxColour background = viewPixel(2);
    toggle(frame->WxCheckBoxTrimC, true);
    const wxColour shaded = viewPixel(2);
    EXPECT_NE(shaded, background);
    EXPECT_LT(shaded.Red(), background.Red());
    toggle(frame->WxCheckBoxTrimC, false);
    EXPECT_EQ(viewPixel(2), background);

    const int height = frame->WxScrolledWindowBases2->GetSize().y;
    toggle(frame->WxCheckBoxMixedC, true);
    EXPECT_TRUE(frame->WxScrolledWindowBases2->mixedShown);
    EXPECT_EQ(frame->WxScrolledWindowBases2->GetSize().y, height + ownBasesWindow::mixedBand);

    // The choice is kept for the next read; a read without quality values
    // cannot be trimmed.
    toggle(frame->WxCheckBoxTrimC, true);
    REQUIRE_REAL_TRACE(noValues, "310.ab1");
    frame->LoadFileIntoRead(noValues);
    EXPECT_FALSE(frame->WxCheckBoxTrimC->IsEnabled());
    EXPECT_FALSE(frame->WxCheckBoxTrimC->GetValue());
    EXPECT_TRUE(frame->WxCheckBoxMixedC->GetValue());
    frame->LoadFileIntoRead(path);
    EXPECT_TRUE(frame->WxCheckBoxTrimC->GetValue());
    EXPECT_NE(viewPixel(2), background);
}

TEST_F(AnalysisFrame, InformationPageShowsTheReadsFigures) {
    REQUIRE_REAL_TRACE(path, "3100.ab1");
    frame->LoadFileIntoRead(path);
    const std::vector<std::pair<wxString, wxString>> english = {
        {"Clear range", "19-697 (679 bases)"},
        {"Mixed bases", "111 (ratio 0.25)"},
        {"Bases", "795"},
        {"QV20+", "682"},
        {"Mean quality", "46.8"},
        {"Trace score", "53.0"},
        {"CRL", "669"},
        {"Mixed in range", "40"},
        {"Signal", "G 217.6  A 203.3  T 224.1  C 225.0"},
    };
    EXPECT_EQ(figures(*frame), english);
    EXPECT_EQ(frame->labelFigures->GetLabel(), "READ FIGURES");

    // The thresholds dialog: Cancel changes nothing, OK analyses anew.
    wxTEST_DIALOG(frametest::click(*frame->WxButtonAnalysisC, wxEVT_BUTTON),
                  thresholds(0.01, 0.5, wxID_CANCEL));
    EXPECT_EQ(figures(*frame), english);
    wxTEST_DIALOG(frametest::click(*frame->WxButtonAnalysisC, wxEVT_BUTTON), thresholds(0.01, 0.5));
    std::vector<std::pair<wxString, wxString>> strict = english;
    strict[0].second = "32-696 (665 bases)";
    strict[1].second = "60 (ratio 0.5)";
    strict[5].second = "53.7";
    strict[7].second = "3";
    EXPECT_EQ(figures(*frame), strict);

    // German and French.
    frame->languageSelected = 0;
    frame->WxSetLabelsInLanguage();
    EXPECT_EQ(frame->figureCaptions[0]->GetLabel(), "Klarbereich");
    EXPECT_EQ(frame->figureValues[0]->GetLabel(), "32-696 (665 Basen)");
    EXPECT_EQ(frame->figureValues[1]->GetLabel(), wxString::FromUTF8("60 (Verhältnis 0.5)"));
    EXPECT_EQ(frame->WxCheckBoxTrimC->GetLabel(), "Trimmen");
    EXPECT_EQ(frame->WxCheckBoxMixedC->GetLabel(), "Gemischt");
    frame->languageSelected = 1;
    frame->WxSetLabelsInLanguage();
    EXPECT_EQ(frame->figureCaptions[1]->GetLabel(), "Bases mixtes");
    EXPECT_EQ(frame->figureValues[1]->GetLabel(), "60 (rapport 0.5)");
    EXPECT_EQ(frame->WxCheckBoxTrimC->GetLabel(), "Rognage");
    EXPECT_EQ(frame->WxCheckBoxMixedC->GetLabel(), "Mixte");
    // The boxes stay in one row after the captions of each language, inside
    // the header also at the window's least width.
    frame->SetSize(frame->GetMinSize().GetWidth(), frame->GetSize().GetHeight());
    ASSERT_TRUE(guitest::waitFor([&] { return frame->GetSize().GetWidth() == frame->GetMinSize().GetWidth(); }));
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        frame->languageSelected = language;
        frame->WxSetLabelsInLanguage();
        frame->Layout();
        guitest::settle();
        const int headerWidth = frame->WxNoteBookPage2Top->GetClientSize().GetWidth();
        EXPECT_GT(frame->WxCheckBoxTrimC->GetPosition().x, frame->WxCheckBoxQualityC->GetRect().GetRight());
        EXPECT_GT(frame->WxCheckBoxMixedC->GetPosition().x, frame->WxCheckBoxTrimC->GetRect().GetRight());
        EXPECT_GT(frame->WxButtonAnalysisC->GetPosition().x, frame->WxCheckBoxMixedC->GetRect().GetRight());
        EXPECT_LE(frame->WxButtonAnalysisC->GetRect().GetRight(), headerWidth);
    }
}

TEST_F(AnalysisFrame, AReadWithoutQualityValuesSaysItHasNoClearRange) {
    REQUIRE_REAL_TRACE(path, "310.ab1");
    frame->LoadFileIntoRead(path);
    const auto shown = figures(*frame);
    EXPECT_EQ(shown[0].second, "none (no quality values)");
    for (std::size_t row : {3u, 4u, 5u, 6u}) EXPECT_EQ(shown[row].second, "-") << row;
    EXPECT_EQ(shown[2].second, "868");
}

TEST_F(AnalysisFrame, CopyPutsTheReadOrItsClearRangeOrTheViewAsFasta) {
    REQUIRE_REAL_TRACE(path, "3100.ab1");
    frame->LoadFileIntoRead(path);
    const std::string bases(reinterpret_cast<const char*>(frame->myRead->calcRead.base.data()),
                            frame->myRead->calcRead.bases);
    ASSERT_EQ(bases.size(), 795u);
    // The bases of a FASTA text, its lines joined.
    auto sequenceOf = [](const wxString& text) {
        std::vector<std::string> lines = linesOf(std::string(text.ToUTF8()));
        std::string joined;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_LE(lines[i].size(), 60u);
            joined += lines[i];
        }
        return joined;
    };
    auto headerOf = [](const wxString& text) { return linesOf(std::string(text.ToUTF8())).at(0); };

    command(QuorbelFrame::ID_COPYREAD);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(headerOf(copied[0]), ">16S_S2_1387R 1-795");
    EXPECT_EQ(sequenceOf(copied[0]), bases);

    toggle(frame->WxCheckBoxTrimC, true);
    command(QuorbelFrame::ID_COPYREAD);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(headerOf(copied[1]), ">16S_S2_1387R 19-697");
    EXPECT_EQ(sequenceOf(copied[1]), bases.substr(18, 679));

    // In the direction shown: the reverse complement.
    frame->WxCheckBox1C->SetValue(true);
    frametest::click(*frame->WxCheckBox1C, wxEVT_CHECKBOX);
    ASSERT_TRUE(frame->WxScrolledWindowBases2->reverseDirection);
    command(QuorbelFrame::ID_COPYREAD);
    ASSERT_EQ(copied.size(), 3u);
    EXPECT_EQ(headerOf(copied[2]), ">16S_S2_1387R 19-697 reverse complement");
    EXPECT_EQ(sequenceOf(copied[2]), complementReversed(bases.substr(18, 679)));

    // The bases in view. Reversed, the view keeps the same bases, mirrored:
    // their reverse complement is copied.
    command(QuorbelFrame::ID_COPYVIEW);
    ASSERT_EQ(copied.size(), 4u);
    int first = 0, last = 0;
    ASSERT_EQ(std::sscanf(headerOf(copied[3]).c_str(), ">16S_S2_1387R %d-%d", &first, &last), 2)
        << headerOf(copied[3]);
    EXPECT_EQ(first, 1);
    EXPECT_GT(last, 20);   // a window's width of bases,
    EXPECT_LT(last, 200);  // not the whole read
    EXPECT_NE(headerOf(copied[3]).find("reverse complement"), std::string::npos);
    EXPECT_EQ(sequenceOf(copied[3]), complementReversed(bases.substr(0, last)));
    // At the reversed view's left end stand the file's last bases.
    frame->WxScrolledWindow2->Scroll(0, 0);
    frame->WxScrolledWindowBases2->setTraceX(0);
    command(QuorbelFrame::ID_COPYVIEW);
    ASSERT_EQ(copied.size(), 5u);
    ASSERT_EQ(std::sscanf(headerOf(copied[4]).c_str(), ">16S_S2_1387R %d-%d", &first, &last), 2);
    EXPECT_EQ(last, 795);
    EXPECT_GT(first, 600);
    // Forward again, at the start: the first bases as they are.
    frame->WxCheckBox1C->SetValue(false);
    frametest::click(*frame->WxCheckBox1C, wxEVT_CHECKBOX);
    frame->WxScrolledWindow2->Scroll(0, 0);
    frame->WxScrolledWindowBases2->setTraceX(0);
    command(QuorbelFrame::ID_COPYVIEW);
    ASSERT_EQ(copied.size(), 6u);
    ASSERT_EQ(std::sscanf(headerOf(copied[5]).c_str(), ">16S_S2_1387R %d-%d", &first, &last), 2);
    EXPECT_EQ(first, 1);
    EXPECT_LT(last, 200);
    EXPECT_EQ(sequenceOf(copied[5]), bases.substr(0, last));

    // Only on the chromatogram page.
    frame->WxNoteBook1->SetSelection(2);
    command(QuorbelFrame::ID_COPYREAD);
    command(QuorbelFrame::ID_COPYVIEW);
    EXPECT_EQ(copied.size(), 6u);
}

// The frame's own clipboard writer.
TEST_F(FrameTest, CopyReachesTheClipboard) {
    REQUIRE_REAL_TRACE(path, "3730.ab1");
    frame->LoadFileIntoRead(path);
    wxCommandEvent event(wxEVT_MENU, QuorbelFrame::ID_COPYREAD);
    event.SetEventObject(frame.get());
    frame->GetEventHandler()->ProcessEvent(event);
    wxClipboardLocker locker;
    ASSERT_FALSE(!locker);
    wxTextDataObject data;
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    EXPECT_EQ(data.GetText(), frame->readCopyText());
    EXPECT_TRUE(data.GetText().StartsWith(">226032_C-ME-18_pCAGseqF 1-1165\n")) << data.GetText();
}

TEST_F(AnalysisFrame, TrimmedAndMixedSavesWriteTheirForms) {
    REQUIRE_REAL_TRACE(path, "3100.ab1");
    frame->LoadFileIntoRead(path);
    const std::string bases(reinterpret_cast<const char*>(frame->myRead->calcRead.base.data()),
                            frame->myRead->calcRead.bases);
    const std::string plainPath = frametest::scratchPath("plain.fastq").ToStdString();
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), saveAs(plainPath, 2));
    const std::vector<std::string> plain = linesOf(contentsOf(plainPath));
    ASSERT_EQ(plain.size(), 4u);

    // Filters 6-8: FASTA clear range, mixed, both; 9-11 the same for FASTQ.
    const wxString trimmed = frametest::scratchPath("trimmed.fas");
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), saveAs(trimmed, 6));
    EXPECT_EQ(linesOf(contentsOf(trimmed)).at(1), bases.substr(18, 679));
    const wxString trimmedQ = frametest::scratchPath("trimmed.fastq");
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), saveAs(trimmedQ, 9));
    const std::vector<std::string> tq = linesOf(contentsOf(trimmedQ));
    ASSERT_EQ(tq.size(), 4u);
    EXPECT_EQ(tq[1], plain[1].substr(18, 679));
    EXPECT_EQ(tq[3], plain[3].substr(18, 679));
    const wxString mixed = frametest::scratchPath("mixed.fastq");
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), saveAs(mixed, 10));
    const std::vector<std::string> mq = linesOf(contentsOf(mixed));
    ASSERT_EQ(mq.size(), 4u);
    EXPECT_EQ(mq[3], plain[3]);
    int differing = 0;
    for (std::size_t i = 0; i < bases.size(); ++i) differing += mq[1][i] != bases[i];
    EXPECT_EQ(differing, 111);
    // A name typed without an ending gets the filter's; the shown read is
    // untouched by the saves.
    const wxString both = frametest::scratchPath("both");
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), saveAs(both, 8));
    const std::string bothSequence = linesOf(contentsOf(both + ".fas")).at(1);
    EXPECT_EQ(bothSequence.size(), 679u);
    EXPECT_EQ(bothSequence, mq[1].substr(18, 679));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame->myRead->calcRead.base.data()),
                          frame->myRead->calcRead.bases),
              bases);
    // The plain filter with a mixed filter's ending stays plain.
    const wxString again = frametest::scratchPath("again.fastq");
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), saveAs(again, 2));
    EXPECT_EQ(contentsOf(again), contentsOf(plainPath));
}

TEST_F(AnalysisFrame, TrimmedSaveOfAReadWithoutClearRangeIsRefused) {
    REQUIRE_REAL_TRACE(path, "310.ab1");
    frame->LoadFileIntoRead(path);
    const wxString target = frametest::scratchPath("kept.fas");
    {
        std::ofstream old(target.ToStdString());
        old << "old";
    }
    wxString seen;
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonSave, wxEVT_BUTTON), saveAs(target, 6),
                  frametest::expectMessage(&seen));
    EXPECT_TRUE(seen.Contains("no clear range")) << seen;
    EXPECT_EQ(contentsOf(target), "old");
}

}  // namespace
