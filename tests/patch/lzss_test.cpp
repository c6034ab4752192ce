#include "patch/stored/lzss.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

bytes encode(const bytes& in) {
    bytes out(lzss_encoded_max(in.size()) + 1);
    out.resize(lzss_encode(in.data(), in.size(), out.data(), out.size()));
    return out;
}

bytes of(const std::string& s) { return bytes(s.begin(), s.end()); }

struct exact_case {
    const char* name;
    bytes plain;
    bytes stream;
};

class LzssExact : public testing::TestWithParam<exact_case> {};

TEST_P(LzssExact, EncodesToTheseBytesAndBack) {
    const exact_case& c = GetParam();
    EXPECT_EQ(encode(c.plain), c.stream);
    bytes back(c.plain.size());
    size_t produced = 0;
    ASSERT_TRUE(lzss_decode(c.stream.data(), c.stream.size(), back.data(), back.size(), produced));
    EXPECT_EQ(produced, c.plain.size());
    EXPECT_EQ(back, c.plain);
}

// Worked by hand: literal = 1 + 8 bits, reference = 0 + (offset-1):8 + (length-1):4.
INSTANTIATE_TEST_SUITE_P(
    HandComputed, LzssExact,
    testing::Values(exact_case{"one_literal", of("a"), {0xB0, 0x80}},
                    exact_case{"two_literals", of("ab"), {0xB0, 0xD8, 0x80}},
                    exact_case{"overlapping_reference", of("aaaa"), {0xB0, 0x80, 0x08}},
                    exact_case{"two_byte_reference", of("abab"), {0xB0, 0xD8, 0x80, 0x22}},
                    // 17 bytes: one literal and a reference of the longest length.
                    exact_case{"longest_reference", bytes(17, 'a'), {0xB0, 0x80, 0x3C}},
                    // 18 bytes: the one byte left after the longest match is a literal.
                    exact_case{"literal_after_longest", bytes(18, 'a'), {0xB0, 0x80, 0x3E, 0xC2}},
                    // The window starts as zeros: leading zeros refer into it.
                    exact_case{"zeros_from_the_window", bytes(3, 0), {0x00, 0x10}},
                    // Farther back into the window for the longer match: "a", then 4 zeros at offset 5.
                    exact_case{"window_behind_a_literal", {'a', 0, 0, 0, 0}, {0xB0, 0x81, 0x0C}}),
    [](const testing::TestParamInfo<exact_case>& info) { return std::string(info.param.name); });

// "XY", then 254 other distinct bytes, then "XY" at distance `gap`.
bytes window_probe(bool extra_filler) {
    bytes d{'X', 'Y'};
    for (unsigned v = 0; v < 256; ++v)
        if (v != 'X' && v != 'Y') d.push_back(static_cast<unsigned char>(v));
    if (extra_filler) d.push_back(d[2]);
    d.push_back('X');
    d.push_back('Y');
    return d;
}

TEST(Lzss, ReachesExactlyTheWindow) {
    const bytes at_256 = window_probe(false);
    ASSERT_EQ(at_256.size(), 258u);
    // 256 literals and one reference 256 bytes back: (256 * 9 + 13) bits.
    EXPECT_EQ(encode(at_256).size(), (256u * 9 + 13 + 7) / 8);
    const bytes at_257 = window_probe(true);
    EXPECT_EQ(encode(at_257).size(), lzss_encoded_max(at_257.size()));
    for (const bytes& d : {at_256, at_257}) {
        const bytes s = encode(d);
        bytes back(d.size());
        size_t produced = 0;
        ASSERT_TRUE(lzss_decode(s.data(), s.size(), back.data(), back.size(), produced));
        EXPECT_EQ(back, d);
    }
}

TEST(Lzss, RandomDataRoundTrips) {
    std::mt19937 rng(1234);
    for (int i = 0; i < 400; ++i) {
        const size_t n = std::uniform_int_distribution<size_t>(1, 3000)(rng);
        // Small alphabets give many matches, the full one almost none.
        const unsigned alphabet = i % 4 == 0 ? 256 : 1u << (i % 8 + 1);
        bytes d(n);
        for (auto& b : d) b = static_cast<unsigned char>(std::uniform_int_distribution<unsigned>(0, alphabet - 1)(rng));
        const bytes s = encode(d);
        ASSERT_FALSE(s.empty());
        ASSERT_LE(s.size(), lzss_encoded_max(n));
        bytes back(n);
        size_t produced = 0;
        ASSERT_TRUE(lzss_decode(s.data(), s.size(), back.data(), back.size(), produced)) << i;
        ASSERT_EQ(produced, n);
        ASSERT_EQ(back, d) << i;
    }
}

