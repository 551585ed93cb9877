// What of a loaded trace is aligned: its called bases, their qualities, the
// clear range and the mixed-base calls.
#pragma once

#include "align/align.h"

struct Read;

namespace align {

// The input of alignRead for the processed record of a trace: the bases
// and qualities as the read analysis takes them, its clear range (the
// whole read when there are no quality values) and its mixed calls at the
// default ratio.
ReadInput readInputOf(const Read& processed);

}  // namespace align
