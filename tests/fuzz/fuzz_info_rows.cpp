// Feeds arbitrary bytes to the trace container and builds the information
// page's rows from what it recognised, with no window: sanitizers report
// memory faults, the checks below rows that the input could not supply.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/infoRows.h"
#include "formats/read.h"

namespace {

// Besides one row per comment line, a record gives at most the fixed run
// information rows, the content and the quality row.
constexpr std::size_t fixedRows = 32;

void checkRows(const class read& container, std::size_t inputSize) {
    const std::vector<InfoRow> rows = informationRows(container);
    if (!container.isAbi && !container.isScf) {
        if (!rows.empty()) __builtin_trap();
        return;
    }
    std::size_t commentBytes = 0;
    std::size_t commentRows = 0;
    for (const InfoRow& row : rows) {
        if (row.id == InfoId::CommentLine) {
            ++commentRows;
            // The key and the value are the line without its "=".
            commentBytes += row.key.size() + (row.value == "-" ? 0 : row.value.size());
            // An empty value is shown as "-".
            if (row.value.empty()) __builtin_trap();
        } else if (!row.key.empty()) {
            __builtin_trap();
        }
    }
    if (commentRows > inputSize || commentBytes > inputSize) __builtin_trap();
    if (rows.size() > commentRows + fixedRows) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    class read container;  // `class`: unistd.h declares a function read
    TraceStream stream;
    stream.assign(data, size);
    container.transformFile(&stream);
    checkRows(container, size);
    return 0;
}
