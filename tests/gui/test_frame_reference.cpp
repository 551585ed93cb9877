// The Reference page through the widget tree: a real trace against a
// reference made from its own bases with planted differences, loaded by a
// drop; the summary and the table in the three languages; a row shown in
// the chromatogram as a search hit; F3 / Shift+F3 in either direction; the
// strip's reference row in pixels; a new trace aligned at once.
#include <wx/listctrl.h>

#include <algorithm>
#include <string>

#include "align/readInput.h"
#include "formats/read.h"
#include "fixtures.h"
#include "frame_test_support.h"
#include "planted.h"
#include "views/ownBasesWindow.h"
#include "views/ownTracesWindow.h"

namespace {

using frametest::FrameTest;

std::string fastaOf(const std::string& name, const std::string& sequence) {
    std::string text = ">" + name + "\n";
    for (std::size_t i = 0; i < sequence.size(); i += 60) text += sequence.substr(i, 60) + "\n";
    return text;
}

class ReferencePageTest : public FrameTest {
protected:
    // Loads 3730.ab1 and writes a reference holding its clear range with
    // the planted edits (`reverse`: built on the other strand).
    // `showPages`: every page has been shown once, the page the reference
    // is dropped on among them.
    bool loadTraceAndWriteReference(bool reverse, bool showPages = true) {
        trace = frametest::realTrace("3730.ab1");
        if (trace.empty()) return false;
        frame->LoadFileIntoRead(trace);
        if (showPages) frametest::showEveryPage(*frame);
        class read container;
        if (container.transformFile(trace.fn_str()) == 0) return false;
        input = align::readInputOf(container.calcRead);
        int first = 0, last = 0;
        planted::clearOf(input, first, last);
        planted = planted::plantInRead(input, first, last, reverse, false);
        referenceFile = frametest::writeFile(reverse ? "rev.fa" : "ref.fa",
                                             fastaOf("pTest", planted.reference));
        return true;
    }
    ReferencePage& page() { return *frame->referencePage; }
    bool waitForAlignment() {
        return guitest::waitFor([&] { return !page().aligning && page().alignment; }, 10.0);
    }
    wxString summary() { return page().summary->GetLabel(); }
    // The planted differences, each a "kind@refPos" text.
    std::vector<std::string> plantedKeys() const {
        std::vector<std::string> keys;
        for (const align::Difference& d : planted.expected)
            keys.push_back(std::string(align::kindName(d.kind)) + "@" + std::to_string(d.refPos));
        return keys;
    }

