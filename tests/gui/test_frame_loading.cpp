// The loading pipeline and the information page: fixture files and real
// sequencer files fill the views, the controls, the dialogs and the grid.
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fixtures.h"
#include "frame/QuorbelFrame.h"
#include "frame_test_facts.h"
#include "failing_allocations.h"
#include "frame_test_support.h"
#include "test_views_fixture.h"
#include "gui_support.h"
#include "print/myPrintout.h"
#include "tools/ownPrimerDialog.h"
#include "tools/ownSearchDialog.h"
#include "views/drawHelpers.h"
#include "views/ownBasesWindow.h"
#include "views/ownButton.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownScalaWindow.h"
#include "views/ownTracesWindow.h"

using frametest::FrameTest;
using frametest::RecordFacts;
using frametest::traceFacts;

namespace {

wxString latin1(const std::string& bytes) {
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

wxString basesOf(const RecordFacts& r) { return latin1(r.baseLetters); }

// Label and value controls of the 19 SCF rows, in reading order.
using GridRow = std::pair<const wxStaticText*, const wxStaticText*>;
std::vector<GridRow> scfRowControls(const QuorbelFrame& f) {
    return {
        {f.labelCOMM, f.textCOMM}, {f.labelNAME, f.textNAME}, {f.labelSCNR, f.textSCNR},
        {f.labelMACH, f.textMACH}, {f.labelMODL, f.textMODL}, {f.labelCOLV, f.textCOLV},
        {f.labelSTRD, f.textSTRD}, {f.labelSTOD, f.textSTOD}, {f.labelGELN, f.textGELN},
        {f.labelLANE, f.textLANE}, {f.labelAVGB, f.textAVGB}, {f.labelSPAC, f.textSPAC},
        {f.labelDYEP, f.textDYEP}, {f.labelMTXF, f.textMTXF}, {f.labelBCAL, f.textBCAL},
        {f.labelANAV, f.textANAV}, {f.labelPRIM, f.textPRIM}, {f.labelASPt, f.textASPt},
        {f.labelAEPt, f.textAEPt},
    };
}

// Their texts.
std::vector<std::pair<wxString, wxString>> scfRows(const QuorbelFrame& f) {
    std::vector<std::pair<wxString, wxString>> out;
    for (const auto& [label, value] : scfRowControls(f))
        out.emplace_back(label->GetLabelText(), value->GetLabelText());
    return out;
}

std::vector<const wxStaticText*> allGridValues(const QuorbelFrame& f) {
    return {f.textCOMM, f.textAVGB, f.textNAME, f.textSPAC, f.textSCNR, f.textDYEP, f.textMACH,
            f.textMTXF, f.textMODL, f.textBCAL, f.textCOLV, f.textANAV, f.textSTRD, f.textPRIM,
            f.textSTOD, f.textASPt, f.textGELN, f.textAEPt, f.textLANE, f.textCont};
}

}  // namespace

// What every recognised file leaves on the chromatogram page and in the tools.
void expectChromatogramShows(QuorbelFrame& f, const wxString& fileName) {
    const RecordFacts calc = traceFacts(f).calc;
    ownTracesWindow& view = *f.WxScrolledWindow2;
    ASSERT_TRUE(view.paintIt);
    ASSERT_EQ(view.pointsG.size(), calc.samples);
    EXPECT_EQ(view.maxValue, calc.maxSampleVal);
    const lumtraviews::ComputedArray<wxPoint>* channels[4] = {&view.pointsG, &view.pointsA, &view.pointsT,
                                               &view.pointsC};
    for (int ch = 0; ch < 4; ++ch)
        for (std::size_t i = 0; i < calc.samples; i += std::max<std::size_t>(1, calc.samples / 97)) {
            ASSERT_EQ((*channels[ch])[i].y, calc.processed[ch][i]) << "channel " << ch << " at " << i;
            ASSERT_EQ((*channels[ch])[i].x, static_cast<int>(i));
        }
    EXPECT_EQ(view.faktorX, 2);
    EXPECT_EQ(view.faktorY, 4);
    EXPECT_EQ(view.baseWindow, f.WxScrolledWindowBases2);

    const wxString bases = basesOf(calc);
    EXPECT_EQ(f.WxScrolledWindowBases2->bases, bases);
    EXPECT_EQ(f.searchDialog()->basen, bases);
    EXPECT_EQ(f.primerDialog()->basen, bases);

    EXPECT_TRUE(f.WxRadioBut2C->GetValue());
    EXPECT_FALSE(f.WxRadioBut1C->GetValue());
    EXPECT_FALSE(f.WxRadioBut3C->GetValue());
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             f.WxFileC, f.WxFileNameC, f.WxTextZoomC, f.WxRadioBut1C, f.WxRadioBut2C,
             f.WxRadioBut3C, f.WxCheckBox1C, f.WxBitmapButtonSave, f.WxBitmapButtonPrint,
             f.WxBitmapButtonSearch, f.WxBitmapButtonPrimer})
        EXPECT_TRUE(control->IsEnabled());
    EXPECT_FALSE(f.WxCheckBox1C->GetValue());
    EXPECT_EQ(f.WxNoteBook1->GetSelection(), 1);
    EXPECT_EQ(f.WxFileNameC->GetLabelText(), fileName);
    EXPECT_FALSE(f.WxStaticBitmapWelcome->IsShown());
    EXPECT_TRUE(f.fileWasLoaded);
}

void expectRawPageShows(QuorbelFrame& f, const wxString& fileName) {
    const RecordFacts raw = traceFacts(f).raw;
    ownRawTracesWindow& view = *f.WxScrolledWindow1;
    ASSERT_TRUE(view.paintIt);
    ASSERT_EQ(view.pointsG.size(), raw.samples);
    EXPECT_EQ(view.minValue, -raw.minRawVal);
    EXPECT_EQ(view.maxValue, raw.maxSampleVal);
    ASSERT_GT(view.fak, 0.0f);
    const lumtraviews::ComputedArray<RealPoint>* channels[4] = {&view.pointsG, &view.pointsA, &view.pointsT,
                                                 &view.pointsC};
    // Every channel is lifted by the same amount, so the lowest value is 0.
    for (int ch = 0; ch < 4; ++ch)
        for (std::size_t i = 0; i < raw.samples; i += std::max<std::size_t>(1, raw.samples / 89)) {
            const double shifted = raw.raw[ch][i] - raw.minRawVal;
            ASSERT_NEAR((*channels[ch])[i].y / view.fak, shifted, 0.01) << "channel " << ch;
            ASSERT_GE(shifted, 0.0);
        }
    EXPECT_EQ(view.baseWindow, f.WxScrolledWindowBases1);
    EXPECT_EQ(view.faktorX, 1);
    EXPECT_EQ(view.faktorY, 7);
    EXPECT_EQ(f.WxScrolledWindowBases1->bases, basesOf(raw));

    EXPECT_TRUE(f.WxScalaWindow->drawScale);
    EXPECT_EQ(f.WxScalaWindow->minVal, -raw.minRawVal);
    EXPECT_EQ(f.WxScalaWindow->maxVal, raw.maxSampleVal);
    EXPECT_FLOAT_EQ(f.WxScalaWindow->faktor, view.getFak());
    EXPECT_TRUE(f.WxRadioBut1R->GetValue());
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             f.WxFileR, f.WxFileNameR, f.WxTextZoomR, f.WxRadioBut1R, f.WxRadioBut2R,
             f.WxRadioBut3R, f.WxScrolledWindow1, f.WxScrolledWindowBases1})
        EXPECT_TRUE(control->IsEnabled());
    EXPECT_EQ(f.WxFileNameR->GetLabelText(), fileName);
}

