// The Reference page: loading a reference, aligning the shown read to it off
// the GUI thread, the summary and the differences, and going to them in the
// chromatogram.
#include "frame/QuorbelFrame_reference.h"

#include <wx/filedlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <algorithm>

#include "align/alignReport.h"
#include "align/readInput.h"
#include "formats/read.h"
#include "frame/QuorbelFrame.h"
#include "views/ownBasesWindow.h"
#include "views/ownTracesWindow.h"

namespace {

// Texts of the page in German, French and English.
struct Texts {
    // Indexed by the page's language number: 0 German, 1 French, 2 English. The literals hold
    // UTF-8, so they go through textOf before reaching a control.
    const char* text[3];
};
const Texts kLoad = {{"Referenz laden...", "Charger la référence...", "Load reference..."}};
const Texts kRecord = {{"Eintrag:", "Séquence :", "Record:"}};
const Texts kNone = {{"Keine Referenz geladen. Laden Sie eine FASTA- oder GenBank-Datei "
                      "(Knopf oder Ablegen auf dieser Seite).",
                      "Aucune référence chargée. Chargez un fichier FASTA ou GenBank (bouton ou "
                      "dépôt sur cette page).",
                      "No reference loaded. Load a FASTA or GenBank file (button, or drop it on "
                      "this page)."}};
const Texts kCannotRead = {{"Referenz nicht lesbar: ", "Référence illisible : ",
                            "Cannot read the reference: "}};
// The three languages must keep the same placeholders in the same order, because
// showReferenceSummary passes one fixed list of arguments: name, length as long, then the shape of
// the molecule.
const Texts kReference = {{"Referenz: %s, %ld Basen, %s", "Référence : %s, %ld bases, %s",
                           "Reference: %s, %ld bases, %s"}};
const Texts kCircular = {{"zirkulär", "circulaire", "circular"}};
const Texts kLinear = {{"linear", "linéaire", "linear"}};
const Texts kNoRead = {{"Kein Read geladen.", "Aucune lecture chargée.", "No read loaded."}};
const Texts kAligning = {{"Ausrichten...", "Alignement...", "Aligning..."}};
const Texts kNotAligned = {{"Der Read lässt sich nicht an dieser Referenz ausrichten.",
                            "La lecture ne s'aligne pas sur cette référence.",
                            "The read does not align to this reference."}};
const Texts kSpan = {{"Ausgerichtet: Referenz %ld-%ld, Read %d-%d, %s",
                      "Aligné : référence %ld-%ld, lecture %d-%d, %s",
                      "Aligned: reference %ld-%ld, read %d-%d, %s"}};
const Texts kForward = {{"vorwärts", "sens direct", "forward"}};
const Texts kReverse = {{"rückwärts", "sens inverse", "reverse"}};
// The identity comes in as text, since its decimal sign depends on the language. The doubled
// percent sign prints a single one.
const Texts kIdentity = {{"Identität %s %%, Score %d", "Identité %s %%, score %d",
                          "Identity %s %%, score %d"}};
const Texts kCounts = {{"Unterschiede: Austausch %d, Insertion %d, Deletion %d, gemischt %d",
                        "Différences : substitution %d, insertion %d, délétion %d, mixte %d",
                        "Differences: substitution %d, insertion %d, deletion %d, mixed %d"}};
const Texts kColumns[6] = {
    {{"Ref.-Pos.", "Pos. réf.", "Ref pos"}},   {{"Ref.", "Réf.", "Ref"}},
    {{"Read", "Lecture", "Read"}},             {{"Read-Pos.", "Pos. lecture", "Read pos"}},
    {{"Qualität", "Qualité", "Quality"}},      {{"Art", "Type", "Kind"}},
};
// Indexed by the numeric value of align::Kind in fillDifferenceTable, so the order here has to
// follow that enum.
const Texts kKinds[4] = {
    {{"Austausch", "Substitution", "Substitution"}},
    {{"Insertion", "Insertion", "Insertion"}},
    {{"Deletion", "Délétion", "Deletion"}},
    {{"Gemischt", "Mixte", "Mixed"}},
};
const Texts kOpenCaption = {{"Referenz öffnen", "Ouvrir une référence", "Open reference"}};

// A language number outside 0 to 2 falls back to English.
wxString textOf(const Texts& t, int language) {
    return wxString::FromUTF8(t.text[language < 0 || language > 2 ? 2 : language]);
}

// The decimal point of the language: a comma in German and French.
wxString identityText(double identity, int language) {
    wxString text = wxString::FromUTF8(align::identityText(identity).c_str());
    // Text such as "98.7" becomes "98,7" for languages 0 and 1.
    if (language != 2) text.Replace(".", ",");
    return text;
}

// Where a difference lies on the read as shown: its first base and length.
std::pair<int, int> shownSpan(const align::Difference& d, int bases, bool reversed) {
    // An insertion covers as many read bases as it has letters. The other kinds get one base, even
    // a deletion, which has no read base of its own and still needs a place to scroll to.
    const int length = d.kind == align::Kind::ins ? static_cast<int>(d.read.size()) : 1;
    const int first = d.readPos - 1;
    // readPos counts from 1 and follows the unreversed read, so a reversed view mirrors the whole
    // span. With 500 bases, an insertion of 3 at readPos 10 covers indexes 9 to 11; it is {9, 3}
    // forward and {500 - 12, 3} = {488, 3} reversed.
    return {reversed ? bases - (first + length) : first, length};
}

}  // namespace

