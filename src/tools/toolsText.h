// Text helpers shared by the search and primer dialogs and the main window.
#pragma once

#include <wx/intl.h>
#include <wx/string.h>

#include <cstddef>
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

// Trace files carry 8-bit texts of no declared encoding: they are shown as
// Latin-1, so that every byte maps to a character and no text comes out
// empty. The one conversion of file bytes to display text.
inline wxString fromBytes(const char* bytes, std::size_t n) {
    return wxString(bytes, wxConvISO8859_1, n);
}

inline wxString fromBytes(const std::string& bytes) { return fromBytes(bytes.data(), bytes.size()); }

}  // namespace toolsText