TEST(Lzss, EncoderReportsOverflowAsZero) {
    const bytes d = of("abcdefgh");
    const bytes s = encode(d);
    bytes out(s.size() + 4, 0xEE);
    EXPECT_EQ(lzss_encode(d.data(), d.size(), out.data(), s.size() - 1), 0u);
    EXPECT_EQ(out[s.size() - 1], 0xEE) << "wrote past the room it was given";
    EXPECT_EQ(lzss_encode(d.data(), d.size(), out.data(), s.size()), s.size());
}

struct bad_case {
    const char* name;
    bytes stream;
    size_t cap;
    size_t produced; // bytes written before the failure
};

class LzssBadStream : public testing::TestWithParam<bad_case> {};

TEST_P(LzssBadStream, FailsWithoutWritingPastTheRoom) {
    const bad_case& c = GetParam();
    bytes out(c.cap + 8, 0xEE);
    size_t produced = 99;
    EXPECT_FALSE(lzss_decode(c.stream.data(), c.stream.size(), out.data(), c.cap, produced));
    EXPECT_EQ(produced, c.produced);
    for (size_t i = c.cap; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << "wrote at " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LzssBadStream,
    testing::Values(
        // "aaaa" into room for three bytes.
        bad_case{"output_full", {0xB0, 0x80, 0x08}, 3, 3},
        bad_case{"output_full_on_literal", {0xB0, 0xD8, 0x80}, 1, 1},
        // A literal cut after its first byte leaves eight bits over.
        bad_case{"cut_inside_literal", {0xB0}, 16, 0},
        // "abcd" and twelve bits of a reference, which needs thirteen.
        bad_case{"cut_inside_reference", {0xB0, 0xD8, 0xAC, 0x76, 0x40, 0x00}, 16, 4}),
    [](const testing::TestParamInfo<bad_case>& info) { return std::string(info.param.name); });

TEST(Lzss, ReferenceBeforeTheOutputReadsTheWindowsZeros) {
    // "a", then three bytes from two back: the window's zero, "a", zero.
    const bytes stream = {0xB0, 0x80, 0x48};
    bytes out(16, 0xEE);
    size_t produced = 0;
    ASSERT_TRUE(lzss_decode(stream.data(), stream.size(), out.data(), out.size(), produced));
    out.resize(produced);
    EXPECT_EQ(out, (bytes{'a', 0, 'a', 0}));
    // The farthest reference, 256 back, as the first token.
    const bytes far = {0x7F, 0xF8}; // 0, 255, 15: sixteen zeros
    out.assign(16, 0xEE);
    ASSERT_TRUE(lzss_decode(far.data(), far.size(), out.data(), out.size(), produced));
    EXPECT_EQ(produced, 16u);
    EXPECT_EQ(out, bytes(16, 0));
}

TEST(Lzss, EmptyStreamIsEmptyOutput) {
    unsigned char out[1];
    size_t produced = 5;
    EXPECT_TRUE(lzss_decode(nullptr, 0, out, sizeof out, produced));
    EXPECT_EQ(produced, 0u);
}

TEST(Lzss, GarbageStaysInBounds) {
    std::mt19937 rng(99);
    for (int i = 0; i < 2000; ++i) {
        bytes g(std::uniform_int_distribution<size_t>(1, 400)(rng));
        for (auto& b : g) b = static_cast<unsigned char>(rng());
        const size_t cap = std::uniform_int_distribution<size_t>(0, 600)(rng);
        bytes out(cap + 8, 0xEE);
        size_t produced = 0;
        lzss_decode(g.data(), g.size(), out.data(), cap, produced);
        ASSERT_LE(produced, cap);
        for (size_t k = cap; k < out.size(); ++k) ASSERT_EQ(out[k], 0xEE);
    }
}

} // namespace