    wxString trace;
    align::ReadInput input;
    planted::Planted planted;
    wxString referenceFile;
};

TEST_F(ReferencePageTest, ADroppedReferenceAlignsTheShownReadAndListsItsDifferences) {
    if (!loadTraceAndWriteReference(false)) GTEST_SKIP() << "3730.ab1 not installed";
    ReferencePage& rp = page();
    EXPECT_TRUE(summary().StartsWith("No reference loaded."));
    frametest::dropFiles(*rp.page, {referenceFile});
    ASSERT_TRUE(waitForAlignment());
    const align::Alignment& a = *rp.alignment;
    ASSERT_TRUE(a.aligned) << a.why;
    // The table lists every difference, the planted ones among them.
    ASSERT_EQ(rp.table->GetItemCount(), static_cast<int>(a.differences.size()));
    std::vector<std::string> listed;
    for (int row = 0; row < rp.table->GetItemCount(); ++row) {
        const align::Difference& d = a.differences[static_cast<std::size_t>(row)];
        EXPECT_EQ(rp.table->GetItemText(row, 0), wxString::Format("%ld", d.refPos));
        EXPECT_EQ(rp.table->GetItemText(row, 1), wxString(d.ref));
        EXPECT_EQ(rp.table->GetItemText(row, 2), wxString(d.read));
        EXPECT_EQ(rp.table->GetItemText(row, 3), wxString::Format("%d", d.readPos));
        if (d.kind != align::Kind::mixed)
            listed.push_back(std::string(align::kindName(d.kind)) + "@" + std::to_string(d.refPos));
    }
    EXPECT_EQ(listed, plantedKeys());
    const wxString text = summary();
    EXPECT_TRUE(text.Contains(wxString::Format("Reference: pTest, %zu bases, linear",
                                               planted.reference.size())))
        << text;
    EXPECT_TRUE(text.Contains(wxString::Format("Aligned: reference %ld-%ld, read %d-%d, forward",
                                               planted.refStart, planted.refEnd, a.readStart,
                                               a.readEnd)))
        << text;
    EXPECT_TRUE(text.Contains(wxString::Format(
        "Differences: substitution %d, insertion %d, deletion %d, mixed %d",
        a.count(align::Kind::sub), a.count(align::Kind::ins), a.count(align::Kind::del),
        a.count(align::Kind::mixed))))
        << text;

    // The texts in each language, the summary included.
    struct Case {
        int language;
        const char *title, *button, *column, *start, *kind;
    };
    const Case cases[] = {
        {0, "Referenz", "Referenz laden...", "Ref.-Pos.", "Referenz: pTest", "Austausch"},
        {1, "Référence", "Charger la référence...", "Pos. réf.", "Référence : pTest",
         "Substitution"},
        {2, "Reference", "Load reference...", "Ref pos", "Reference: pTest", "Substitution"},
    };
    int subRow = -1;
    for (std::size_t i = 0; i < a.differences.size(); ++i)
        if (a.differences[i].kind == align::Kind::sub) subRow = static_cast<int>(i);
    ASSERT_GE(subRow, 0);
    for (const Case& c : cases) {
        frame->languageSelected = c.language;
        frame->WxSetLabelsInLanguage();
        EXPECT_EQ(frame->WxNoteBook1->GetPageText(3), wxString::FromUTF8(c.title));
        EXPECT_EQ(rp.loadButton->GetLabel(), wxString::FromUTF8(c.button));
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        rp.table->GetColumn(0, column);
        EXPECT_EQ(column.GetText(), wxString::FromUTF8(c.column));
        EXPECT_TRUE(summary().StartsWith(wxString::FromUTF8(c.start))) << summary();
        EXPECT_EQ(rp.table->GetItemText(subRow, 5), wxString::FromUTF8(c.kind));
    }
}

// The page is built when it is first shown: a reference loaded and aligned
// before shows there with its records, its summary and its differences, in
// the language chosen before.
TEST_F(ReferencePageTest, APageFirstShownAfterTheAlignmentShowsItInTheLanguage) {
    if (!loadTraceAndWriteReference(false, false)) GTEST_SKIP() << "3730.ab1 not installed";
    frame->languageSelected = 1;
    frame->WxSetLabelsInLanguage();
    const wxString two = frametest::writeFile(
        "two.fa", fastaOf("other", planted::randomBases(300, 5)) + fastaOf("pTest", planted.reference));
    ASSERT_TRUE(frame->loadReference(two));
    ReferencePage& rp = page();
    ASSERT_TRUE(waitForAlignment());
    frame->WxNoteBook1->SetSelection(3);
    guitest::settle();
    ASSERT_NE(rp.table, nullptr);
    EXPECT_EQ(rp.recordChoice->GetCount(), 2u);
    EXPECT_EQ(rp.recordChoice->GetSelection(), 0);
    EXPECT_TRUE(rp.recordChoice->IsEnabled());
    EXPECT_EQ(rp.loadButton->GetLabel(), wxString::FromUTF8("Charger la référence..."));
    EXPECT_TRUE(summary().StartsWith(wxString::FromUTF8("Référence : other"))) << summary();
    EXPECT_EQ(rp.table->GetItemCount(),
              rp.alignment && rp.alignment->aligned ? static_cast<int>(rp.alignment->differences.size()) : 0);
    // Choosing the planted record aligns the read to it and lists it.
    rp.recordChoice->SetSelection(1);
    wxCommandEvent chosen(wxEVT_CHOICE, QuorbelFrame::ID_WXCHOICEREFERENCERECORD);
    chosen.SetEventObject(rp.recordChoice);
    rp.recordChoice->GetEventHandler()->ProcessEvent(chosen);
    ASSERT_TRUE(waitForAlignment());
    ASSERT_TRUE(rp.alignment->aligned) << rp.alignment->why;
    EXPECT_EQ(rp.table->GetItemCount(), static_cast<int>(rp.alignment->differences.size()));
    EXPECT_GT(rp.table->GetItemCount(), 0);
}

TEST_F(ReferencePageTest, ARowShownAndTheKeysStepThroughTheDifferencesInEitherDirection) {
    if (!loadTraceAndWriteReference(true)) GTEST_SKIP() << "3730.ab1 not installed";
    ASSERT_TRUE(frame->loadReference(referenceFile));
    ASSERT_TRUE(waitForAlignment());
    ReferencePage& rp = page();
    const align::Alignment& a = *rp.alignment;
    ASSERT_TRUE(a.aligned);
    EXPECT_TRUE(a.reverse);
    EXPECT_TRUE(summary().Contains(", reverse")) << summary();
    const int bases = static_cast<int>(frame->shownRead->bases.size());
    ownBasesWindow& strip = *frame->WxScrolledWindowBases2;
    ownTracesWindow& view = *frame->WxScrolledWindow2;

    // The mark covers the difference's base: its x lies inside the hit.
    const auto markedBase = [&](int row) {
        const align::Difference& d = a.differences[static_cast<std::size_t>(row)];
        const int first = d.readPos - 1;
        const int shownIndex = strip.reverseDirection ? bases - 1 - first : first;
        const double x = strip.picture().positionAt(shownIndex);
        return view.hasMark && strip.hasMark && strip.searchRectPos <= x + 1 &&
               x <= strip.searchRectUntilPos + 1;
    };
    const auto activate = [&](int row) {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, rp.table->GetId());
        event.SetEventObject(rp.table);
        event.m_itemIndex = row;
        rp.table->GetEventHandler()->ProcessEvent(event);
    };
    const auto key = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    };
    frame->WxNoteBook1->SetSelection(3);
    const int last = static_cast<int>(a.differences.size()) - 1;
    activate(last);
    EXPECT_EQ(frame->WxNoteBook1->GetSelection(), 1);
    EXPECT_EQ(rp.current, last);
    EXPECT_TRUE(markedBase(last));

    // The chromatogram shows the read as called: the differences, listed
    // along the reference, lie there from the last to the first; F3 goes
    // to the right, Shift+F3 back.
    const auto readPosOf = [&](int row) { return a.differences[static_cast<std::size_t>(row)].readPos; };
    for (const bool reversed : {false, true}) {
        if (reversed) {
            frame->WxCheckBox1C->SetValue(true);
            frametest::click(*frame->WxCheckBox1C, wxEVT_CHECKBOX);
            ASSERT_TRUE(strip.reverseDirection);
        }
        rp.current = -1;
        std::vector<int> seen;
        for (std::size_t i = 0; i < a.differences.size(); ++i) {
            key(QuorbelFrame::ID_WXNEXTDIFFERENCE);
            ASSERT_GE(rp.current, 0);
            EXPECT_TRUE(markedBase(rp.current)) << rp.current;
            seen.push_back(readPosOf(rp.current));
        }
        key(QuorbelFrame::ID_WXNEXTDIFFERENCE);  // past the last: stays
        EXPECT_EQ(readPosOf(rp.current), seen.back());
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end(), [&](int x, int y) {
            return reversed ? x > y : x < y;
        }));
        key(QuorbelFrame::ID_WXPREVIOUSDIFFERENCE);
        EXPECT_EQ(readPosOf(rp.current), seen[seen.size() - 2]);
    }
    // On the information page the keys do nothing.
    frame->WxNoteBook1->SetSelection(2);
    const int before = rp.current;
    key(QuorbelFrame::ID_WXPREVIOUSDIFFERENCE);
    EXPECT_EQ(rp.current, before);
}