ReferencePage::~ReferencePage() {
    // Every job is told to stop before the first join, so the workers wind down side by side
    // instead of one after the other.
    for (auto& entry : threads) entry.second->cancel = true;
    // A std::thread destroyed while still joinable ends the program, and the workers also use the
    // frame, so they have to be over before the page goes.
    for (auto& entry : threads)
        if (entry.first.joinable()) entry.first.join();
}

// Reaps only the threads whose job is marked done, so the GUI thread hardly waits. The others stay
// in the list for a later call or for the destructor, which joins whatever is left.
void ReferencePage::joinFinished() {
    for (auto it = threads.begin(); it != threads.end();) {
        if (it->second->done) {
            if (it->first.joinable()) it->first.join();
            // erase already returns the following entry, which is why the iterator advances only
            // in the other branch.
            it = threads.erase(it);
        } else {
            ++it;
        }
    }
}

// Makes just the empty panel and the timer; createReferenceControls adds the controls later. Until
// then a reference can already be loaded and aligned, with the results kept in ReferencePage.
void QuorbelFrame::createReferencePage() {
    referencePage = std::make_unique<ReferencePage>();
    ReferencePage& rp = *referencePage;
    rp.page = new wxPanel(WxNoteBook1, ID_WXNOTEBOOKPAGE4, wxDefaultPosition, wxSize(585, 230),
                          wxTAB_TRAVERSAL | wxNO_BORDER, "referencePage");
    rp.page->SetBackgroundColour(*wxWHITE);
    WxNoteBook1->AddPage(rp.page, "Referenz", false);
    // Created with the panel and not with the controls, because alignShownRead starts it without
    // checking whether the controls exist.
    rp.progressTimer = std::make_unique<wxTimer>(this, ID_WXTIMERALIGNPROGRESS);
    Bind(wxEVT_TIMER, &QuorbelFrame::WxAlignProgressTick, this, ID_WXTIMERALIGNPROGRESS);
}

