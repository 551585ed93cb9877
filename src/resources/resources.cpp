/*
 * Hands out the compiled-in XPM lines of the icon, which callers must not free.
 */
#include "resources/resources.h"

#include "resources/lumtraviewer.xpm"

const char* const* lumtraIconXpm() { return lumtraviewer_xpm; }
