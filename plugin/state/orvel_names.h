// The one rule for patch and tuning-slot names, shared by the processor, the
// state reader and the tuning messages: only the name characters are kept,
// spaces are trimmed at both ends, and the result is cut to its field.
#pragma once

#include <cstddef>

// The degree sign, the only name character outside ASCII, in UTF-8.
constexpr unsigned char ORVEL_NAME_DEGREE_LEAD = 0xC2;
constexpr unsigned char ORVEL_NAME_DEGREE_TRAIL = 0xB0;

// Filters `length` bytes of UTF-8 `text` into `out`, a field of `capacity`
// bytes: at most capacity - 1 bytes of name and a NUL, never half of a degree
// sign. Returns the number of bytes before the NUL (0 for an empty name or a
// null or empty field).
size_t OrvelNameFilter(const char* text, size_t length, char* out, size_t capacity);