void expectRawPageBlank(QuorbelFrame& f) {
    for (wxWindow* control : std::initializer_list<wxWindow*>{
             f.WxFileR, f.WxFileNameR, f.WxTextZoomR, f.WxRadioBut1R, f.WxRadioBut2R,
             f.WxRadioBut3R, f.WxScrolledWindow1, f.WxScrolledWindowBases1})
        EXPECT_FALSE(control->IsEnabled());
    EXPECT_FALSE(f.WxScrolledWindow1->paintIt);
    EXPECT_FALSE(f.WxScrolledWindowBases1->paintIt);
    EXPECT_FALSE(f.WxScalaWindow->drawScale);
}

// `spacing`: the Spacing row's text, "-" for a file without SPAC 1.
void expectAbiInformation(QuorbelFrame& f, const wxString& spacing = "-") {
    const RecordFacts r = traceFacts(f).calc;
    auto com = [&](const char* key) { return r.com.at(key); };
    EXPECT_EQ(f.labelTTOP->GetLabelText(), "ABI INFORMATION ");
    EXPECT_EQ(f.labelTSUB->GetLabelText(), "=================");
    const struct {
        const wxStaticText* label;
        const char* caption;
        const wxStaticText* value;
        wxString text;
    } rows[] = {
        {f.labelCOMM, "SampleComment", f.textCOMM, latin1(com("COMM"))},
        {f.labelNAME, "Sample Name", f.textNAME, latin1(com("NAME"))},
        {f.labelSCNR, "Scan Numbers", f.textSCNR, wxString::Format("%u", r.samples)},
        {f.labelMACH, "Machine Name", f.textMACH, latin1(com("MACH"))},
        {f.labelMODL, "Model", f.textMODL, latin1(com("MODL"))},
        {f.labelCOLV, "Collect Ver.", f.textCOLV, latin1(com("COLV"))},
        {f.labelSTRD, "Start Run", f.textSTRD, latin1(com("STRD") + "   " + com("STRT"))},
        {f.labelSTOD, "Stop  Run", f.textSTOD, latin1(com("STOD") + "   " + com("STOT"))},
        {f.labelGELN, "Gel Type", f.textGELN, latin1(com("GELN"))},
        {f.labelLANE, "Capillary", f.textLANE, latin1(com("LANE"))},
        {f.labelAVGB, "Ave Signal", f.textAVGB,
         latin1("G(" + com("G") + ")  A(" + com("A") + ")  T(" + com("T") + ")  C(" + com("C") + ")")},
        {f.labelSPAC, "Spacing", f.textSPAC, spacing},
        {f.labelDYEP, "Dye Primer", f.textDYEP, latin1(com("DYEP"))},
        {f.labelMTXF, "Matrix", f.textMTXF, latin1(com("MTXF"))},
        {f.labelBCAL, "Basecaller", f.textBCAL, latin1(com("BCAL"))},
        {f.labelANAV, "Basecaller Ver.", f.textANAV, latin1(com("ANAV"))},
        {f.labelPRIM, "Primer Position", f.textPRIM, latin1(com("PRIM"))},
        {f.labelASPt, "Base Call Start", f.textASPt, latin1(com("ASPt"))},
        {f.labelAEPt, "Base Call Stop", f.textAEPt, latin1(com("AEPt"))},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.label->GetLabelText(), row.caption);
        EXPECT_EQ(row.value->GetLabelText(), row.text) << row.caption;
        EXPECT_FALSE(row.value->GetLabelText().empty()) << row.caption;
    }
    EXPECT_EQ(f.labelCont->GetLabelText(), "Content");
    const wxString bases = basesOf(r).Upper();
    EXPECT_EQ(f.textCont->GetLabelText(),
              wxString::Format("GC(%d)  AT(%d)", static_cast<int>(bases.Freq('G') + bases.Freq('C')),
                               static_cast<int>(bases.Freq('A') + bases.Freq('T'))));
}

TEST_F(FrameTest, ScfFixturesFillTheChromatogramAndBlankTheRawPage) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    const struct {
        const char* version;
        uint32_t sampleSize;
    } cases[] = {{"2.00", 2}, {"3.00", 2}, {"3.00", 1}, {"1.00", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " size " + std::to_string(c.sampleSize));
        const wxString path = frametest::scratchPath("trace.scf");
        ASSERT_TRUE(fixtures::smallScfTrace(c.version, c.sampleSize, "ACGTNACGTAccgT")
                        .write(path.ToStdString()));
        frame->LoadFileIntoRead(path);
        ASSERT_TRUE(traceFacts(*frame).isScf);
        EXPECT_EQ(traceFacts(*frame).calc.samplesSize, c.sampleSize);
        expectChromatogramShows(*frame, "trace.scf");
        EXPECT_EQ(basesOf(traceFacts(*frame).calc), "ACGTNACGTAccgT");
        expectRawPageBlank(*frame);
        EXPECT_EQ(frame->saveFileDialog()->GetFilename(), "trace");
        EXPECT_EQ(frame->labelTTOP->GetLabelText(), "SCF INFORMATION ");
        EXPECT_EQ(frame->textCont->GetLabelText(), "");
        EXPECT_EQ(frame->abiGeladen, 0);  // SCF files are read once
    }
}