// Counts the pixels of the highlight colour in the reference row over
// strip x from..until.
int highlighted(ownBasesWindow& strip, int from, int until) {
    const wxSize size = strip.GetClientSize();
    const int x0 = strip.traceX;
    const wxImage image = guitest::drawToImage(size.x, size.y, [&](wxDC& dc) {
        dc.SetDeviceOrigin(-x0, 0);
        strip.draw(dc, wxRect(x0, 0, size.x, size.y));
    });
    const wxColour mark = lumtraviews::StripPicture::differenceColour();
    const int top = strip.picture().referenceRowTop();
    int count = 0;
    for (int y = top; y < top + ownBasesWindow::referenceBand && y < size.y; ++y)
        for (int x = std::max(0, from - x0); x <= until - x0 && x < size.x; ++x)
            if (guitest::pixel(image, x, y) == mark) ++count;
    return count;
}

TEST_F(ReferencePageTest, TheStripShowsTheReferenceRowWithDifferencesHighlighted) {
    if (!loadTraceAndWriteReference(false)) GTEST_SKIP() << "3730.ab1 not installed";
    ownBasesWindow& strip = *frame->WxScrolledWindowBases2;
    const int heightBefore = strip.GetSize().y;
    frametest::dropFiles(*page().table, {referenceFile});
    ASSERT_TRUE(waitForAlignment());
    const align::Alignment& a = *page().alignment;
    ASSERT_TRUE(a.aligned);
    EXPECT_TRUE(strip.hasReferenceRow());
    EXPECT_EQ(strip.GetSize().y, heightBefore + ownBasesWindow::referenceBand);

    const align::Difference* sub = nullptr;
    for (const align::Difference& d : a.differences)
        if (d.kind == align::Kind::sub) sub = &d;
    ASSERT_NE(sub, nullptr);
    const int bases = static_cast<int>(frame->shownRead->bases.size());
    for (const bool reversed : {false, true}) {
        if (reversed) {
            frame->WxCheckBox1C->SetValue(true);
            frametest::click(*frame->WxCheckBox1C, wxEVT_CHECKBOX);
        }
        // The substituted base shown, then a stretch of matching bases
        // after it: highlight over the one, none over the other.
        frame->showDifference(static_cast<int>(sub - a.differences.data()));
        ASSERT_TRUE(guitest::settle());
        const int index = reversed ? bases - sub->readPos : sub->readPos - 1;
        const int x = static_cast<int>(strip.picture().positionAt(index));
        EXPECT_GT(highlighted(strip, x - 3, x + 3), 10) << (reversed ? "reversed" : "forward");
        const int quiet = static_cast<int>(strip.picture().positionAt(index + 3));
        EXPECT_EQ(highlighted(strip, quiet - 3, quiet + 3), 0) << (reversed ? "reversed" : "forward");
        // Zoomed out, the row follows its base.
        frametest::click(*frame->WxRadioBut1C, wxEVT_RADIOBUTTON);
        frame->showDifference(static_cast<int>(sub - a.differences.data()));
        ASSERT_TRUE(guitest::settle());
        const int zoomedX = static_cast<int>(strip.picture().positionAt(index));
        EXPECT_NE(zoomedX, x);
        EXPECT_GT(highlighted(strip, zoomedX - 3, zoomedX + 3), 10);
        frametest::click(*frame->WxRadioBut2C, wxEVT_RADIOBUTTON);
    }
}

