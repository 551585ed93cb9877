// Tab-separated tables as the commands write them, split for tests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fixtures {

// The lines of `text`, each split at every tab (no quoting: the commands
// write none).
std::vector<std::vector<std::string>> tsvCells(const std::string& text);

// The index of the column called `name` in a header line; header.size()
// when there is none.
std::size_t columnIndex(const std::vector<std::string>& header, const std::string& name);

}  // namespace fixtures
