// Whole-file saving that never leaves a half-written target behind.
#pragma once

#include <cstddef>

// The target names something other than a regular file (a folder, a device,
// a FIFO, a socket), directly or through symbolic links: it is never
// replaced.
constexpr int SaveTargetNotRegular = -1;

// Writes `n` bytes to a new temporary file in the target's folder and
// renames it over the target only when every byte was written and the file
// was closed without error. On failure the temporary file is removed, an
// existing target stays as it was and `error` (when given) gets the errno of
// the failing call or SaveTargetNotRegular.
//
// A symbolic link is followed to the file it names, which is written; the
// link stays. A link that names nothing yet is written where it points when
// that folder exists.
bool saveFileAtomically(const char* name, const void* bytes, std::size_t n, int* error = nullptr);

// Makes a write past the process's file-size limit fail with EFBIG, which a
// save reports, instead of the SIGXFSZ signal ending the program mid-save.
// Each program calls it once at start.
void ignoreFileSizeSignal();
