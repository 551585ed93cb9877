// Text helpers shared by the search and primer dialogs.
#pragma once

#include <wx/intl.h>
#include <wx/string.h>

#include <string>

namespace toolsText {

// A label written in UTF-8 in the source, through the translation lookup.
inline wxString tr(const char* utf8) { return wxGetTranslation(wxString::FromUTF8(utf8)); }

// Bases are single-byte characters; Latin-1 keeps every byte as it is. A
// text holding characters beyond Latin-1 converts to nothing.
inline std::string toBytes(const wxString& text) {
    const wxCharBuffer bytes = text.mb_str(wxConvISO8859_1);
    if (!bytes.data()) return std::string();
    return std::string(bytes.data(), bytes.length());
}

inline wxString fromBytes(const std::string& bytes) {
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

}  // namespace toolsText
