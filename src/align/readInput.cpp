#include "align/readInput.h"

#include <algorithm>

#include "formats/quality.h"
#include "model/ranger.h"

namespace align {

ReadInput readInputOf(const Read& processed) {
    ReadInput input;
    const std::size_t n = std::min<std::size_t>(processed.bases, processed.base.size());
    input.bases.assign(reinterpret_cast<const char*>(processed.base.data()), n);
    std::vector<int> qualities = baseQualities(processed);
    if (summariseQualities(qualities).hasValues) {
        qualities.resize(n, 0);
        input.qualities = std::move(qualities);
    }
    // The whole read is aligned (clearStart/clearEnd 0) and no base is
    // taken as mixed.
    return input;
}

}  // namespace align
