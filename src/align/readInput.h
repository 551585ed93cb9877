// What of a loaded trace is aligned: its called bases, their qualities, the
// clear range and the mixed-base calls.
#pragma once

#include "align/align.h"

struct Read;

namespace align {

// The input of alignRead for the processed record of a trace.
ReadInput readInputOf(const Read& processed);

}  // namespace align