void QuorbelFrame::createReferenceControls() {
    ReferencePage& rp = *referencePage;
    // The table serves as the mark that the controls are built, here and in the methods that touch
    // them. A second call therefore does nothing.
    if (rp.table) return;
    rp.loadButton = new wxButton(rp.page, ID_WXBUTTONLOADREFERENCE, "Referenz laden...");
    rp.recordLabel = new wxStaticText(rp.page, wxID_ANY, "Eintrag:");
    rp.recordChoice = new wxChoice(rp.page, ID_WXCHOICEREFERENCERECORD);
    // Stays disabled until fillRecordChoice finds a file with more than one record.
    rp.recordChoice->Disable();
    rp.progress = new wxGauge(rp.page, wxID_ANY, 100, wxDefaultPosition, wxSize(80, 14));
    rp.progressText = new wxStaticText(rp.page, wxID_ANY, "");
    rp.progress->Hide();
    rp.progressText->Hide();
    // Without automatic resizing a new label does not change the control's size;
    // showReferenceSummary sets the minimum size and lays out the page itself.
    rp.summary = new wxStaticText(rp.page, ID_WXTEXTREFERENCESUMMARY, "", wxDefaultPosition,
                                  wxDefaultSize, wxST_NO_AUTORESIZE);
    rp.table = new wxListCtrl(rp.page, ID_WXLISTDIFFERENCES, wxDefaultPosition, wxSize(560, 100),
                              wxLC_REPORT | wxLC_SINGLE_SEL);
    const int widths[6] = {80, 60, 70, 80, 60, 100};
    // The German headings are only a start: setReferenceTexts at the end of this method replaces
    // them with those of the page's language.
    for (int c = 0; c < 6; ++c) rp.table->AppendColumn(textOf(kColumns[c], 0), wxLIST_FORMAT_LEFT, widths[c]);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(rp.loadButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    row->Add(rp.recordLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(rp.recordChoice, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    row->Add(rp.progress, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(rp.progressText, 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxEXPAND | wxALL, 5);
    column->Add(rp.summary, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    column->Add(rp.table, 1, wxEXPAND | wxALL, 5);
    rp.page->SetSizer(column);

    rp.loadButton->Bind(wxEVT_BUTTON, &QuorbelFrame::WxButtonLoadReferenceClick, this);
    rp.recordChoice->Bind(wxEVT_CHOICE, &QuorbelFrame::WxChoiceReferenceRecordSelected, this);
    rp.table->Bind(wxEVT_LIST_ITEM_ACTIVATED, &QuorbelFrame::WxListDifferencesActivated, this);
    // A drop event is not passed up to the parent window, so the table and the summary, which
    // cover much of the panel, need their own registration.
    for (wxWindow* target : std::initializer_list<wxWindow*>{rp.page, rp.table, rp.summary}) {
        target->DragAcceptFiles(true);
        target->Bind(wxEVT_DROP_FILES, &QuorbelFrame::WxReferenceDropped, this);
    }
    // What the page holds by now: the reference's records, the texts of
    // the language (which also fill the summary and the differences).
    fillRecordChoice();
    setReferenceTexts(rp.language);
}

// Does nothing while either the controls or the file are missing. It is called both after loading
// and after building the controls, so either may come first.
void QuorbelFrame::fillRecordChoice() {
    ReferencePage& rp = *referencePage;
    if (!rp.recordChoice || !rp.file) return;
    rp.recordChoice->Clear();
    for (const align::ReferenceRecord& record : rp.file->records)
        rp.recordChoice->Append(wxString::FromUTF8(record.name.c_str()));
    // Setting the selection from code sends no choice event, so this does not start an alignment.
    rp.recordChoice->SetSelection(rp.record);
    rp.recordChoice->Enable(rp.file->records.size() > 1);
}

// The language is stored even before the controls exist, and createReferenceControls then applies
// it. A number out of range leaves the current language as it was.
void QuorbelFrame::setReferenceTexts(int language) {
    if (!referencePage || language < 0 || language > 2) return;
    ReferencePage& rp = *referencePage;
    rp.language = language;
    if (!rp.table) return;
    rp.loadButton->SetLabel(textOf(kLoad, language));
    rp.recordLabel->SetLabel(textOf(kRecord, language));
    rp.progressText->SetLabel(textOf(kAligning, language));
    for (int c = 0; c < 6; ++c) {
        // Only the text is set on this item, so the column keeps its width and alignment.
        wxListItem item;
        item.SetText(textOf(kColumns[c], language));
        rp.table->SetColumn(c, item);
    }
    // Both hold texts in the old language, so they are rebuilt from the stored state; no new
    // alignment is needed.
    showReferenceSummary();
    fillDifferenceTable();
    rp.page->Layout();
}

// Returns false when the file cannot be read. The previous reference, record and alignment then
// stay in place, and the summary shows the problem above them.
bool QuorbelFrame::loadReference(const wxString& path) {
    ReferencePage& rp = *referencePage;
    // A fresh object rather than the existing one filled again: a failed load must not damage the
    // current reference, and a worker may still be reading the old one.
    auto file = std::make_shared<align::ReferenceFile>();
    std::string error;
    if (!align::loadReference(std::string(path.fn_str()), *file, error)) {
        rp.loadProblem = path.AfterLast('/') + ": " + wxString::FromUTF8(error.c_str());
        showReferenceSummary();
        return false;
    }
    rp.loadProblem.clear();
    rp.file = std::move(file);
    rp.path = path;
    // The old record number may not exist in the new file, so it is reset before fillRecordChoice
    // and alignShownRead use it as an index.
    rp.record = 0;
    fillRecordChoice();
    alignShownRead();
    return true;
}

void QuorbelFrame::WxButtonLoadReferenceClick(wxCommandEvent&) {
    const int language = referencePage->language;
    // The endings are listed in both cases for file systems that tell them apart. The second
    // filter shows all files.
    wxFileDialog dialog(this, textOf(kOpenCaption, language), wxEmptyString, wxEmptyString,
                        "FASTA, GenBank (*.fa;*.fasta;*.fna;*.fas;*.gb;*.gbk)|"
                        "*.fa;*.fasta;*.fna;*.fas;*.gb;*.gbk;*.FA;*.FASTA;*.GB;*.GBK|*|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    loadReference(dialog.GetPath());
}

void QuorbelFrame::WxReferenceDropped(wxDropFilesEvent& event) {
    if (event.GetNumberOfFiles() < 1) return;
    // Of several files dropped together, the first one is loaded and the rest are ignored.
    loadReference(event.GetFiles()[0]);
}

void QuorbelFrame::WxChoiceReferenceRecordSelected(wxCommandEvent&) {
    ReferencePage& rp = *referencePage;
    const int chosen = rp.recordChoice->GetSelection();
    // Choosing the record already in use keeps its alignment instead of computing it again.
    if (!rp.file || chosen < 0 || chosen == rp.record) return;
    rp.record = chosen;
    alignShownRead();
}

// Starts afresh for the current read, file and record: earlier jobs are cancelled, old results are
// cleared from all views, then a worker thread is started. Its result comes back through
// alignmentFinished.
void QuorbelFrame::alignShownRead() {
    ReferencePage& rp = *referencePage;
    // Cancelling does not wait. A superseded worker may run on for a while and stays in the list
    // until joinFinished finds it done.
    for (auto& entry : rp.threads) entry.second->cancel = true;
    rp.joinFinished();
    rp.alignment.reset();
    // The index belongs to the differences of the alignment just dropped; -1 means that none has
    // been gone to yet.
    rp.current = -1;
    if (WxScrolledWindowBases2) WxScrolledWindowBases2->setReferenceRow({});
    if (!rp.file || !fileWasLoaded || !myRead) {
        rp.aligning = false;
        showReferenceSummary();
        fillDifferenceTable();
        return;
    }
    auto job = std::make_shared<ReferencePage::Job>();
    // Each started job gets a new number, by which alignmentFinished recognises one that has been
    // overtaken.
    job->generation = ++rp.generation;
    rp.aligning = true;
    // The worker holds its own share of the file, so loading another reference meanwhile does not
    // destroy the one it reads.
    std::shared_ptr<const align::ReferenceFile> file = rp.file;
    const std::size_t record = static_cast<std::size_t>(rp.record);
    // Built here on the GUI thread and moved into the worker, whose own code then does not go to
    // myRead.
    align::ReadInput input = align::readInputOf(myRead->calcRead);
    rp.threads.emplace_back(
        std::thread([this, job, file, record, input = std::move(input)] {
            align::AlignOptions options;
            // The pointer stays valid because the lambda holds a share of the job.
            options.cancel = &job->cancel;
            job->result = align::alignRead(input, file->records[record], options);
            // The order matters: the result is stored before the job counts as done, and done is
            // set before the call is queued, so joinFinished in alignmentFinished already finds
            // this thread ready to join.
            job->done = true;
            // Queues the call for the GUI thread, since windows must not be touched from the
            // worker.
            CallAfter([this, job] { alignmentFinished(job); });
        }),
        job);
    // Progress shows only when the work takes longer than half a second.
    rp.progressTimer->StartOnce(500);
    showReferenceSummary();
    fillDifferenceTable();
}

// The timer fires once per start, so each tick starts the next one, 100 ms later. The chain ends
// by itself when a tick finds no alignment running.
void QuorbelFrame::WxAlignProgressTick(wxTimerEvent&) {
    ReferencePage& rp = *referencePage;
    if (!rp.aligning) return;
    // A page not built yet shows the progress once it is.
    if (!rp.table) {
        rp.progressTimer->StartOnce(100);
        return;
    }
    rp.progress->Show();
    rp.progressText->Show();
    rp.progress->Pulse();
    rp.page->Layout();
    rp.progressTimer->StartOnce(100);
}

// Runs on the GUI thread and takes over the result of the newest job.
void QuorbelFrame::alignmentFinished(std::shared_ptr<ReferencePage::Job> job) {
    ReferencePage& rp = *referencePage;
    // Comes before the number check so that the threads of overtaken jobs are joined as well.
    rp.joinFinished();
    // If job 4 is still running when another record starts job 5, job 4 arrives here with 4
    // against 5 and its result is dropped.
    if (job->generation != rp.generation) return;
    rp.aligning = false;
    rp.progressTimer->Stop();
    if (rp.table) {
        rp.progress->Hide();
        rp.progressText->Hide();
    }
    // The result is moved out, so the job must not be read after this.
    rp.alignment = std::make_shared<const align::Alignment>(std::move(job->result));
    rp.current = -1;
    showReferenceRow();
    showReferenceSummary();
    fillDifferenceTable();
    if (rp.table) rp.page->Layout();
}

// Builds one entry per base of the shown read, holding the reference letter opposite it and any
// reference letters missing after it. Without a usable alignment an empty row clears the display.
void QuorbelFrame::showReferenceRow() {
    const ReferencePage& rp = *referencePage;
    if (!WxScrolledWindowBases2) return;  // no trace is shown yet
    if (!rp.alignment || !rp.alignment->aligned || !shownRead) {
        WxScrolledWindowBases2->setReferenceRow({});
        return;
    }
    const align::Alignment& a = *rp.alignment;
    std::vector<lumtraviews::StripPicture::ReferenceBase> row(shownRead->bases.size());
    // The columns run along the reference. For a reverse alignment each letter is complemented so
    // that it can be compared with the read's own letters.
    const auto onReadStrand = [&a](char c) {
        return a.reverse ? align::reverseComplementIupac(std::string(1, c))[0] : c;
    };
    // The read base before a run of deleted reference bases, in the file's
    // order: the last read base seen going along the reference (forward),
    // or the next one seen (reverse).
    int lastRead = -1;
    std::string pending;
    for (const align::Column& c : a.columns) {
        // A column without a read base is a deletion. It has no entry of its own, so its letter is
        // collected until the next read base shows where it belongs.
        if (c.read < 0) {
            pending += onReadStrand(c.refLetter);
            continue;
        }
        if (static_cast<std::size_t>(c.read) >= row.size()) continue;
        if (!pending.empty()) {
            // Forward, read bases 10 and 11 with reference A, C between them give base 10 the text
            // "AC". In reverse, base 11 comes first, A and C are collected as "TG", and base 10
            // follows; it gets the text turned round, "GT".
            const int before = a.reverse ? c.read : lastRead;
            // Fails for a forward deletion ahead of the first read base, as lastRead is still -1;
            // those letters are then not shown.
            if (before >= 0 && static_cast<std::size_t>(before) < row.size()) {
                if (a.reverse) std::reverse(pending.begin(), pending.end());
                row[static_cast<std::size_t>(before)].missingAfter = pending;
            }
            pending.clear();
        }
        auto& base = row[static_cast<std::size_t>(c.read)];
        // A read base without a reference partner is an insertion and shows a dash.
        base.letter = c.ref < 0 ? '-' : onReadStrand(c.refLetter);
        base.differs = c.differs;
        lastRead = c.read;
    }
    WxScrolledWindowBases2->setReferenceRow(std::move(row));
}

void QuorbelFrame::showReferenceSummary() {
    const ReferencePage& rp = *referencePage;
    if (!rp.summary) return;  // the page is not built yet
    const int language = rp.language;
    wxString text;
    // The problem goes above the rest, because an earlier reference may still be loaded and is
    // described below it.
    if (!rp.loadProblem.empty()) text = textOf(kCannotRead, language) + rp.loadProblem + "\n";
    if (!rp.file) {
        rp.summary->SetLabel(text + textOf(kNone, language));
        return;
    }
    const align::ReferenceRecord& record = rp.file->records[static_cast<std::size_t>(rp.record)];
    text += wxString::Format(textOf(kReference, language), wxString::FromUTF8(record.name.c_str()),
                             static_cast<long>(record.sequence.size()),
                             textOf(record.circular ? kCircular : kLinear, language)) +
            "\n";
    // The order of these cases counts: a missing read comes first, then a running alignment, then
    // a failed one with its reason, and only then the figures. If none applies, the reference line
    // stands alone.
    if (!fileWasLoaded) {
        text += textOf(kNoRead, language);
    } else if (rp.aligning) {
        text += textOf(kAligning, language);
    } else if (rp.alignment && !rp.alignment->aligned) {
        text += textOf(kNotAligned, language) + " (" +
                wxString::FromUTF8(rp.alignment->why.c_str()) + ")";
    } else if (rp.alignment) {
        const align::Alignment& a = *rp.alignment;
        text += wxString::Format(textOf(kSpan, language), a.refStart, a.refEnd, a.readStart,
                                 a.readEnd, textOf(a.reverse ? kReverse : kForward, language)) +
                "\n" +
                wxString::Format(textOf(kIdentity, language), identityText(a.identity, language),
                                 a.score) +
                "\n" +
                wxString::Format(textOf(kCounts, language), a.count(align::Kind::sub),
                                 a.count(align::Kind::ins), a.count(align::Kind::del),
                                 a.count(align::Kind::mixed));
    }
    rp.summary->SetLabel(text);
    // The number of lines varies with the case, so the space needed is measured again and the
    // table gets what remains.
    rp.summary->SetMinSize(rp.summary->GetBestSize());
    rp.page->Layout();
}

void QuorbelFrame::fillDifferenceTable() {
    ReferencePage& rp = *referencePage;
    if (!rp.table) return;
    // Emptying an empty list still has it measure its lines again.
    if (rp.table->GetItemCount() > 0) rp.table->DeleteAllItems();
    if (!rp.alignment || !rp.alignment->aligned) return;
    long row = 0;
    for (const align::Difference& d : rp.alignment->differences) {
        // Rows are added in the order of the differences, so a row number is also the index into
        // that list. Sorting the table would break WxListDifferencesActivated and showDifference.
        const long item = rp.table->InsertItem(row, wxString::Format("%ld", d.refPos));
        rp.table->SetItem(item, 1, wxString::FromUTF8(d.ref.c_str()));
        rp.table->SetItem(item, 2, wxString::FromUTF8(d.read.c_str()));
        rp.table->SetItem(item, 3, wxString::Format("%d", d.readPos));
        // A negative quality means there is no value to show.
        rp.table->SetItem(item, 4, d.quality < 0 ? wxString("-") : wxString::Format("%d", d.quality));
        rp.table->SetItem(item, 5, textOf(kKinds[static_cast<int>(d.kind)], rp.language));
        ++row;
    }
}

// Goes to one difference, given by its index in the alignment's list: turns to the chromatogram,
// scrolls to the bases and marks the table row. An index out of range is ignored.
void QuorbelFrame::showDifference(int index) {
    ReferencePage& rp = *referencePage;
    if (!rp.alignment || index < 0 ||
        index >= static_cast<int>(rp.alignment->differences.size()) || !shownRead)
        return;
    // Remembered so that WxDifferenceStep goes on from here, also after a double click in the
    // table.
    rp.current = index;
    const auto span = shownSpan(rp.alignment->differences[static_cast<std::size_t>(index)],
                                static_cast<int>(shownRead->bases.size()),
                                WxScrolledWindowBases2->reverseDirection);
    WxNoteBook1->SetSelection(1);
    WxScrolledWindow2->scrollToPosition(span.first, span.second);
    if (!rp.table) return;
    // Selecting the row does not lead back here, because the table is bound to activation and not
    // to selection.
    rp.table->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    rp.table->EnsureVisible(index);
}

void QuorbelFrame::WxListDifferencesActivated(wxListEvent& event) {
    showDifference(static_cast<int>(event.GetIndex()));
}

// Goes to the next or previous difference as seen on screen. It acts only while the chromatogram
// or the Reference page is in front.
void QuorbelFrame::WxDifferenceStep(wxCommandEvent& event) {
    ReferencePage& rp = *referencePage;
    if (!rp.alignment || rp.alignment->differences.empty() || !shownRead) return;
    const int page = WxNoteBook1->GetSelection();
    if (page != 1 && page != WxNoteBook1->FindPage(rp.page)) return;
    // The differences in the order the chromatogram shows them.
    const bool reversed = WxScrolledWindowBases2->reverseDirection;
    const int bases = static_cast<int>(shownRead->bases.size());
    const auto& list = rp.alignment->differences;
    std::vector<int> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // With 500 bases, single-base differences at readPos 10 and 200 start at 9 and 199 forward,
    // but at 490 and 300 in a reversed view, so their order turns round.
    const auto where = [&](int i) { return shownSpan(list[static_cast<std::size_t>(i)], bases, reversed).first; };
    // Differences starting at the same base keep their order from the alignment, so stepping gives
    // the same sequence each time.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return where(a) < where(b); });
    const bool forward = event.GetId() == ID_WXNEXTDIFFERENCE;
    // With no difference visited yet, going forward starts at the leftmost one and going back at
    // the rightmost.
    int next = forward ? order.front() : order.back();
    if (rp.current >= 0) {
        // rp.current is an index into the alignment's list, so its place in the displayed order
        // has to be looked up before stepping. It is found, because alignShownRead and
        // alignmentFinished reset it whenever the list changes.
        const auto at = std::find(order.begin(), order.end(), rp.current) - order.begin();
        const long step = forward ? at + 1 : at - 1;
        // Stepping does not wrap round: past either end the current difference stays.
        if (step < 0 || step >= static_cast<long>(order.size())) return;  // at the end
        next = order[static_cast<std::size_t>(step)];
    }
    showDifference(next);
}