TEST_F(ReferencePageTest, AnotherTraceRecordsAndBadFilesAreTakenAtOnce) {
    if (!loadTraceAndWriteReference(false)) GTEST_SKIP() << "3730.ab1 not installed";
    ReferencePage& rp = page();
    // Two records: an unrelated one first, the read's second.
    const wxString two = frametest::writeFile(
        "two.fa", fastaOf("other", planted::randomBases(4000, 77)) + fastaOf("pTest", planted.reference));
    frametest::dropFiles(*rp.page, {two});
    ASSERT_TRUE(waitForAlignment());
    EXPECT_FALSE(rp.alignment->aligned);
    EXPECT_TRUE(summary().Contains("The read does not align to this reference.")) << summary();
    EXPECT_EQ(rp.table->GetItemCount(), 0);
    ASSERT_EQ(rp.recordChoice->GetCount(), 2u);
    EXPECT_TRUE(rp.recordChoice->IsEnabled());
    rp.recordChoice->SetSelection(1);
    frametest::click(*rp.recordChoice, wxEVT_CHOICE);
    ASSERT_TRUE(waitForAlignment());
    EXPECT_TRUE(rp.alignment->aligned);
    const std::size_t differences = rp.alignment->differences.size();

    // A file that is no reference: the error shows, the reference stays.
    const wxString bad = frametest::writeFile("bad.fa", ">x\nACGT\nACQT\n");
    frametest::dropFiles(*rp.page, {bad});
    EXPECT_TRUE(summary().StartsWith(
        "Cannot read the reference: bad.fa: line 3: unknown letter 'Q' in the sequence"))
        << summary();
    EXPECT_TRUE(summary().Contains("Reference: pTest")) << summary();

    // Another trace aligns to the same record at once; the first again.
    const wxString other = frametest::realTrace("3100.ab1");
    if (other.empty()) GTEST_SKIP() << "3100.ab1 not installed";
    frame->LoadFileIntoRead(other);
    ASSERT_TRUE(waitForAlignment());
    EXPECT_FALSE(rp.alignment->aligned);
    EXPECT_FALSE(frame->WxScrolledWindowBases2->hasReferenceRow());
    frame->LoadFileIntoRead(trace);
    ASSERT_TRUE(waitForAlignment());
    EXPECT_TRUE(rp.alignment->aligned);
    EXPECT_EQ(rp.alignment->differences.size(), differences);
    EXPECT_TRUE(frame->WxScrolledWindowBases2->hasReferenceRow());
}

