/*
 * Splits tab-separated text into rows of cells and finds a column by its header name, so that
 * callers need not rely on fixed column numbers.
 */
#include "tables.h"

#include <sstream>

namespace fixtures {

std::vector<std::vector<std::string>> tsvCells(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            // Without a further tab the count is huge and substr stops at the line's end; an empty
            // line gives one empty cell.
            cells.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        lines.push_back(cells);
    }
    return lines;
}

std::size_t columnIndex(const std::vector<std::string>& header, const std::string& name) {
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == name) return i;
    return header.size();
}

}  // namespace fixtures
