// The stored settings on the screen: the colours and language at start, and
// the settings command that shows the dialog, applies it and keeps it.
#include <wx/colour.h>
#include <wx/msgdlg.h>

#include <optional>
#include <string>

#include "frame/QuorbelFrame.h"
#include "settings/configFile.h"
#include "settings/ownConfigDialog.h"
#include "views/ownBasesWindow.h"
#include "views/ownButton.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownScalaWindow.h"
#include "views/ownTracesWindow.h"

namespace {

std::string pathBytes(const wxString& path) { return std::string(path.fn_str()); }

wxString pathText(const std::string& path) { return wxString(path.c_str(), *wxConvFileName); }

// The stored values, or the defaults when there is no settings file, loaded
// into the dialog, which checks the names.
void loadDialog(WxMyConfigDialog* dialog, const wxString& path) {
    const std::optional<configFile::Values> stored =
        path.empty() ? std::nullopt : configFile::readFile(pathBytes(path));
    const configFile::Values values = stored ? *stored : configFile::Values();
    const auto text = [](const std::string& name) { return wxString::FromUTF8(name.data(), name.size()); };
    dialog->changeInitValues(text(values.base[configFile::G]), text(values.base[configFile::A]),
                             text(values.base[configFile::T]), text(values.base[configFile::C]),
                             text(values.base[configFile::N]), text(values.background),
                             values.language);
}

}  // namespace

wxString QuorbelFrame::settingsFileToRead() const {
    return pathText(configFile::settingsPathToRead(pathBytes(appPath)));
}

wxString QuorbelFrame::settingsFileToWrite() const {
    return pathText(configFile::settingsPath(configFile::Environment::fromProcess(), pathBytes(appPath)));
}

void QuorbelFrame::applyColours(const wxString (&base)[5], const wxString& background) {
    for (int channel = 0; channel < 5; ++channel) viewColours[channel] = base[channel];
    viewBackground = background;
    viewColoursGiven = true;
    applyRawColours();
    applyChromatogramColours();
}

void QuorbelFrame::applyChromatogramColours() {
    if (!viewColoursGiven || !WxScrolledWindow2) return;
    const wxString(&base)[5] = viewColours;
    WxScrolledWindow2->setPens(base[0], base[1], base[2], base[3], base[4]);
    WxScrolledWindowBases2->setColours(base[0], base[1], base[2], base[3], base[4]);
    // The background by the same name-to-colour rule as the pens, so the
    // views match the dialog's preview.
    const wxColour colour(viewBackground);
    for (wxWindow* view : std::initializer_list<wxWindow*>{WxScrolledWindowBases2, WxScrolledWindow2})
        view->SetBackgroundColour(colour);
}

void QuorbelFrame::applyRawColours() {
    if (!viewColoursGiven || !WxScrolledWindow1) return;
    const wxString(&base)[5] = viewColours;
    WxScrolledWindow1->setPens(base[0], base[1], base[2], base[3], base[4]);
    WxScrolledWindowBases1->setColours(base[0], base[1], base[2], base[3], base[4]);
    const wxColour colour(viewBackground);
    for (wxWindow* view : std::initializer_list<wxWindow*>{WxScrolledWindowBases1, WxScrolledWindow1,
                                                           WxScalaWindow})
        view->SetBackgroundColour(colour);
}

// Only before the first trace is shown (the save button is enabled from
// then on).
void QuorbelFrame::WxSetColours() {
    if (WxBitmapButtonSave->IsEnabled()) return;
    // The stored values, names outside the dialog's lists replaced by its
    // defaults, as the dialog would check them (it is built only when used).
    const wxString path = settingsFileToRead();
    const std::optional<configFile::Values> stored =
        path.empty() ? std::nullopt : configFile::readFile(pathBytes(path));
    const configFile::Values values = configFile::checked(stored ? *stored : configFile::Values());
    const auto text = [](const std::string& name) { return wxString::FromUTF8(name.data(), name.size()); };
    const wxString base[5] = {text(values.base[configFile::G]), text(values.base[configFile::A]),
                              text(values.base[configFile::T]), text(values.base[configFile::C]),
                              text(values.base[configFile::N])};
    applyColours(base, text(values.background));
    // The window was built with the texts of the settings it found then;
    // they are set again only when the program's folder, known now, gives
    // another language.
    setLabelsInLanguage(true);
}

void QuorbelFrame::WxBitmapButtonConfigClick(wxCommandEvent&) {
    loadDialog(configDialog(), settingsFileToRead());
    const bool confirmed = WxConfigDialog->ShowModal() == wxID_OK;
    unhighlight(WxBitmapButtonOption);
    if (!confirmed) return;
    const WxMyConfigDialog& d = *WxConfigDialog;
    const wxString base[5] = {d.colorG, d.colorA, d.colorT, d.colorC, d.colorN};
    languageSelected = d.languageSelected;
    applyColours(base, d.colorBack);
    saveSettings();
    WxSetLabelsInLanguage();
    Refresh();
}

void QuorbelFrame::saveSettings() {
    const WxMyConfigDialog& d = *WxConfigDialog;
    configFile::Values values;
    values.language = d.languageSelected;
    const wxString base[5] = {d.colorG, d.colorA, d.colorT, d.colorC, d.colorN};
    for (int channel = 0; channel < configFile::channelCount; ++channel)
        values.base[channel] = std::string(base[channel].utf8_str());
    values.background = std::string(d.colorBack.utf8_str());

    const wxString path = settingsFileToWrite();
    if (configFile::writeFile(pathBytes(path), values)) {
        settingsUnsaved = false;
        settingsSaveFailureTold = false;
        return;
    }
    settingsUnsaved = true;
    if (settingsSaveFailureTold) return;
    settingsSaveFailureTold = true;
    static const char* const messages[3] = {
        "Die Einstellungen konnten nicht gespeichert werden in\n%s\n\n"
        "Sie gelten, bis das Programm beendet wird.",
        "Les paramètres n'ont pas pu être enregistrés dans\n%s\n\n"
        "Ils restent valables jusqu'à la fermeture du programme.",
        "The settings could not be saved to\n%s\n\nThey apply until the program ends.",
    };
    const int language = languageSelected == 0 || languageSelected == 1 ? languageSelected : 2;
    const wxString text = wxString::Format(wxGetTranslation(wxString::FromUTF8(messages[language])),
                                           path.empty() ? wxString("-") : path);
    wxMessageDialog box(this, text, "Options", wxOK | wxICON_WARNING);
    box.ShowModal();
}
