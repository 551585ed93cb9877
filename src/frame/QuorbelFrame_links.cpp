// The link menu's button: web pages of the maker in the interface language,
// and a new mail to the feedback address.
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include "frame/QuorbelFrame.h"
#include "frame/linkTargets.h"

wxString QuorbelFrame::linkTarget(int language, int index) {
    using namespace linkTargets;
    // Columns: German, French, English, any other language.
    static const char* const pages[4][4] = {
        {site, homeFrench, homeEnglish, homeEnglish},
        {demoGerman, demoFrench, demoEnglish, demoEnglish},
        {contactGerman, contactFrench, contactEnglish, pressEnglish},
        {forum, forum, forum, forum},
    };
    if (index == 4) return wxGetTranslation(feedback);
    if (index < 0 || index > 3) return wxString();
    const int column = language >= 0 && language <= 2 ? language : 3;
    return wxGetTranslation(pages[index][column]);
}

// The launchers are handed the target as one argument, never through a
// shell. What they report is not shown: a desktop without a browser or a
// mail program says so itself, or nothing happens.
void QuorbelFrame::WxBitmapButtonGoToLinkClick(wxCommandEvent&) {
    const int index = WxUsefulLinksChoice->GetSelection();
    const wxString target = linkTarget(languageSelected, index);
    if (target.empty()) return;
    if (index == 4) {
        if (linkLauncher.openMail) linkLauncher.openMail(target);
        return;
    }
    if (linkLauncher.openWebPage) linkLauncher.openWebPage(target);
}
