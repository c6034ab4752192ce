/*
 * Checks the SysEx form of a patch: the compressed record is cut into pieces of 28 bytes, escaped
 * to 7-bit data and sent as messages that the reader joins again. messages_of drives the writer
 * with chosen bytes, payload strips the frame, and feed passes the rest to a patch_sysex_reader,
 * so a test can drop, re-flag or lengthen single payloads. The reader keeps its bytes between
 * calls, which makes the order matter: a first flag starts over, and a last flag tries to finish
 * the patch.
 */
#include "patch/stored/patch_sysex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "patch/stored/lzss.h"
#include "patch/patch_defaults.h"
#include "random_patch.h"

namespace {

using bytes = std::vector<unsigned char>;

const unsigned char maker[3] = {ORVEL_MIDI_MANUFACTURER_ID};

// The messages a writer holding `compressed` produces.
std::vector<bytes> messages_of(const bytes& compressed) {
    // Sets the writer's fields directly instead of calling reset with a patch, so that bytes which
    // form no valid record can be sent too. The caller must keep compressed within the size of
    // w.data.
    patch_sysex_writer w;
    std::memcpy(w.data, compressed.data(), compressed.size());
    w.size = compressed.size();
    w.position = 0;
    std::vector<bytes> out;
    // message fills this buffer and returns the length used, or 0 once all bytes are sent, which
    // ends the loop.
    unsigned char m[PATCH_SYSEX_MESSAGE_MAX];
    while (size_t n = w.message(m)) out.emplace_back(m, m + n);
    return out;
}

std::vector<bytes> split_stream(const bytes& stream) {
    std::vector<bytes> out;
    // 0xF7 can serve as the divider because the data bytes of a message stay below 0x80. Bytes
    // after the last 0xF7 would end up in no message, which is why start is compared with the
    // stream's size at the end.
    size_t start = 0;
    for (size_t i = 0; i < stream.size(); ++i)
        if (stream[i] == 0xF7) {
            out.emplace_back(stream.begin() + start, stream.begin() + i + 1);
            start = i + 1;
        }
    EXPECT_EQ(start, stream.size()) << "stream does not end with a whole message";
    return out;
}

bytes stream_of(const patch_t& p) {
    bytes s(PATCH_SYSEX_STREAM_MAX);
    s.resize(patch_sysex_stream(p, s.data(), s.size()));
    return s;
}

// The payload the reader takes: from the flags byte, without F7.
bytes payload(const bytes& message) { return bytes(message.begin() + 6, message.end() - 1); }

bool feed(patch_sysex_reader& r, const bytes& pl, patch_t& p) { return r.process(pl.data(), pl.size(), p); }

bytes compressed_record(const bytes& record) {
    bytes c(PATCH_RECORD_COMPRESSED_MAX);
    c.resize(lzss_encode(record.data(), record.size(), c.data(), c.size()));
    return c;
}

bytes record_of(const patch_t& p) {
    bytes r(PATCH_RECORD_SIZE);
    patch_write(p, r.data());
    return r;
}

// Payloads of one patch from compressed bytes, escaped as the writer does.
std::vector<bytes> payloads_of(const bytes& compressed) {
    std::vector<bytes> out;
    for (const bytes& m : messages_of(compressed)) out.push_back(payload(m));
    return out;
}

TEST(PatchSysex, MessageLayout) {
    const std::vector<bytes> ms = messages_of({0x01, 0x02, 0x03});
    ASSERT_EQ(ms.size(), 1u);
    // The byte at index 6 holds the flags. It is 3, first and last together, because everything
    // fits into one message.
    const bytes expected = {0xF0, maker[0], maker[1], maker[2], 0x70, 0x10, 0x03, 0x01, 0x02, 0x03, 0xF7};
    EXPECT_EQ(ms[0], expected);
    EXPECT_EQ(0, std::memcmp(patch_sysex_manufacturer, maker, 3));
}

struct escape_case {
    unsigned char in;
    bytes out;
};

class PatchSysexEscape : public testing::TestWithParam<escape_case> {};

TEST_P(PatchSysexEscape, ByteIsSentAs) {
    const std::vector<bytes> ms = messages_of({GetParam().in});
    ASSERT_EQ(ms.size(), 1u);
    // Index 7 is the first byte after the flags, and leaving out the final F7 leaves just the
    // escaped data.
    EXPECT_EQ(bytes(ms[0].begin() + 7, ms[0].end() - 1), GetParam().out);
}

// 0x61 goes before a literal 0x61 or 0x62, and 0x62 before a byte whose bit 7 was taken off: 0xE5
// becomes 0x62 0x65. 0xE1 shows that a stripped byte which happens to be 0x61 is not escaped
// again. The neighbours 0x60 and 0x63 go out unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, PatchSysexEscape,
                         testing::Values(escape_case{0x61, {0x61, 0x61}}, escape_case{0x62, {0x61, 0x62}},
                                         escape_case{0xE5, {0x62, 0x65}}, escape_case{0xE1, {0x62, 0x61}},
                                         escape_case{0x80, {0x62, 0x00}}, escape_case{0xFF, {0x62, 0x7F}},
                                         escape_case{0x60, {0x60}}, escape_case{0x63, {0x63}},
                                         escape_case{0x00, {0x00}}, escape_case{0x7F, {0x7F}}));