TEST_F(FrameTest, AbifFixtureFillsBothPagesShiftedByTheLowestRawValue) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    const wxString path = frametest::scratchPath("run7.ab1");
    // G+C and A+T, lower-case calls included; N counts in neither.
    ASSERT_TRUE(fixtures::smallAbifTrace("ACGTNACGTAcctTTC", 200).write(path.ToStdString()));
    frame->LoadFileIntoRead(path);
    ASSERT_TRUE(traceFacts(*frame).isAbi);
    ASSERT_LT(traceFacts(*frame).raw.minRawVal, 0);  // the fixture's raw data dips below zero
    expectChromatogramShows(*frame, "run7.ab1");
    expectRawPageShows(*frame, "run7.ab1");
    expectAbiInformation(*frame);
    EXPECT_EQ(frame->textCont->GetLabelText(), "GC(7)  AT(8)");
    EXPECT_EQ(frame->saveFileDialog()->GetFilename(), "run7");
    EXPECT_EQ(frame->abiGeladen, 1);  // the start value 0 gives this load its second pass
}

// The raw-data page is built when it is first shown, here after a load and
// a change of language that came after it: it shows the trace, the header and the zoom as a
// page built at the start and filled by the load would.
TEST_F(FrameTest, TheRawPageFirstShownAfterALoadShowsTheTraceInTheLanguage) {
    QuorbelFrame& f = *frame;
    const wxString path = frametest::scratchPath("run8.ab1");
    ASSERT_TRUE(fixtures::smallAbifTrace("ACGTNACGTAcctTTC", 200).write(path.ToStdString()));
    f.LoadFileIntoRead(path);
    ASSERT_TRUE(f.fileWasLoaded);
    f.languageSelected = 1;
    f.WxSetLabelsInLanguage();
    f.WxNoteBook1->SetSelection(0);
    guitest::settle();
    expectRawPageShows(f, "run8.ab1");
    EXPECT_EQ(f.WxFileR->GetLabel(), "Fichier:");
    EXPECT_EQ(f.WxTextZoomR->GetLabel(), "Zoom x");
    // The page fills the notebook's page area, as the pages shown before.
    EXPECT_EQ(f.WxNoteBookDataContainer1->GetSize(), f.WxNoteBookPage1->GetClientSize());
    EXPECT_GT(f.WxScrolledWindow1->GetClientSize().GetHeight(), 100);
    // An SCF read afterwards blanks the page that is built now.
    const wxString scf = frametest::scratchPath("run8.scf");
    ASSERT_TRUE(fixtures::smallScfTrace().write(scf.ToStdString()));
    f.LoadFileIntoRead(scf);
    EXPECT_FALSE(f.WxRadioBut1R->IsEnabled());
    EXPECT_EQ(f.WxFileNameR->GetLabelText(), "-");
    EXPECT_FALSE(f.WxScalaWindow->drawScale);
}

// The second pass of an ABIF load reads the file again only when it changed
// since the first (its size, or its modification time at the same size):
// an unchanged file keeps the container and the one record the views share.
TEST_F(FrameTest, SecondPassKeepsTheTraceOfAnUnchangedFileAndRereadsAChangedOne) {
    const wxString path = frametest::scratchPath("again.ab1");
    const std::string file = path.ToStdString();
    ASSERT_TRUE(fixtures::smallAbifTrace("ACGTACGT", 200).write(file));
    frame->LoadFileIntoRead(path);
    ASSERT_EQ(frame->abiGeladen, 1);
    const ShownRead* firstRecord = frame->shownRead.get();
    const class read* firstContainer = frame->myRead.get();
    ASSERT_NE(firstRecord, nullptr);

    auto secondPass = [&] {
        frame->secondPass = true;
        frame->LoadFileIntoRead(path);
        frame->secondPass = false;
    };
    secondPass();
    EXPECT_EQ(frame->shownRead.get(), firstRecord);
    EXPECT_EQ(frame->myRead.get(), firstContainer);
    EXPECT_EQ(basesOf(traceFacts(*frame).calc), "ACGTACGT");
    expectChromatogramShows(*frame, "again.ab1");

    // Other letters, same size: only the modification time tells.
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    ASSERT_TRUE(fixtures::smallAbifTrace("TTTTGGGG", 200).write(file));
    const struct timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + 5, before.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    secondPass();
    EXPECT_EQ(basesOf(traceFacts(*frame).calc), "TTTTGGGG");
    EXPECT_NE(frame->myRead.get(), firstContainer);
    ASSERT_TRUE(frame->shownRead);
    EXPECT_EQ(frame->shownRead->bases, "TTTTGGGG");

    // Another size.
    ASSERT_TRUE(fixtures::smallAbifTrace("CCCAAAGGGTTT", 200).write(file));
    secondPass();
    EXPECT_EQ(basesOf(traceFacts(*frame).calc), "CCCAAAGGGTTT");
    EXPECT_EQ(frame->shownRead->bases, "CCCAAAGGGTTT");
}

TEST_F(FrameTest, AbifWithoutSignalOrRunDatesShowsPlaceholders) {
    // The small trace without its S/N%, RUND and RUNT items.
    const fixtures::AbifBuilder full = fixtures::smallAbifTrace();
    fixtures::AbifBuilder trimmed;
    for (const fixtures::AbifEntry& entry : full.entries())
        if (entry.tag != "S/N%" && entry.tag != "RUND" && entry.tag != "RUNT") trimmed.add(entry);
    const wxString path = frametest::scratchPath("bare.ab1");
    ASSERT_TRUE(trimmed.write(path.ToStdString()));
    frame->LoadFileIntoRead(path);
    ASSERT_TRUE(traceFacts(*frame).isAbi);
    EXPECT_EQ(frame->textAVGB->GetLabelText(), "G(-)  A(-)  T(-)  C(-)");
    EXPECT_EQ(frame->textSTRD->GetLabelText(), "-   -");
    EXPECT_EQ(frame->textSTOD->GetLabelText(), "-   -");
    EXPECT_EQ(frame->textNAME->GetLabelText(), "sample-1");  // the items present still show
}