TEST_F(ReferencePageTest, ALongAlignmentRunsBesideTheWindowAndShowsProgress) {
    // 10 000 bases against 199 000: a full search of a second or more.
    const std::string reference = planted::randomBases(199'000, 91);
    const std::string bases = reference.substr(60'000, 10'000);
    // One clean peak of its channel per base, four samples apart, quality 40.
    std::vector<int> channels[4], peaks;
    for (auto& channel : channels) channel.assign(4 * bases.size() + 4, 0);
    for (std::size_t i = 0; i < bases.size(); ++i) {
        const int c = static_cast<int>(std::string("GATC").find(bases[i]));
        channels[c][4 * i + 2] = 1000;
        peaks.push_back(static_cast<int>(4 * i + 2));
    }
    fixtures::AbifBuilder b;
    for (int c = 0; c < 4; ++c) {
        b.shorts("DATA", 9 + c, channels[c]);
        b.shorts("DATA", 1 + c, channels[c]);
    }
    b.filterWheel("GATC");
    b.chars("PBAS", 1, bases);
    b.chars("PBAS", 2, bases);
    b.bytes("PCON", 1, fixtures::Bytes(bases.size(), 40), fixtures::abif::Char);
    b.shorts("PLOC", 1, peaks);
    b.shorts("PLOC", 2, peaks);
    const wxString path = frametest::scratchPath("long.ab1");
    ASSERT_TRUE(b.write(path.ToStdString()));
    frame->LoadFileIntoRead(path);
    ASSERT_TRUE(frame->fileWasLoaded);
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    ReferencePage& rp = page();
    ASSERT_TRUE(frame->loadReference(frametest::writeFile("big.fa", fastaOf("big", reference))));
    // Nothing shows before the first half second has passed.
    EXPECT_TRUE(rp.aligning);
    EXPECT_FALSE(rp.progress->IsShown());
    EXPECT_TRUE(summary().Contains("Aligning...")) << summary();
    ASSERT_TRUE(guitest::waitFor([&] { return rp.progress->IsShown() || !rp.aligning; }, 10.0));
    ASSERT_TRUE(rp.aligning) << "the alignment ended within half a second";
    EXPECT_TRUE(rp.progressText->IsShown());
    // The window answers meanwhile.
    frametest::click(*frame->WxRadioBut3C, wxEVT_RADIOBUTTON);
    EXPECT_EQ(frame->WxScrolledWindow2->faktorX, 3);
    EXPECT_TRUE(rp.aligning);
    ASSERT_TRUE(waitForAlignment());
    EXPECT_TRUE(rp.alignment->aligned);
    EXPECT_EQ(rp.alignment->refStart, 60'001);
    EXPECT_FALSE(rp.progress->IsShown());
    EXPECT_FALSE(rp.progressText->IsShown());
}

}  // namespace