struct split_case {
    size_t compressed;
    std::vector<unsigned char> flags;
    std::vector<size_t> chunk;
};

class PatchSysexSplit : public testing::TestWithParam<split_case> {};

TEST_P(PatchSysexSplit, CutsIntoPiecesOfTwentyEight) {
    const split_case& c = GetParam();
    // 0x11 needs no escape, so message sizes show the pieces directly. The 8 added to each piece
    // is the frame: six leading bytes, the flags and F7.
    const std::vector<bytes> ms = messages_of(bytes(c.compressed, 0x11));
    ASSERT_EQ(ms.size(), c.flags.size());
    for (size_t i = 0; i < ms.size(); ++i) {
        EXPECT_EQ(ms[i][6], c.flags[i]) << i;
        EXPECT_EQ(ms[i].size(), 8 + c.chunk[i]) << i;
    }
}

// Flag 1 marks the first message, 2 the last, 3 a single one and 0 one in the middle. 28 and 56
// make sure an exact multiple adds no empty message, and 57 is the smallest size with a middle
// message.
INSTANTIATE_TEST_SUITE_P(Cases, PatchSysexSplit,
                         testing::Values(split_case{1, {3}, {1}}, split_case{28, {3}, {28}},
                                         split_case{29, {1, 2}, {28, 1}}, split_case{56, {1, 2}, {28, 28}},
                                         split_case{57, {1, 0, 2}, {28, 28, 1}}));

TEST(PatchSysex, DefaultPatchStreamReadsBack) {
    const bytes s = stream_of(patch_default());
    const std::vector<bytes> ms = split_stream(s);
    const size_t compressed = compressed_record(record_of(patch_default())).size();
    // Rounds up: 56 bytes give 83 / 28 = 2 messages, 57 give 3. The size is the one before
    // escaping, so escapes make a message longer but do not add messages.
    ASSERT_EQ(ms.size(), (compressed + 27) / 28);
    patch_sysex_reader r;
    // Starts as a different patch, so a reader that reported success without writing would fail
    // the comparison.
    patch_t p = patch_test();
    for (size_t i = 0; i < ms.size(); ++i) {
        const bytes& m = ms[i];
        ASSERT_LE(m.size(), PATCH_SYSEX_MESSAGE_MAX);
        EXPECT_EQ(bytes(m.begin(), m.begin() + 6), (bytes{0xF0, maker[0], maker[1], maker[2], 0x70, 0x10}));
        // Leaves out F0 and F7. Between them MIDI allows only data bytes, and a set bit 7 would be
        // taken for a status byte.
        for (size_t k = 1; k + 1 < m.size(); ++k) ASSERT_LT(m[k], 0x80) << "a data byte with bit 7 set";
        EXPECT_EQ(feed(r, payload(m), p), i + 1 == ms.size());
    }
    EXPECT_TRUE(patch_equal(p, patch_default()));
    EXPECT_EQ(r.size, 0u);
}

TEST(PatchSysex, StreamNeedsRoom) {
    const bytes s = stream_of(patch_default());
    bytes out(s.size());
    // With one byte too few the result is 0, not a stream cut short.
    EXPECT_EQ(patch_sysex_stream(patch_default(), out.data(), s.size() - 1), 0u);
    EXPECT_EQ(patch_sysex_stream(patch_default(), out.data(), s.size()), s.size());
}

