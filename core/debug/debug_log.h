#pragma once
// The engine's debug log: one line per call on standard error.

#include <cstddef>
#include <cstdint>

// Formats with printf rules (any length) and writes the text and a line end in one write,
// so lines from the sound thread and the main thread never interleave.
void WriteDbg(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ResetDbg(const char* folder);
// Writes all `length` bytes to standard error through write(2) alone, going on after an
// interrupted write and stopping at a failed one: safe in a signal handler, or where a library
// holds its own locks.
void WriteToStderr(const char* text, size_t length);
uint32_t zvGetTotalAllocated();
uint32_t zvGetMaxAllocated();