// The quality row and the window title follow each load; a read without
// values leaves the row empty, a file that cannot be read keeps both.
TEST_F(FrameTest, QualityRowAndTitleFollowTheLoadedFile) {
    fixtures::AbifBuilder noValues;
    noValues.shorts("DATA", 9, {1, 2, 3}).filterWheel("GATC").chars("PBAS", 1, "GAT");
    const struct {
        const char* name;
        fixtures::Bytes bytes;
        const char* quality;
    } cases[] = {
        // 10 17 24 31 38 45 52 59 16 23: the N keeps its value
        {"qual.ab1", fixtures::smallAbifTrace("ACGTNACGTA", 120).build(), "QV20+ 7, mean 31.5"},
        // 20 21 22 23 0 25 26 27 28 29
        {"qual.scf", fixtures::smallScfTrace("3.00", 2, "ACGTNACGTA").build(), "QV20+ 9, mean 22.1"},
        {"none.ab1", noValues.build(), ""},
        {"again.ab1", fixtures::smallAbifTrace("ACGTNACGTA", 120).build(), "QV20+ 7, mean 31.5"},
    };
    EXPECT_EQ(frame->GetTitle(), "LumtraViewer 1.00");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = frametest::scratchPath(c.name);
        ASSERT_TRUE(fixtures::writeBytes(path.ToStdString(), c.bytes));
        frame->LoadFileIntoRead(path);
        EXPECT_EQ(frame->GetTitle(), wxString("LumtraViewer 1.00 - ") + c.name);
        EXPECT_EQ(frame->textQUAL->GetLabelText(), c.quality);
        EXPECT_EQ(frame->labelQUAL->GetLabelText(), *c.quality ? "Quality" : "");
    }

    // Not a trace: the wrong-format box, and the title still names the shown file.
    const wxString junk = frametest::scratchPath("junk.ab1");
    ASSERT_TRUE(fixtures::writeBytes(junk.ToStdString(), fixtures::textBytes("no trace here")));
    wxTEST_DIALOG(frame->LoadFileIntoRead(junk), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_EQ(frame->GetTitle(), "LumtraViewer 1.00 - again.ab1");
    EXPECT_EQ(frame->textQUAL->GetLabelText(), "QV20+ 7, mean 31.5");
}

// The "Quality" box beside "Reverse complement": on for a read with values
// until the user switches it off, which then holds for the next reads; off
// and disabled for a read without values.
TEST_F(FrameTest, QualityBoxFollowsTheReadAndTheUsersChoice) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    fixtures::AbifBuilder noValues;
    noValues.shorts("DATA", 9, {1, 2, 3}).filterWheel("GATC").chars("PBAS", 1, "GAT");
    const wxString withValues = frametest::scratchPath("values.ab1");
    const wxString without = frametest::scratchPath("none.ab1");
    ASSERT_TRUE(fixtures::smallAbifTrace("ACGTNACGTA", 120).write(withValues.ToStdString()));
    ASSERT_TRUE(fixtures::writeBytes(without.ToStdString(), noValues.build()));
    ownBasesWindow* strip = frame->WxScrolledWindowBases2;
    wxCheckBox* box = frame->WxCheckBoxQualityC;
    EXPECT_FALSE(box->IsEnabled());  // before any read
    EXPECT_GT(box->GetPosition().x, frame->WxCheckBox1C->GetRect().GetRight());
    EXPECT_EQ(box->GetPosition().y, frame->WxCheckBox1C->GetPosition().y);

    const int plainHeight = 40;
    auto expectState = [&](bool enabled, bool checked) {
        EXPECT_EQ(box->IsEnabled(), enabled);
        EXPECT_EQ(box->GetValue(), checked);
        EXPECT_EQ(strip->qualityShown, checked);
        EXPECT_EQ(strip->GetSize().y, plainHeight + (checked ? ownBasesWindow::qualityBand : 0));
    };
    frame->LoadFileIntoRead(withValues);
    expectState(true, true);
    EXPECT_EQ(strip->qualities, (std::vector<int>{10, 17, 24, 31, 38, 45, 52, 59, 16, 23}));

    box->SetValue(false);
    frametest::click(*box, wxEVT_CHECKBOX);
    guitest::settle();
    expectState(true, false);
    frame->LoadFileIntoRead(withValues);
    expectState(true, false);  // the choice holds for the next read

    box->SetValue(true);
    frametest::click(*box, wxEVT_CHECKBOX);
    expectState(true, true);
    frame->LoadFileIntoRead(without);
    expectState(false, false);
    frame->LoadFileIntoRead(withValues);
    expectState(true, true);
}

// A base called with an ambiguity code keeps the file's quality value: its
// bar is as high as that value gives, like the bars of A, C, G and T.
TEST_F(FrameTest, QualityBarsOfAmbiguityCodesFollowTheFilesValues) {
    const wxString path = frametest::scratchPath("mixed.ab1");
    // PCON 1: 10 + 7i mod 50 for base i.
    ASSERT_TRUE(fixtures::smallAbifTrace("ACGTYACGRA", 120).write(path.ToStdString()));
    frame->LoadFileIntoRead(path);
    ownBasesWindow* strip = frame->WxScrolledWindowBases2;
    ASSERT_TRUE(strip->qualityShown);
    guitest::settle();
    const wxImage img = viewtest::stripPictureOf(strip);
    auto barHeight = [&](int base) {
        const int x = lumtraviews::toPixel(strip->positions[base]) - strip->traceX;
        int h = 0;
        for (int y = 40; y < 40 + ownBasesWindow::qualityBand; ++y) {
            const wxColour p = guitest::pixel(img, x, y);
            h += p.Red() == p.Green() && p.Green() == p.Blue() && (p.Red() == 110 || p.Red() == 175);
        }
        return h;
    };
    // 20 pixels for the values 0..60.
    const struct {
        int base;
        int height;
    } bars[] = {{4, 38 * 20 / 60}, {8, 16 * 20 / 60}, {5, 45 * 20 / 60}, {3, 31 * 20 / 60}};
    for (const auto& b : bars) EXPECT_EQ(barHeight(b.base), b.height) << "base " << b.base + 1;
}

// The box's text and Ctrl+G's question in the three languages.
TEST_F(FrameTest, QualityBoxAndGoToBaseSpeakTheLanguage) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    const char* const texts[][3] = {{"Qualit\xc3\xa4t", "Gehe zu Base", "Basennummer (1 - %d):"},
                                    {"Qualit\xc3\xa9", "Aller \xc3\xa0 la base", "Num\xc3\xa9ro de la base (1 - %d) :"},
                                    {"Quality", "Go to base", "Base number (1 - %d):"}};
    frame->fileWasLoaded = true;  // the frame's own language, not a settings file's
    for (int language : {0, 1, 2}) {
        frame->languageSelected = language;
        frame->WxSetLabelsInLanguage();
        EXPECT_EQ(frame->WxCheckBoxQualityC->GetLabel(), wxString::FromUTF8(texts[language][0]));
        EXPECT_EQ(frame->WxScrolledWindow2->goToCaption, wxString::FromUTF8(texts[language][1]));
        EXPECT_EQ(frame->WxScrolledWindow2->goToPrompt, wxString::FromUTF8(texts[language][2]));
    }
}

