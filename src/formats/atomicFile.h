// Whole-file saving that never leaves a half-written target behind.
#pragma once

#include <cstddef>

// Writes `n` bytes to a new temporary file in the target's folder and
// renames it over `name` only when every byte was written and the file was
// closed without error. On failure the temporary file is removed and an
// existing target stays as it was. A symbolic link as target is followed,
// so the file it names is replaced and the link kept.
bool saveFileAtomically(const char* name, const void* bytes, std::size_t n);
