// The picture of the strip above a trace view, drawn with no window behind
// it: the called bases with their numbers, quality bars and the mark of a
// hit (bases role), or the sample numbers of the raw view (ruler role).
#pragma once

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/readAnalysis.h"
#include "formats/shownRead.h"

namespace lumtraviews {

class StripPicture {
public:
    enum class Role { Bases, Ruler };
    explicit StripPicture(Role role);

    // The bases and samples of the read's processed record, or of its raw
    // record (`raw`); the picture keeps the record alive.
    void setRead(std::shared_ptr<const ShownRead> shown, bool raw);
    const std::shared_ptr<const ShownRead>& shownRead() const { return read; }
    // Pixels per sample, and the zoom level: numbers every 50 bases at
    // level 1, every 10 above it; the ruler's labels get denser per level.
    void setScale(double pixelsPerSample, int level);
    double scale() const { return xScale; }
    void setShown(bool bases, bool numbers);
    // Shows the complementary strand: bases from last to first, each
    // replaced by its complement.
    void setReversed(bool on) { reversed = on; }
    bool isReversed() const { return reversed; }
    // Letters and numbers are drawn from the first base right of this x
    // (the view's left edge) on; without it, right of the drawn area's left.
    void setViewStart(int x) { viewStart = x; viewStartSet = true; }
    // The mark of a hit from x `from` to `until` (trace pixels).
    void setMark(bool shown, int from, int until);
    // Letter colours of G, A, T, C and N (every other letter).
    void setColours(const wxColour& g, const wxColour& a, const wxColour& t, const wxColour& c,
                    const wxColour& n);
    void setBackground(const wxColour& colour) { background = colour; }
    void setLetterFont(const wxFont& font) { letterFont = font; }
    void setRulerFont(const wxFont& font) { rulerFont = font; }
    // The fonts it draws letters, numbers and the second letters in.
    std::vector<wxFont> fonts() const { return {letterFont, rulerFont, mixedFont}; }
    // Each base's quality (file's order; missing ones count 0): replaces
    // the record's values.
    void setQualities(std::vector<int> values) { qualityValues = std::move(values); }
    // The band of quality bars under the letters.
    void showQuality(bool on) { qualityShown = on; }
    bool qualityIsShown() const { return qualityShown; }
    // Each base's secondary letter (file's order; 0 where the base is not
    // mixed), shown while `showMixed` is on as a second, smaller row under
    // the called letters, each in its letter's colour (the complement's on
    // the complementary strand). Above the quality band.
    void setMixedLetters(std::vector<char> letters) { mixedLetters = std::move(letters); }
    void showMixed(bool on) { mixedShown = on; }
    bool mixedIsShown() const { return mixedShown; }
    // Shades the strip's columns outside the samples of the clear range
    // (everything when the range is empty).
    void setClearShading(bool on, const analysis::ClearSamples& clear) {
        shadingShown = on;
        clearSamples = clear;
    }

    // The row of a reference's bases under the letters (bases role): per
    // base of the read in the file's order, the reference letter over it on
    // the read's strand ('-' where the reference lacks the read's base, 0
    // outside the aligned part), whether that column differs, and the
    // reference bases the read lacks right after it (file's order).
    // Differences are drawn on one highlight colour with a dark frame, so
    // they read on every background. An empty row shows none.
    struct ReferenceBase {
        char letter = 0;
        bool differs = false;
        std::string missingAfter;
    };
    void setReferenceRow(std::vector<ReferenceBase> row) { referenceRow = std::move(row); }
    bool hasReferenceRow() const { return !referenceRow.empty(); }
    // Top of the reference row: under the letters and the quality band.
    int referenceRowTop() const { return 40 + (mixedShown ? mixedBand : 0) + (qualityShown ? qualityBand : 0); }
    static constexpr int referenceBand = 18;
    static const wxColour& differenceColour();

    // Bases and the last sample index of the record shown.
    int baseCount() const;
    int lastSample() const;
    // x of base `index` (0-based, direction shown); one past the last base
    // gives the last base plus one mean base spacing.
    double positionAt(int index) const;
    // x of base i counted in the file's direction, and of base i of the
    // complementary strand.
    double forwardPosition(int i) const;
    double reversePosition(int i) const;
    // Bases whose x is not greater than `x` (direction shown).
    int countNotGreater(double x) const;
    // The smallest base x greater than `x`; +infinity if there is none.
    double nextBaseRightOf(double x) const;
    // The letter and quality (0 without one) of base `index`, direction shown.
    wxUniChar letterAt(int index) const;
    int qualityAt(int index) const;
    bool hasQualities() const { return !qualitiesOf().empty(); }
    // The base (direction shown) whose x lies nearest to `x`, within half a
    // mean base spacing (at least 4 pixels); -1 when there is none.
    int baseNear(double x) const;
    // Mean distance of the bases in samples (at least 1).
    double baseSpacing() const { return endSpacing; }

    // Draws the strip's picture of `visible` (x in trace pixels, y from the
    // strip's top) with its top-left at the logical point `at`, background
    // included; nothing outside is touched.
    void draw(wxDC& dc, const wxRect& visible, const wxPoint& at);
    void draw(wxDC& dc, const wxRect& visible) { draw(dc, visible, visible.GetTopLeft()); }

    // Height of the quality band: bars for the values 0 to 60 (higher ones
    // are drawn as 60) over 20 pixels, and a gap of 2 pixels on either side.
    static constexpr int qualityBand = 24;
    static constexpr int qualityCap = 60;
    // Height of the row of secondary letters.
    static constexpr int mixedBand = 14;

private:
    const std::string& basesOf() const;
    const std::vector<int>& peaksOf() const;
    const std::vector<int>& orderOf() const;
    const std::vector<int>& qualitiesOf() const;
    // The base of rank r when the bases are ordered by x (direction shown).
    int baseOfRank(std::size_t r) const;
    // The first rank whose base x is greater than `x` (or not less, `orEqual`).
    std::size_t firstRankRightOf(double x, bool orEqual) const;
    void drawRuler(wxDC& dc, int left, int right, const wxPoint& shift);
    void drawBases(wxDC& dc, const wxRect& visible, const wxPoint& shift);
    void drawQualities(wxDC& dc, int left, int right, const wxPoint& shift);
    void drawMixed(wxDC& dc, std::size_t from, std::size_t to, long long letterStride,
                   const wxPoint& shift);
    void drawReference(wxDC& dc, int left, int right, const wxPoint& shift);
    int letterWidth(wxDC& dc, wxUniChar c);

    Role role;
    std::shared_ptr<const ShownRead> read;
    bool raw = false;
    double xScale = 1.0;
    int level = 1;
    bool basesShown = false, numbersShown = false;
    bool reversed = false;
    bool viewStartSet = false;
    int viewStart = 0;
    bool markShown = false;
    int markFrom = 0, markUntil = 0;
    wxColour colours[5] = {*wxBLACK, *wxBLACK, *wxBLACK, *wxBLACK, *wxBLACK};
    wxColour background = *wxWHITE;
    wxFont letterFont;
    wxFont rulerFont;
    bool qualityShown = false;
    std::vector<char> mixedLetters;
    bool mixedShown = false;
    wxFont mixedFont;
    bool shadingShown = false;
    analysis::ClearSamples clearSamples;
    double endSpacing = 1.0;
    std::vector<int> qualityValues;
    std::vector<ReferenceBase> referenceRow;
    std::vector<std::pair<wxUniChar, int>> letterWidths;
};

}  // namespace lumtraviews