TEST_F(FrameTest, OpenCommandReadsAbifTwiceAndLaterDropsOnce) {
    const wxString abif = frametest::scratchPath("first.ab1");
    const wxString scf = frametest::scratchPath("second.scf");
    ASSERT_TRUE(fixtures::smallAbifTrace().write(abif.ToStdString()));
    ASSERT_TRUE(fixtures::smallScfTrace().write(scf.ToStdString()));

    frame->abiGeladen = 1;
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonOpen, wxEVT_BUTTON),
                  frametest::chooseFile(abif));
    EXPECT_EQ(frame->abiGeladen, 1);  // cleared by the command, set by the second pass
    expectChromatogramShows(*frame, "first.ab1");

    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonOpen, wxEVT_BUTTON),
                  frametest::chooseFile(scf));
    EXPECT_EQ(frame->abiGeladen, 0);  // an SCF file has no second pass
    expectChromatogramShows(*frame, "second.scf");

    // A cancelled open dialog changes nothing.
    wxTEST_DIALOG(frametest::click(*frame->WxBitmapButtonOpen, wxEVT_BUTTON),
                  wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "second.scf");

    frame->abiGeladen = 1;
    frametest::dropFiles(*frame, {abif});
    EXPECT_EQ(frame->abiGeladen, 1);
    expectChromatogramShows(*frame, "first.ab1");
}

TEST_F(FrameTest, ScfAfterAbifClearsTheRawPageAndEveryAbifRow) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    const wxString abif = frametest::scratchPath("a.ab1");
    const wxString scf = frametest::scratchPath("b.scf");
    ASSERT_TRUE(fixtures::smallAbifTrace().write(abif.ToStdString()));
    fixtures::ScfBuilder noComments = fixtures::smallScfTrace();
    noComments.comments.clear();
    ASSERT_TRUE(noComments.write(scf.ToStdString()));

    frame->LoadFileIntoRead(abif);
    expectRawPageShows(*frame, "a.ab1");
    frame->LoadFileIntoRead(scf);
    expectRawPageBlank(*frame);
    EXPECT_EQ(frame->WxFileNameR->GetLabelText(), "-");  // no ABIF file named on the raw page
    EXPECT_EQ(frame->WxFileNameR->GetToolTip(), nullptr);
    EXPECT_EQ(frame->labelTTOP->GetLabelText(), "SCF INFORMATION ");
    for (const wxStaticText* value : allGridValues(*frame)) EXPECT_EQ(value->GetLabelText(), "");
    for (const auto& [label, value] : scfRows(*frame)) EXPECT_EQ(label, "");
    expectChromatogramShows(*frame, "b.scf");

    // An ABIF file after that brings the raw-data page back.
    frame->LoadFileIntoRead(abif);
    expectRawPageShows(*frame, "a.ab1");
    EXPECT_TRUE(frame->WxScrolledWindowBases1->paintIt);
    expectAbiInformation(*frame);
}

TEST_F(FrameTest, ScfCommentLinesBecomeRows) {
    // Lines K1=v1 .. Kn=vn; the rows they fill, the last one "…" when they
    // are more than 19.
    auto numbered = [](int n) {
        std::string text;
        for (int i = 1; i <= n; ++i) text += "K" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
        return text;
    };
    auto numberedRows = [](int n) {
        std::vector<std::pair<wxString, wxString>> rows;
        for (int i = 1; i <= std::min(n, n > 19 ? 18 : 19); ++i)
            rows.emplace_back("K" + std::to_string(i), "v" + std::to_string(i));
        if (n > 19) rows.emplace_back(wxString::FromUTF8("\xe2\x80\xa6"), "");
        return rows;
    };
    const struct {
        const char* name;
        std::string comments;
        std::vector<std::pair<wxString, wxString>> rows;  // the rest stay empty
    } cases[] = {
        {"key=value lines", "NAME=scf-sample\nMACH=unit 3\n", {{"NAME", "scf-sample"}, {"MACH", "unit 3"}}},
        {"empty value", "DYEP=\nSPAC=12.5", {{"DYEP", "-"}, {"SPAC", "12.5"}}},
        {"no equals sign", "just a note\nX=1\n", {{"just a note", "-"}, {"X", "1"}}},
        {"second equals sign", "A=B=C\n", {{"A", "B=C"}}},
        {"text after NUL", std::string("N=1\n\0M=2\n", 9), {{"N", "1"}}},
        {"19 lines", numbered(19), numberedRows(19)},
        {"20 lines", numbered(20), numberedRows(20)},
        {"25 lines", numbered(25), numberedRows(25)},
        {"latin-1", "NAME=Probe \xe4\xf6\xfc\n", {{"NAME", wxString::FromUTF8("Probe \xc3\xa4\xc3\xb6\xc3\xbc")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::ScfBuilder scf = fixtures::smallScfTrace();
        scf.comments = c.comments;
        const wxString path = frametest::scratchPath("comments.scf");
        ASSERT_TRUE(scf.write(path.ToStdString()));
        frame->LoadFileIntoRead(path);
        const auto rows = scfRows(*frame);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto expected = i < c.rows.size() ? c.rows[i] : std::pair<wxString, wxString>();
            EXPECT_EQ(rows[i], expected) << "row " << i;
        }
        EXPECT_EQ(frame->labelCont->GetLabelText(), "");
        EXPECT_EQ(frame->textCont->GetLabelText(), "");
        // A cut list holds every line in the tooltip of its last row.
        const auto [lastLabel, lastValue] = scfRowControls(*frame).back();
        const bool cut = c.rows.size() == 19 && c.rows.back().first == wxString::FromUTF8("\xe2\x80\xa6");
        for (const wxStaticText* cell : {lastLabel, lastValue}) {
            if (!cut) {
                EXPECT_EQ(cell->GetToolTip(), nullptr);
                continue;
            }
            ASSERT_NE(cell->GetToolTip(), nullptr);
            EXPECT_EQ(cell->GetToolTip()->GetTip() + "\n", latin1(c.comments));
        }
    }
}

TEST_F(FrameTest, LongFileNamesAndValuesStayInTheirColumns) {
    const wxString when = "Sat 12 Dec 09:56:53 2009 to Sat 12 Dec 11:44:49 2009";
    // Longer than the widest header has room for.
    wxString longName;
    while (longName.length() < 200) longName += "226032_C-ME-18_pCAGseqF_G03_";
    longName += ".scf";
    fixtures::ScfBuilder scf = fixtures::smallScfTrace();
    // Eleven lines: the eleventh stands right of DATE and bounds it.
    scf.comments = "DATE=" + when.ToStdString() + "\nNAME=short\n";
    for (int i = 3; i <= 11; ++i) scf.comments += "K" + std::to_string(i) + "=v\n";
    ASSERT_TRUE(scf.write(frametest::scratchPath(longName).ToStdString()));
    ASSERT_TRUE(fixtures::smallScfTrace().write(frametest::scratchPath("b.scf").ToStdString()));

    frame->LoadFileIntoRead(frametest::scratchPath(longName));
    guitest::settle();
    // Cut where the next control begins, whole in the text and the tooltip.
    const struct {
        const wxStaticText* cell;
        const wxWindow* next;
        wxString text;
    } cells[] = {
        {frame->WxFileNameC, frame->WxTextZoomC, longName},
        {frame->textCOMM, frame->labelAVGB, when},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.cell->GetLabelText(), c.text);
        EXPECT_LT(c.cell->GetRect().GetRight(), c.next->GetPosition().x);
        EXPECT_GE(c.cell->GetSize().GetHeight(), c.cell->GetBestSize().GetHeight());
        ASSERT_NE(c.cell->GetToolTip(), nullptr);
        EXPECT_EQ(c.cell->GetToolTip()->GetTip(), c.text);
    }
    EXPECT_EQ(frame->textNAME->GetLabelText(), "short");
    EXPECT_EQ(frame->textNAME->GetToolTip(), nullptr);

    // A short name and comment leave no tooltip behind.
    frame->LoadFileIntoRead(frametest::scratchPath("b.scf"));
    EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "b.scf");
    EXPECT_EQ(frame->WxFileNameC->GetToolTip(), nullptr);
    EXPECT_EQ(frame->textCOMM->GetToolTip(), nullptr);
}

