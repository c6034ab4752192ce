/*
 * Copies a name character by character into a fixed field, dropping bytes that are neither in the
 * ASCII set nor part of a whole degree sign. Spaces are written as they come, so the end worth
 * keeping is tracked apart and the NUL goes there.
 */
#include "plugin/state/orvel_names.h"

#include <cstring>

namespace {

constexpr const char* NAME_PUNCTUATION = "-_+()[]{}!.;,:=$*%@#&\"'/\\?| ";

bool is_name_ascii(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the terminating NUL, so a zero byte is ruled out first.
    return c != 0 && std::strchr(NAME_PUNCTUATION, c) != nullptr;
}

} // namespace

size_t OrvelNameFilter(const char* text, size_t length, char* out, size_t capacity) {
    if (out == nullptr || capacity == 0) return 0;
    const size_t room = capacity - 1;
    size_t n = 0;         // bytes written
    size_t kept_end = 0;  // end of the last character that is not a space
    bool leading = true;
    for (size_t i = 0; text != nullptr && i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t width = 0;
        if (is_name_ascii(c)) {
            if (c == ' ' && leading) continue;
            width = 1;
        } else if (c == ORVEL_NAME_DEGREE_LEAD && i + 1 < length &&
                   static_cast<unsigned char>(text[i + 1]) == ORVEL_NAME_DEGREE_TRAIL) {
            width = 2;
        } else {
            continue;
        }
        leading = false;
        // A character that does not fit whole ends the name.
        if (n + width > room) break;
        std::memcpy(out + n, text + i, width);
        n += width;
        if (c != ' ') kept_end = n;
        i += width - 1;
    }
    // For "ab  c" (two spaces) and a capacity of 5, n reaches 4 but kept_end stays 2, which gives
    // "ab".
    out[kept_end] = '\0';
    return kept_end;
}