TEST(PatchSysex, RandomPatchesSurviveTheStream) {
    std::mt19937 rng(4242);
    // One reader serves all the patches, so it must be ready again after each finished one.
    patch_sysex_reader r;
    for (int i = 0; i < 2000; ++i) {
        const patch_t in = random_valid_patch(rng);
        patch_sysex_writer w;
        w.reset(in);
        ASSERT_GT(w.size, 0u);
        ASSERT_LE(w.size, PATCH_RECORD_COMPRESSED_MAX);
        patch_t out = patch_bypass();
        unsigned char m[PATCH_SYSEX_MESSAGE_MAX];
        bool done = false;
        while (size_t n = w.message(m)) {
            ASSERT_FALSE(done) << "a message after the last one";
            // m + 6 points at the flags byte, and n - 7 takes off those six leading bytes and the
            // closing F7.
            done = r.process(m + 6, n - 7, out);
        }
        ASSERT_TRUE(done) << i;
        ASSERT_TRUE(patch_equal(out, in)) << i;
        ASSERT_EQ(0, std::memcmp(out.param, in.param, PATCH_PARAM_BYTES)) << i;
    }
}

// p starts as the bypass patch, which stands for "nothing delivered", while the payloads in
// test_patch belong to another patch, so the two outcomes can be told apart.
class PatchSysexReader : public testing::Test {
protected:
    patch_sysex_reader r;
    patch_t p = patch_bypass();
    std::vector<bytes> test_patch = payloads_of(compressed_record(record_of(patch_test())));

    void expect_untouched() { EXPECT_TRUE(patch_equal(p, patch_bypass())); }
};

TEST_F(PatchSysexReader, EmptyPayloadDoesNothing) {
    ASSERT_GT(test_patch.size(), 2u);
    EXPECT_FALSE(feed(r, test_patch[0], p));
    // Bytes from the first payload are held at this point. A null or empty payload has no flags
    // byte to read and must not disturb them.
    const size_t held = r.size;
    EXPECT_FALSE(r.process(nullptr, 0, p));
    EXPECT_FALSE(feed(r, {}, p));
    EXPECT_EQ(r.size, held);
}

TEST_F(PatchSysexReader, LastMessageWithoutFirstAppends) {
    // The first message's bytes marked as a middle one still count.
    bytes first = test_patch[0];
    // A new reader is already empty, so taking away the flag that would clear it changes nothing.
    first[0] = 0;
    for (size_t i = 0; i + 1 < test_patch.size(); ++i) EXPECT_FALSE(feed(r, i ? test_patch[i] : first, p));
    EXPECT_TRUE(feed(r, test_patch.back(), p));
    EXPECT_TRUE(patch_equal(p, patch_test()));
}

TEST_F(PatchSysexReader, NewFirstMessageDiscardsAHalfPatch) {
    const std::vector<bytes> other = payloads_of(compressed_record(record_of(patch_default())));
    // Leaves out the last payload, so half a patch stays in the reader. Its bytes must go when the
    // next first payload arrives, or they would stand in front of the new ones.
    for (size_t i = 0; i + 1 < other.size(); ++i) feed(r, other[i], p);
    for (size_t i = 0; i < test_patch.size(); ++i) EXPECT_EQ(feed(r, test_patch[i], p), i + 1 == test_patch.size());
    EXPECT_TRUE(patch_equal(p, patch_test()));
}

TEST_F(PatchSysexReader, TrailingLastFlagAloneFinishesNothing) {
    for (const bytes& pl : test_patch) feed(r, pl, p);
    p = patch_bypass();
    // The finished patch has emptied the accumulator, so the flag finds no bytes to decode and
    // must not deliver the earlier patch again.
    EXPECT_FALSE(feed(r, {PATCH_SYSEX_LAST}, p));
    expect_untouched();
}

TEST_F(PatchSysexReader, MissingLastFlagIsCompletedByALoneOne) {
    for (size_t i = 0; i + 1 < test_patch.size(); ++i) feed(r, test_patch[i], p);
    bytes last = test_patch.back();
    // Turns the flags from 2 into 0, a middle message, so its bytes are held and the patch waits
    // for a last flag.
    last[0] &= ~PATCH_SYSEX_LAST;
    EXPECT_FALSE(feed(r, last, p));
    EXPECT_TRUE(feed(r, {PATCH_SYSEX_LAST}, p));
    EXPECT_TRUE(patch_equal(p, patch_test()));
}

struct bad_stream_case {
    const char* name;
    std::vector<bytes> payloads;
};

class PatchSysexBadStream : public testing::TestWithParam<bad_stream_case> {};

TEST_P(PatchSysexBadStream, YieldsNoPatchAndEmptiesTheAccumulator) {
    patch_sysex_reader r;
    patch_t p = patch_bypass();
    bool any = false;
    // Goes on through all payloads, even after a success, so that one patch delivered at any point
    // fails the test and the size is checked at the true end.
    for (const bytes& pl : GetParam().payloads) any |= r.process(pl.data(), pl.size(), p);
    EXPECT_FALSE(any);
    EXPECT_EQ(r.size, 0u);
    EXPECT_TRUE(patch_equal(p, patch_bypass()));
}