// An SCF value whose row has nothing in the right column takes that room
// before it is cut; an ABIF file afterwards gets the grid's widths back.
TEST_F(FrameTest, ScfValuesUseTheRoomOfAnEmptyRightColumn) {
    const std::string when = "Sat 12 Dec 09:56:53 2009 to Sat 12 Dec 11:44:49 2009";
    const std::string longer = when + " " + when + " " + when + " " + when;
    fixtures::ScfBuilder scf = fixtures::smallScfTrace();
    scf.comments = "DATE=" + when + "\nRUND=" + longer + "\n";
    const wxString scfPath = frametest::scratchPath("dates.scf");
    const wxString abifPath = frametest::scratchPath("after.ab1");
    ASSERT_TRUE(scf.write(scfPath.ToStdString()));
    ASSERT_TRUE(fixtures::smallAbifTrace().write(abifPath.ToStdString()));

    frame->LoadFileIntoRead(scfPath);
    guitest::settle();
    const int panelWidth = frame->textPanel->GetClientSize().GetWidth();
    EXPECT_EQ(frame->textCOMM->GetLabelText(), when);
    EXPECT_EQ(frame->textCOMM->GetToolTip(), nullptr);  // whole, not cut
    EXPECT_GT(frame->textCOMM->GetRect().GetRight(), frame->labelAVGB->GetPosition().x);
    // Still cut where the room really ends, with the whole value as its tooltip.
    EXPECT_EQ(frame->textNAME->GetLabelText(), longer);
    EXPECT_LE(frame->textNAME->GetRect().GetRight(), std::min(630, panelWidth));
    ASSERT_NE(frame->textNAME->GetToolTip(), nullptr);
    EXPECT_EQ(frame->textNAME->GetToolTip()->GetTip(), longer);

    frame->LoadFileIntoRead(abifPath);
    for (const wxStaticText* cell : {frame->textCOMM, frame->textNAME, frame->textLANE})
        EXPECT_EQ(cell->GetSize().GetWidth(), 200);
}

// The shown controls of a page header lie inside it, and none overlaps its
// file name.
void expectHeaderTidy(const wxWindow* top, const wxWindow* cell) {
    for (const wxWindow* child : top->GetChildren()) {
        if (!child->IsShown()) continue;
        EXPECT_LE(child->GetRect().GetRight(), top->GetClientSize().GetWidth()) << child->GetLabel();
        if (child != cell) {
            EXPECT_FALSE(child->GetRect().Intersects(cell->GetRect())) << child->GetLabel();
        }
    }
}

// A file name takes the room its header has to spare and is cut only where
// that ends; a short one leaves the header as laid out.
TEST_F(FrameTest, FileNamesUseTheRoomTheHeaderHas) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    const wxString longName = "226032_C-ME-18_pCAGseqF_G03_second_run_of_the_day.ab1";
    ASSERT_TRUE(fixtures::smallAbifTrace().write(frametest::scratchPath(longName).ToStdString()));
    ASSERT_TRUE(fixtures::smallAbifTrace().write(frametest::scratchPath("b.ab1").ToStdString()));
    frame->LoadFileIntoRead(frametest::scratchPath(longName));
    const struct {
        const wxWindow* top;
        wxStaticText* cell;
        const wxWindow* zoom;
    } pages[] = {{frame->WxNoteBookPage2Top, frame->WxFileNameC, frame->WxTextZoomC},
                 {frame->WxNoteBookPage1Top, frame->WxFileNameR, frame->WxTextZoomR}};
    const int widest = wxSystemSettings::GetMetric(wxSYS_SCREEN_X);
    for (int width : {widest, frame->GetMinSize().GetWidth()}) {
        SCOPED_TRACE(width);
        frame->SetSize(width, frame->GetSize().GetHeight());
        ASSERT_TRUE(guitest::waitFor([&] { return frame->GetSize().GetWidth() == width; }));
        frame->Layout();
        guitest::settle();
        for (const auto& page : pages) {
            SCOPED_TRACE(page.cell->GetName());
            EXPECT_EQ(page.cell->GetLabelText(), longName);
            const int need = page.cell->GetTextExtent(longName).GetWidth();
            const bool whole = page.cell->GetSize().GetWidth() >= need;
            // The widest header holds the name whole; a cut name has it in its tooltip.
            if (width == widest) {
                EXPECT_TRUE(whole);
            }
            EXPECT_EQ(page.cell->GetToolTip() == nullptr, whole);
            EXPECT_LT(page.cell->GetRect().GetRight(), page.zoom->GetPosition().x);
            expectHeaderTidy(page.top, page.cell);
        }
    }
    frame->LoadFileIntoRead(frametest::scratchPath("b.ab1"));
    for (const auto& page : pages) {
        EXPECT_EQ(page.cell->GetSize().GetWidth(), 200);
        EXPECT_EQ(page.zoom->GetPosition().x, 280);
        EXPECT_EQ(page.cell->GetToolTip(), nullptr);
    }
}

