// The link menu's drop-down arrow, drawn from the icon theme's files
// without a lookup in the icon theme.
#pragma once

#include <string>
#include <vector>

class wxChoice;

// What GTK's icon theme would read to choose the arrow.
struct ArrowTheme {
    std::string themeName;                  // GTK_THEME, or else gtk-theme-name
    std::string iconThemeName;              // gtk-icon-theme-name
    std::vector<std::string> searchPath;    // the icon theme's folders, in order
    std::vector<std::string> themeFolders;  // where GTK looks for a theme before its own
};

// The style sheet for a combo box's arrow that draws the file the icon theme
// would find for `theme` at window scale `scale`, recoloured as the theme
// recolours its symbolic icons, with a rule that puts it half a pixel lower
// (as the theme centres it in an odd height); or an empty string where that
// cannot be told without the theme's lookup: another GTK theme or icon
// theme, a theme of that name installed over GTK's own one, the icon theme
// under more than one folder, a scale it has no
// picture for, or a folder name a style sheet cannot hold as it is.
std::string linkMenuArrowCss(const ArrowTheme& theme, int scale);

// The class the half-pixel rule of linkMenuArrowCss applies to.
extern const char* const kArrowHalfPixelLowerClass;

// Draws `menu`'s arrow from the files linkMenuArrowCss names for the running
// toolkit; true when it does, false when the icon theme keeps drawing it.
bool useLinkMenuArrowFiles(wxChoice* menu);