std::vector<bytes> with_last_byte(std::vector<bytes> pls, unsigned char b) {
    // An escape byte at the end of a payload has no partner. It must not be carried over into the
    // next message or dropped silently.
    pls.back().push_back(b);
    return pls;
}

bytes record_with_magic(unsigned char magic) {
    bytes r = record_of(patch_test());
    r[0] = magic;
    return r;
}

std::vector<bytes> too_many_bytes() {
    // 56 middle messages of 28 bytes pass the 1540 bytes the accumulator holds.
    std::vector<bytes> pls{bytes(29, 0x11)};
    pls[0][0] = PATCH_SYSEX_FIRST;
    // Each payload has one flags byte and 28 data bytes. 55 of them fill the accumulator exactly,
    // 55 * 28 = 1540, and the 56th, which carries the last flag, goes over.
    for (int i = 0; i < 55; ++i) {
        pls.push_back(bytes(29, 0x11));
        pls.back()[0] = 0;
    }
    pls.back()[0] = PATCH_SYSEX_LAST;
    return pls;
}

const bytes test_record = [] {
    bytes r(PATCH_RECORD_SIZE);
    patch_write(patch_test(), r.data());
    return r;
}();

// record_short has 1023 bytes and record_long 1025: the decompressed size must be exactly 1024
// here, while a bank tolerates bytes after the record. record_rejected has the right size, so it
// gets as far as the check of the magic.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatchSysexBadStream,
    testing::Values(
        bad_stream_case{"escape_at_the_end",
                        with_last_byte(payloads_of(compressed_record(test_record)), 0x61)},
        bad_stream_case{"high_escape_at_the_end",
                        with_last_byte(payloads_of(compressed_record(test_record)), 0x62)},
        bad_stream_case{"record_short", payloads_of(compressed_record(bytes(test_record.begin(), test_record.end() - 1)))},
        bad_stream_case{"record_long", payloads_of(compressed_record([] {
                            bytes r = test_record;
                            r.push_back(0x80);
                            return r;
                        }()))},
        bad_stream_case{"record_rejected", payloads_of(compressed_record(record_with_magic('Q')))},
        // One reference and eleven bits: too few for the next token.
        bad_stream_case{"stream_cut_in_a_token", {bytes{PATCH_SYSEX_FIRST | PATCH_SYSEX_LAST, 0x00, 0x00, 0x00}}},
        bad_stream_case{"nothing_accumulated", {bytes{PATCH_SYSEX_FIRST | PATCH_SYSEX_LAST}}},
        bad_stream_case{"accumulator_overflow", too_many_bytes()}),
    [](const testing::TestParamInfo<bad_stream_case>& info) { return std::string(info.param.name); });

TEST(PatchSysex, EscapeAtTheEndOfAMiddleMessageDropsTheHalfPatch) {
    const std::vector<bytes> pls = payloads_of(compressed_record(test_record));
    ASSERT_GT(pls.size(), 2u);
    patch_sysex_reader r;
    patch_t p = patch_bypass();
    feed(r, pls[0], p);
    // An error in a middle message drops the bytes gathered so far at once, without waiting for a
    // last flag.
    bytes middle = pls[1];
    middle.push_back(0x62);
    EXPECT_FALSE(feed(r, middle, p));
    EXPECT_EQ(r.size, 0u);
}

TEST(PatchSysex, GarbagePayloadsStayInBounds) {
    std::mt19937 rng(77);
    patch_sysex_reader r;
    for (int i = 0; i < 20000; ++i) {
        bytes pl(std::uniform_int_distribution<size_t>(0, 60)(rng));
        // Odd rounds keep to seven bits, as real MIDI data would, and even rounds use all eight.
        for (auto& b : pl) b = static_cast<unsigned char>(rng() & (i % 2 ? 0x7F : 0xFF));
        patch_t p = patch_bypass();
        if (feed(r, pl, p)) {
            patch_t again = patch_test();
            // The temporary from record_of lives until the whole expression ends, so the pointer
            // is valid during the call. A patch accepted from random bytes must still survive
            // being written and read again.
            ASSERT_TRUE(patch_read(again, record_of(p).data(), PATCH_RECORD_SIZE));
            ASSERT_TRUE(patch_equal(again, p));
        }
        // The reader is kept across rounds, so its fill level carries over, and the bound must
        // hold after each payload, accepted or not.
        ASSERT_LE(r.size, PATCH_RECORD_COMPRESSED_MAX);
    }
}

} // namespace
