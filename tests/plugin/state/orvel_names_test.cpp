/*
 * Runs OrvelNameFilter over a table of names and capacities through one helper, which checks the
 * terminator and the length before it hands back the text. A second test calls the function
 * directly for null pointers and for capacities of zero and one.
 */
#include "plugin/state/orvel_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string filtered(const char* in, size_t capacity) {
    char out[32];
    // The fill makes a missing terminator visible, since out[n] would then still be 'x'. The
    // buffer is 32 bytes, so no case may pass a larger capacity.
    std::memset(out, 'x', sizeof out);
    const size_t n = OrvelNameFilter(in, in != nullptr ? std::strlen(in) : 0, out, capacity);
    EXPECT_EQ(out[n], '\0');
    EXPECT_LT(n, capacity);
    return std::string(out, n);
}

TEST(OrvelNameFilter, KeepsNameCharactersTrimsAndCutsByBytes) {
    // Capacity counts the terminator, so 17 leaves 16 bytes of text. Spaces left at the end by the
    // cut go too: "abc      def" at 6 keeps "abc  " and ends as "abc".
    struct {
        const char* in;
        size_t capacity;
        const char* out;
    } cases[] = {
        {"Warm Pad", 17, "Warm Pad"},
        {"   ", 17, ""},
        {"  lead  ", 17, "lead"},
        {"a\tb\nc<d>~e^", 17, "abcde"},
        {"0123456789ABCDEFGHIJ", 17, "0123456789ABCDEF"},
        {"0123456789ABCDEFGHIJ", 16, "0123456789ABCDE"},
        {"90\xC2\xB0 phase", 17, "90\xC2\xB0 phase"},
        // Sixteen bytes with the degree sign: it is not cut in half.
        {"0123456789ABCDE\xC2\xB0", 17, "0123456789ABCDE"},
        {"0123456789ABCD\xC2\xB0", 17, "0123456789ABCD\xC2\xB0"},
        {"0123456789ABC\xC2\xB0", 16, "0123456789ABC\xC2\xB0"},
        {"\xC3\xA9t\xC3\xA9", 17, "t"},
        {"abc      def", 6, "abc"},
        {"\xC2", 17, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(filtered(c.in, c.capacity), c.out) << c.in << " in " << c.capacity;
}

TEST(OrvelNameFilter, EmptyOrMissingFields) {
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(OrvelNameFilter("abc", 3, out, 0), 0u);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(OrvelNameFilter("abc", 3, nullptr, 4), 0u);
    EXPECT_EQ(OrvelNameFilter(nullptr, 3, out, 4), 0u);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(OrvelNameFilter("abc", 3, out, 1), 0u);
    EXPECT_EQ(out[0], '\0');
}

} // namespace
