// Where the main window was and how large it was at the end of the last run:
// one line "x y width height maximised" in its own file in the user's
// configuration folder, beside the settings file. No wx here.
#pragma once

#include <optional>
#include <string>

#include "settings/configFile.h"

namespace windowGeometry {

inline constexpr const char* fileName = "window-geometry";

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;  // the window's normal (not maximised) place
    bool maximised = false;

    bool operator==(const Geometry& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height &&
               maximised == o.maximised;
    }
};

// Sizes outside these are not taken from the file.
inline constexpr int smallestSide = 100;
inline constexpr int largestSide = 100000;
// Positions farther than this from 0 are not taken from the file.
inline constexpr int farthestPosition = 1000000;

// The file in the user's configuration folder; empty when there is none.
std::string path(const configFile::Environment& env);
std::string path();

// "x y width height maximised\n", the last a 0 or a 1.
std::string format(const Geometry& g);
// The line as format writes it (blanks or tabs between the numbers, a line
// end or not); nothing for any other text or a number out of range.
std::optional<Geometry> parse(const std::string& text);

// Nothing when the file is missing, not a regular file, longer than a few
// hundred bytes or not a geometry line.
std::optional<Geometry> load(const std::string& path);
// Creates the folder when missing; replaces the file only when the new one
// is complete.
bool save(const std::string& path, const Geometry& g);

}  // namespace windowGeometry
