// Driving the settings dialog in tests as a user would: choosing a colour,
// picking a language, pressing a button.
#pragma once

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>

#include <array>

#include "settings/ownConfigDialog.h"

namespace settingstest {

inline void choose(wxChoice* choice, const wxString& name) {
    ASSERT_TRUE(choice->SetStringSelection(name)) << name;
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    event.SetString(name);
    choice->GetEventHandler()->ProcessEvent(event);
}

inline void pick(wxRadioButton* radio) {
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(event);
}

// Presses Ok (wxID_OK) or Cancel and returns what the modal showing returns.
inline int press(WxMyConfigDialog* dialog, int id) {
    wxButton* button = id == wxID_OK ? dialog->itemButton19 : dialog->itemButton20;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
    return id;
}

inline std::array<wxStaticText*, 5> letters(const WxMyConfigDialog* dialog) {
    return {dialog->itemStaticText5, dialog->itemStaticText8, dialog->itemStaticText11,
            dialog->itemStaticText14, dialog->itemStaticText17};
}

inline std::array<wxChoice*, 5> choices(const WxMyConfigDialog* dialog) {
    return {dialog->itemChoice6, dialog->itemChoice9, dialog->itemChoice12, dialog->itemChoice15,
            dialog->itemChoice18};
}

// The three group labels, colours|language|background.
inline wxString groupLabels(const WxMyConfigDialog* dialog) {
    return dialog->itemStaticBoxSizer3Static->GetLabel() + "|" +
           dialog->itemStaticBoxSizer19Static->GetLabel() + "|" +
           dialog->itemStaticBoxSizer23Static->GetLabel();
}

}  // namespace settingstest