TEST_F(FrameTest, RunInformationCaptionsLeaveAGapAndLinesFitTheirRows) {
    const wxString path = frametest::scratchPath("grid.ab1");
    ASSERT_TRUE(fixtures::smallAbifTrace().write(path.ToStdString()));
    frame->LoadFileIntoRead(path);
    guitest::settle();
    const QuorbelFrame& f = *frame;
    std::vector<GridRow> rows = scfRowControls(f);
    rows.emplace_back(f.labelCont, f.textCont);
    for (const auto& [label, value] : rows) {
        SCOPED_TRACE(label->GetLabelText());
        const int textWidth = label->GetTextExtent(label->GetLabelText()).GetWidth();
        EXPECT_LT(label->GetPosition().x + textWidth + 3, value->GetPosition().x);
        EXPECT_LE(label->GetTextExtent(label->GetLabelText()).GetHeight(), 15);
    }
}

TEST_F(FrameTest, NamesAndExtensions) {
    const wxString dir = frametest::scratchDir();
    ASSERT_TRUE(fixtures::smallScfTrace().write((dir + "/noext").ToStdString()));
    ASSERT_TRUE(fixtures::smallScfTrace().write((dir + "/two.dots.scf").ToStdString()));

    frame->LoadFileIntoRead(dir + "/two.dots.scf");
    EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "two.dots.scf");
    EXPECT_EQ(frame->saveFileDialog()->GetFilename(), "two.dots");

    // A relative path without any folder shows as it is; no dot, no proposal.
    const wxString before = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir));
    frame->LoadFileIntoRead("noext");
    wxSetWorkingDirectory(before);
    EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "noext");
    EXPECT_EQ(frame->saveFileDialog()->GetFilename(), "");

    // An empty path does nothing.
    frame->LoadFileIntoRead(wxString());
    EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "noext");
}

// ---------------------------------------------------------- real files ----

// The file name, its average peak spacing (SPAC 1) and its quality row:
// bases of quality 20 or more and the mean, counted from PCON 1 apart from
// the program (the 310 file's PCON holds only zeros: no row).
struct RealTraceCase {
    const char* file;
    const char* spacing;
    const char* quality;
};

void PrintTo(const RealTraceCase& c, std::ostream* os) { *os << c.file; }

class RealTraceTest : public FrameTest, public ::testing::WithParamInterface<RealTraceCase> {};

