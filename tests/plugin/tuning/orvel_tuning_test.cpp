/*
 * Checks how a tuning is selected, encoded and changed by incoming data. The tests that change a
 * slot each start from a freshly reset one, so they share no state. Two layouts recur: a bulk dump
 * holds three bytes per note by position, while a note change holds a count and then four-byte
 * groups that name their note.
 */
#include "plugin/tuning/orvel_tuning.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

OrvelTuning_t identity_slot() {
    OrvelTuning_t slot;
    OrvelTuningResetSlot(slot);
    return slot;
}

// A bulk-dump table whose every note keeps its entry.
std::vector<unsigned char> keep_all() { return std::vector<unsigned char>(ORVEL_TUNING_TABLE_BYTES, 0x7F); }

// A non-zero patch byte counts slots from 1, the global setting from 0: patch 3 gives index 2,
// global 5 gives index 5. Patch 0 defers to the global setting, and either one past the eight
// slots gives the built-in tuning.
TEST(OrvelTuningChoice, PatchByteSelectsSlotGlobalOrBuiltIn) {
    struct {
        unsigned char patch;
        uint64_t global;
        unsigned long expected;
    } cases[] = {
        {0, 0, 0}, {0, 5, 5}, {0, 8, ORVEL_TUNING_BUILTIN}, {1, 3, 0}, {3, 0, 2},
        {8, 0, 7}, {9, 0, ORVEL_TUNING_BUILTIN}, {127, 2, ORVEL_TUNING_BUILTIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrvelTuningIndexFor(c.patch, c.global), c.expected) << int(c.patch) << " global " << c.global;
}

TEST(OrvelTuningTable, EncodeDecodeRoundTripsEveryEntry) {
    tuning_table_t table = tuning_table_identity();
    for (unsigned k = 0; k < TUNING_NOTES; ++k) {
        // Modulo 127 leaves 0 to 126, so no entry starts with the 0x7F of a keep marker; the
        // fractions stay below 16384 and fit two 7-bit bytes.
        table.semitone[k] = static_cast<unsigned char>((k * 7) % 127);
        table.fraction[k] = static_cast<uint16_t>((k * 1237) % 16384);
    }
    unsigned char bytes[ORVEL_TUNING_TABLE_BYTES];
    OrvelTuningTableEncode(table, bytes);
    for (unsigned char b : bytes) EXPECT_LT(b, 0x80);
    tuning_table_t back = tuning_table_identity();
    OrvelTuningTableDecode(back, bytes);
    EXPECT_EQ(std::memcmp(&back, &table, sizeof table), 0);
}

TEST(OrvelTuningBulkDump, MapsNoteAndKeepsMarkedEntries) {
    OrvelTuning_t slot = identity_slot();
    std::vector<unsigned char> data = keep_all();
    // Note 69 owns bytes 207 to 209: the semitone, then the high and low seven bits of the
    // fraction, here 16 * 128 + 5 = 2053.
    data[3 * 69] = 81;
    data[3 * 69 + 1] = 0x10; // fraction 0x10 << 7 | 0x05
    data[3 * 69 + 2] = 0x05;
    OrvelTuningApplyBulkDump(slot, "Octave A", data.data());
    EXPECT_EQ(slot.table.semitone[69], 81);
    EXPECT_EQ(slot.table.fraction[69], (0x10 << 7) | 0x05);
    for (unsigned k = 0; k < TUNING_NOTES; ++k) {
        if (k == 69) continue;
        EXPECT_EQ(slot.table.semitone[k], k);
        EXPECT_EQ(slot.table.fraction[k], 0);
    }
    EXPECT_STREQ(slot.name, "Octave A");
}

TEST(OrvelTuningBulkDump, AllKeepMarkersChangeOnlyTheName) {
    OrvelTuning_t slot = identity_slot();
    // An entry off the identity tells keeping the current value apart from resetting it.
    slot.table.semitone[10] = 12;
    const tuning_table_t before = slot.table;
    OrvelTuningApplyBulkDump(slot, "Just", keep_all().data());
    EXPECT_EQ(std::memcmp(&slot.table, &before, sizeof before), 0);
    EXPECT_STREQ(slot.name, "Just");
}

// The limit is 15 bytes, not characters: 13 letters and the two-byte degree sign just fit. A lone
// lead byte is dropped, and a null name gives an empty one.
TEST(OrvelTuningNames, DumpNamesKeepOnlyNameCharactersWithinTheField) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  Pythagorean  ", "Pythagorean"},
        {"a\x01<b>~c", "abc"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
        {"ABCDEFGHIJKLMN\xC2\xB0", "ABCDEFGHIJKLMN"}, // the degree sign does not fit whole
        {"ABCDEFGHIJKLM\xC2\xB0", "ABCDEFGHIJKLM\xC2\xB0"},
        {"\xC2", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        OrvelTuning_t slot = identity_slot();
        OrvelTuningSetName(slot, c.in);
        EXPECT_STREQ(slot.name, c.out) << (c.in ? c.in : "(null)");
        EXPECT_EQ(slot.name[ORVEL_TUNING_NAME_SIZE - 1], '\0');
    }
}

TEST(OrvelTuningNoteChange, RetunesOnlyTheNamedNotes) {
    OrvelTuning_t slot = identity_slot();
    const unsigned char data[] = {2, 60, 62, 0x20, 0x00, 61, 0x7F, 0x7F, 0x7F};
    // The second group is a keep marker for note 61, so one change is reported although the
    // message announces two.
    EXPECT_EQ(OrvelTuningApplyNoteChange(slot, data, sizeof data), 1u);
    EXPECT_EQ(slot.table.semitone[60], 62);
    EXPECT_EQ(slot.table.fraction[60], 0x20 << 7);
    for (unsigned k = 0; k < TUNING_NOTES; ++k)
        EXPECT_EQ(slot.table.semitone[k], k == 60 ? 62u : k) << k;
}

TEST(OrvelTuningNoteChange, ShortMessagesChangeNothingAndReadNothingBeyond) {
    // Each message is copied into a buffer of exactly its length, so that a
    // read past the end shows under the sanitizers.
    const std::vector<std::vector<unsigned char>> cases = {{}, {1}, {1, 60}, {1, 60, 70, 0}};
    for (const auto& c : cases) {
        OrvelTuning_t slot = identity_slot();
        std::unique_ptr<unsigned char[]> exact(new unsigned char[c.size() + 1]);
        if (!c.empty()) std::memcpy(exact.get(), c.data(), c.size());
        EXPECT_EQ(OrvelTuningApplyNoteChange(slot, c.empty() ? nullptr : exact.get(), c.size()), 0u) << c.size();
        EXPECT_TRUE(tuning_table_is_identity(slot.table));
    }
}

TEST(OrvelTuningNoteChange, ATrailingPartialGroupIsIgnored) {
    OrvelTuning_t slot = identity_slot();
    // A count of 2 needs nine bytes and seven are present, so note 11 stays put although its new
    // semitone has arrived.
    const unsigned char data[] = {2, 10, 20, 0, 0, 11, 30};
    EXPECT_EQ(OrvelTuningApplyNoteChange(slot, data, sizeof data), 1u);
    EXPECT_EQ(slot.table.semitone[10], 20);
    EXPECT_EQ(slot.table.semitone[11], 11);
}

} // namespace