TEST_P(RealTraceTest, AbifFromASequencerFillsAllPages) {
    REQUIRE_REAL_TRACE(path, GetParam().file);
    frame->abiGeladen = 0;
    frame->LoadFileIntoRead(path);
    // The raw-data page, built when first shown, shows the trace loaded before.
    frametest::showEveryPage(*frame);
    ASSERT_TRUE(traceFacts(*frame).isAbi);
    EXPECT_GT(traceFacts(*frame).calc.samples, 1000u);
    EXPECT_GT(traceFacts(*frame).calc.bases, 100u);
    expectChromatogramShows(*frame, GetParam().file);
    expectRawPageShows(*frame, GetParam().file);
    expectAbiInformation(*frame, GetParam().spacing);
    const wxString quality = GetParam().quality;
    EXPECT_EQ(frame->labelQUAL->GetLabelText(), quality.empty() ? "" : "Quality");
    EXPECT_EQ(frame->textQUAL->GetLabelText(), quality);
    EXPECT_EQ(frame->GetTitle(), wxString("LumtraViewer 1.00 - ") + GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Biopython, RealTraceTest,
                         ::testing::Values(RealTraceCase{"310.ab1", "13.84", ""},
                                           RealTraceCase{"3730.ab1", "14.20", "QV20+ 1089, mean 44.8"},
                                           // N bases with values of their own
                                           RealTraceCase{"A6_1-DB3.ab1", "18.26", "QV20+ 798, mean 52.0"}),
                         [](const auto& param) {
                             std::string name = param.param.file;
                             name.erase(name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_F(FrameTest, ScfWrittenByAnotherProgramFromARealTrace) {
    frametest::showEveryPage(*frame);  // the pages are built when first shown
    REQUIRE_REAL_TRACE(abif, "3730.ab1");
    for (const char* version : {"-2", "-3"}) {
        SCOPED_TRACE(version);
        const wxString scf = frametest::scratchPath(wxString("3730") + version + ".scf");
        const wxString command =
            wxString::Format("makeSCF %s -abi '%s' -output '%s' >/dev/null 2>&1", version, abif, scf);
        if (std::system(command.mb_str()) != 0 || !wxFileExists(scf)) {
            if (frametest::onCi()) FAIL() << "makeSCF failed";
            GTEST_SKIP() << "makeSCF not available";
        }
        frame->LoadFileIntoRead(abif);
        const uint32_t abifSamples = traceFacts(*frame).calc.samples;
        const wxString abifBases = basesOf(traceFacts(*frame).calc);

        frame->LoadFileIntoRead(scf);
        ASSERT_TRUE(traceFacts(*frame).isScf);
        expectChromatogramShows(*frame, scf.AfterLast('/'));
        expectRawPageBlank(*frame);
        EXPECT_EQ(traceFacts(*frame).calc.samples, abifSamples);
        EXPECT_EQ(basesOf(traceFacts(*frame).calc).length(), abifBases.length());
        EXPECT_EQ(frame->labelTTOP->GetLabelText(), "SCF INFORMATION ");
        EXPECT_FALSE(frame->labelCOMM->GetLabelText().empty());  // the writer's comment block
    }
}

TEST_F(FrameTest, TextsWithBytesAbove127ShowAsLatin1) {
    REQUIRE_REAL_TRACE(path, "nonascii_encoding.ab1");
    frame->LoadFileIntoRead(path);
    ASSERT_TRUE(traceFacts(*frame).isAbi);
    const std::string comment = traceFacts(*frame).calc.com.at("COMM");
    ASSERT_TRUE(std::any_of(comment.begin(), comment.end(),
                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    EXPECT_EQ(frame->textCOMM->GetLabelText(), latin1(comment));
    EXPECT_NE(frame->textCOMM->GetLabelText().Find(wxUniChar(0xe6)), wxNOT_FOUND);
}

// Out of memory at each large allocation of a load in turn (the reader's
// arrays, the views' copies, the printout's): a box says so in the
// interface language and names the file, and the trace shown before stays
// in the views and in the container, which still saves it.
TEST_F(FrameTest, RunningOutOfMemoryWhileLoadingKeepsTheTraceShown) {
    const wxString small = frametest::scratchPath("small.ab1");
    ASSERT_TRUE(fixtures::smallAbifTrace("GGGAAACCCTTT", 120).write(small.ToStdString()));
    const wxString large = frametest::scratchPath("large.ab1");
    std::string longRead;
    for (int i = 0; i < 500; ++i) longRead += "ACGT";
    ASSERT_TRUE(fixtures::smallAbifTrace(longRead, 70000).write(large.ToStdString()));
    frame->LoadFileIntoRead(small);
    const std::vector<wxPoint> shownG = frame->WxScrolledWindow2->pointsG;
    ASSERT_EQ(shownG.size(), 120u);

    // Only the large trace's arrays (70 000 samples) reach this size.
    constexpr std::size_t largeAllocation = 128 * 1024;
    const wxString expected = "Not enough memory for the file:\n" + large + "|Error";
    int failures = 0;
    bool loaded = false;
    for (int nth = 1; nth <= 400 && !loaded; ++nth) {
        SCOPED_TRACE(nth);
        frame->abiGeladen = 1;  // one pass per load
        wxString seen;
        int made = 0;
        {
            failingAllocations::Armed armed(largeAllocation, nth);
            wxTEST_DIALOG(frame->LoadFileIntoRead(large), frametest::expectMessage(&seen).Optional());
            made = failingAllocations::disarm();
        }
        if (made < nth) {
            loaded = true;  // the load ran with no failure left to meet
            break;
        }
        ++failures;
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "small.ab1");
        EXPECT_EQ(frame->WxScrolledWindow2->pointsG, shownG);
        EXPECT_EQ(frame->WxScrolledWindowBases2->bases, "GGGAAACCCTTT");
        EXPECT_EQ(traceFacts(*frame).calc.samples, 120u);
        ASSERT_NE(frame->printout, nullptr);
        EXPECT_EQ(frame->printout->fileName, "small.ab1");
    }
    EXPECT_GE(failures, 4);  // the reader, the views and the printout each allocate
    ASSERT_TRUE(loaded);
    EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "large.ab1");
    EXPECT_EQ(frame->WxScrolledWindow2->pointsG.size(), 70000u);

    // In German too.
    frame->languageSelected = 0;
    wxString seen;
    {
        failingAllocations::Armed armed(largeAllocation, 1);
        wxTEST_DIALOG(frame->LoadFileIntoRead(small), frametest::expectMessage(&seen).Optional());
        wxTEST_DIALOG(frame->LoadFileIntoRead(large), frametest::expectMessage(&seen));
    }
    EXPECT_EQ(seen, wxString::FromUTF8("Nicht genug Speicher f\xc3\xbcr die Datei:\n") + large + "|Fehler");
    EXPECT_EQ(frame->WxFileNameC->GetLabelText(), "small.ab1");
}

// A cut file is shown as far as it holds data, with a warning that names
// it, in the interface language, once per load (ABIF files are read twice).
TEST_F(FrameTest, ACutFileIsShownWithAWarningNamingIt) {
    const struct {
        const char* name;
        fixtures::Bytes bytes;
    } files[] = {
        {"cut.scf", fixtures::smallScfTrace("3.00", 2, "ACGTACGTACGTACGT").build()},
        {"cut.ab1", fixtures::smallAbifTrace("ACGTACGTACGTACGT", 400).build()},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const wxString path = frametest::scratchPath(file.name);
        // The longest cut that the reader takes as a trace of a cut file.
        bool found = false;
        for (std::size_t length = file.bytes.size() - 1; length > 4 && !found; --length) {
            ASSERT_TRUE(fixtures::writeBytes(path.ToStdString(),
                                             fixtures::Bytes(file.bytes.begin(), file.bytes.begin() + length)));
            const frametest::FileReading reading = frametest::readFile(path.ToStdString());
            found = reading.trace && reading.truncated;
        }
        ASSERT_TRUE(found);
        for (int language : {2, 0}) {
            frame->languageSelected = language;
            frame->abiGeladen = 0;  // as the open command: ABIF is read twice
            int boxes = 0;
            wxString seen;
            wxTEST_DIALOG(frame->LoadFileIntoRead(path), frametest::ExpectDialog<wxMessageDialog>([&](wxMessageDialog* box) {
                              ++boxes;
                              seen = box->GetMessage() + "|" + box->GetTitle();
                              return wxID_OK;
                          }).Optional());
            EXPECT_EQ(boxes, 1);
            EXPECT_EQ(seen, language == 2
                                ? "The file is cut: it ends before the data it announces. What it holds is shown:\n" +
                                      path + "|Warning"
                                : wxString::FromUTF8("Die Datei ist abgeschnitten: Sie endet vor den Daten, die sie "
                                                     "ank\xc3\xbcndigt. Gezeigt wird, was sie enth\xc3\xa4lt:\n") +
                                      path + "|Warnung");
            EXPECT_EQ(frame->WxFileNameC->GetLabelText(), file.name);
            EXPECT_TRUE(traceFacts(*frame).truncated);
        }
    }
    // A whole file says nothing.
    const wxString whole = frametest::scratchPath("whole.ab1");
    ASSERT_TRUE(fixtures::smallAbifTrace().write(whole.ToStdString()));
    frame->LoadFileIntoRead(whole);
    EXPECT_FALSE(traceFacts(*frame).truncated);
}

// An ABIF file without a base order says on the information page, in the
// interface language, that its channels were read as G, A, T, C.
TEST_F(FrameTest, AGuessedBaseOrderIsNamedOnTheInformationPage) {
    const fixtures::AbifBuilder full = fixtures::smallAbifTrace("ACGTA", 60);
    fixtures::AbifBuilder withoutOrder;
    for (const fixtures::AbifEntry& entry : full.entries())
        if (entry.tag != "FWO_") withoutOrder.add(entry);
    const wxString guessed = frametest::scratchPath("no-order.ab1");
    ASSERT_TRUE(withoutOrder.write(guessed.ToStdString()));
    const wxString ordered = frametest::scratchPath("ordered.ab1");
    ASSERT_TRUE(full.write(ordered.ToStdString()));

    frame->LoadFileIntoRead(guessed);
    EXPECT_EQ(frame->labelORDR->GetLabelText(), "Base order");
    EXPECT_EQ(frame->textORDR->GetLabelText(), "not in the file, read as G, A, T, C");
    frame->languageSelected = 1;
    frame->LoadFileIntoRead(guessed);
    EXPECT_EQ(frame->labelORDR->GetLabelText(), "Ordre des bases");
    EXPECT_EQ(frame->textORDR->GetLabelText(), wxString::FromUTF8("absente du fichier, lue comme G, A, T, C"));
    frame->LoadFileIntoRead(ordered);
    EXPECT_EQ(frame->labelORDR->GetLabelText(), "");
    EXPECT_EQ(frame->textORDR->GetLabelText(), "");
}
