/*
 * Feeds the importers for single patches, banks and the clipboard with files built in memory.
 * Random but repeatable patches are written as records or as system-exclusive streams, then
 * damaged or surrounded with other bytes, and read back. A successful import must give a patch
 * equal to the one written. The output starts as a recognisable sentinel, so a refused import can
 * be shown to have left it alone.
 */
#include "patch/stored/patch_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "patch/patch_defaults.h"
#include "patch/stored/patch_record.h"
#include "patch/stored/patch_sysex.h"
#include "random_patch.h"

namespace {

using bytes = std::vector<unsigned char>;

const unsigned char maker[3] = {ORVEL_MIDI_MANUFACTURER_ID};

// The generator is seeded afresh on every call, so a seed yields the same patch each time within a
// run.
patch_t sample_patch(unsigned seed) {
    std::mt19937 rng(seed);
    return random_valid_patch(rng);
}

bytes record_of(const patch_t& p) {
    bytes r(PATCH_RECORD_SIZE);
    patch_write(p, r.data());
    return r;
}

// The buffer is made as large as a stream can get, then cut to the length the writer reports.
bytes stream_of(const patch_t& p) {
    bytes s(PATCH_SYSEX_STREAM_MAX);
    s.resize(patch_sysex_stream(p, s.data(), s.size()));
    return s;
}

// Cuts after each 0xF7, which ends a system-exclusive message. Bytes after the last 0xF7 are
// dropped, so this suits only streams made of whole messages.
std::vector<bytes> messages_of(const bytes& stream) {
    std::vector<bytes> out;
    size_t start = 0;
    for (size_t i = 0; i < stream.size(); ++i)
        if (stream[i] == 0xF7) {
            out.emplace_back(stream.begin() + start, stream.begin() + i + 1);
            start = i + 1;
        }
    return out;
}

bytes joined(const std::vector<bytes>& parts) {
    bytes out;
    for (const bytes& b : parts) out.insert(out.end(), b.begin(), b.end());
    return out;
}

// A system-exclusive message of `total` bytes, F0 and F7 included, that is no
// patch message.
bytes foreign_sysex(size_t total) {
    // The filler 0x11 is below 0x80 and so counts as data, not as a status byte. The total must be
    // at least 2, or the start and end bytes would share one place.
    bytes m(total, 0x11);
    m.front() = 0xF0;
    m.back() = 0xF7;
    return m;
}

// The name sets it apart from the sample patches, so equality with it means that the importer
// wrote nothing that is compared.
patch_t sentinel() {
    patch_t p = patch_test();
    std::strcpy(p.name, "untouched");
    return p;
}

struct import_case {
    const char* name;
    std::function<bytes(const patch_t&)> file;
    bool imports;
};

TEST(patch_file_import, reads_records_and_system_exclusive_streams) {
    // A record needs at least 1024 bytes and may be followed by more: 1100 is read, 1000 is
    // refused. A stream needs each of the patch's messages intact, but other MIDI traffic may
    // surround them.
    const import_case cases[] = {
        {"a whole patch record", [](const patch_t& p) { return record_of(p); }, true},
        {"a record with bytes after it", [](const patch_t& p) { bytes r = record_of(p); r.resize(1100, 0x42); return r; }, true},
        {"a record cut short of 1024 bytes", [](const patch_t& p) { bytes r = record_of(p); r.resize(1000); return r; }, false},
        {"the message stream", [](const patch_t& p) { return stream_of(p); }, true},
        {"the last message without its last flag",
         [](const patch_t& p) {
             std::vector<bytes> m = messages_of(stream_of(p));
             // Byte 6 of a message carries the flags. The import must still succeed without the
             // last flag, so completeness cannot depend on it.
             m.back()[6] &= static_cast<unsigned char>(~PATCH_SYSEX_LAST);
             return joined(m);
         }, true},
        {"an extra payload after the patch",
         [](const patch_t& p) {
             std::vector<bytes> m = messages_of(stream_of(p));
             bytes extra = m.front(); // a first message that nothing completes
             // The patch is already complete here, and the start of another one must not undo it.
             m.push_back(extra);
             return joined(m);
         }, true},
        {"other messages around the patch",
         [](const patch_t& p) {
             // Channel messages, a foreign system-exclusive message and, at the end, a stray 0xF7
             // must all be skipped without upsetting the reader.
             bytes s = {0x90, 60, 100, 0xB0, 1, 2, 0xC0, 5};
             const bytes f = foreign_sysex(40);
             s.insert(s.end(), f.begin(), f.end());
             const bytes t = stream_of(p);
             s.insert(s.end(), t.begin(), t.end());
             s.insert(s.end(), {0xF7, 0x80, 60, 0});
             return s;
         }, true},
        {"real-time bytes inside the messages",
         [](const patch_t& p) {
             bytes s;
             for (unsigned char b : stream_of(p)) {
                 s.push_back(b);
                 // MIDI allows real-time bytes such as the 0xF8 clock in the middle of a message.
                 // The inserted bytes count towards the size, so the first follows five stream
                 // bytes and later ones every four.
                 if (s.size() % 5 == 0) s.push_back(0xF8);
             }
             return s;
         }, true},
        {"a foreign message of exactly the buffer's size before the patch",
         [](const patch_t& p) {
             // This is the longest message that still fits, so the reader gets past it to the
             // patch.
             bytes s = foreign_sysex(PATCH_FILE_MESSAGE_MAX);
             const bytes t = stream_of(p);
             s.insert(s.end(), t.begin(), t.end());
             return s;
         }, true},
        {"a message longer than the buffer before the patch",
         [](const patch_t& p) {
             // One byte more and the whole file is refused, although a good patch follows.
             bytes s = foreign_sysex(PATCH_FILE_MESSAGE_MAX + 1);
             const bytes t = stream_of(p);
             s.insert(s.end(), t.begin(), t.end());
             return s;
         }, false},
        {"a message longer than the buffer after the patch",
         [](const patch_t& p) {
             bytes s = stream_of(p);
             // The refusal holds even when a complete patch has been read before the long message,
             // so the result must not be handed out until the file has been read to its end.
             const bytes f = foreign_sysex(3 * PATCH_FILE_MESSAGE_MAX);
             s.insert(s.end(), f.begin(), f.end());
             return s;
         }, false},
        {"device byte 72",
         [](const patch_t& p) {
             std::vector<bytes> m = messages_of(stream_of(p));
             // The names give the device byte in hexadecimal. It is byte 4 of every message; 0x72
             // is accepted and 0x73 is not.
             for (bytes& x : m) x[4] = 0x72;
             return joined(m);
         }, true},
        {"device byte 73",
         [](const patch_t& p) {
             std::vector<bytes> m = messages_of(stream_of(p));
             for (bytes& x : m) x[4] = 0x73;
             return joined(m);
         }, false},
        {"another maker",
         [](const patch_t& p) {
             std::vector<bytes> m = messages_of(stream_of(p));
             for (bytes& x : m) x[1] ^= 0x01;
             return joined(m);
         }, false},
        {"a status byte inside a message",
         [](const patch_t& p) {
             std::vector<bytes> m = messages_of(stream_of(p));
             // A byte of 0x80 or more that is not real-time breaks off a system-exclusive message.
             // One broken message in the middle is enough to leave the patch incomplete.
             m[m.size() / 2].insert(m[m.size() / 2].begin() + 8, 0x90);
             return joined(m);
         }, false},
        {"a stream cut in its middle",
         [](const patch_t& p) {
             bytes s = stream_of(p);
             s.resize(s.size() / 2);
             return s;
         }, false},
        {"an empty file", [](const patch_t&) { return bytes{}; }, false},
    };
    const patch_t p = sample_patch(3);
    for (const import_case& c : cases) {
        SCOPED_TRACE(c.name);
        const bytes file = c.file(p);
        patch_t out = sentinel();
        const patch_file_result r = patch_file_import(out, file.data(), file.size());
        if (c.imports) {
            EXPECT_EQ(r, PATCH_FILE_OK);
            EXPECT_TRUE(patch_equal(out, p));
        } else {
            EXPECT_EQ(r, PATCH_FILE_NOT_A_PATCH);
            EXPECT_TRUE(patch_equal(out, sentinel())); // nothing half-read
        }
    }
}

TEST(patch_file_import, the_last_whole_patch_of_a_stream_wins) {
    const patch_t a = sample_patch(4), b = sample_patch(5);
    bytes file = stream_of(a);
    const bytes second = stream_of(b);
    file.insert(file.end(), second.begin(), second.end());
    patch_t out;
    ASSERT_EQ(patch_file_import(out, file.data(), file.size()), PATCH_FILE_OK);
    EXPECT_TRUE(patch_equal(out, b));
}

// Success gives empty strings, not null pointers, so the result can be compared or shown without a
// check.
TEST(patch_file_import, failures_carry_their_message_box) {
    struct message_case {
        patch_file_result result;
        const char* title;
        const char* text;
    };
    const message_case cases[] = {
        {PATCH_FILE_OK, "", ""},
        {PATCH_FILE_UNREADABLE, "Import failed", "Unable to read the file."},
        {PATCH_FILE_NOT_A_PATCH, "Import failed", "The file is not a valid patch file."},
        {PATCH_FILE_NOT_A_BANK, "Import failed", "This file is not a valid bank file."},
    };
    for (const message_case& c : cases) {
        const patch_file_message_t m = patch_file_message(c.result);
        EXPECT_STREQ(m.title, c.title) << int(c.result);
        EXPECT_STREQ(m.text, c.text) << int(c.result);
    }
}

// Every entry has its own seed, so a patch read into the wrong slot would not compare equal.
std::vector<patch_t> sample_bank(unsigned count) {
    std::vector<patch_t> bank;
    for (unsigned i = 0; i < count; ++i) bank.push_back(sample_patch(100 + i));
    return bank;
}

bytes bank_file(const std::vector<patch_t>& patches) {
    bytes b(PATCH_BANK_WRITE_MAX);
    b.resize(patch_bank_write(patches.data(), patches.size(), b.data()));
    return b;
}

TEST(patch_bank_file_import, fills_what_the_file_leaves_with_the_default_patch) {
    struct bank_case {
        const char* name;
        unsigned written;   // patches in the file
        size_t cut;         // bytes taken off its end
        unsigned expected;  // patches read, 0 for a refused file
    };
    // A record that is cut anywhere is dropped whole: three records less 5 bytes leave two
    // patches. If that leaves none, the file is refused instead of giving a bank of defaults.
    const bank_case cases[] = {
        {"a full bank", 200, 0, 200},
        {"a short bank", 3, 0, 3},
        {"a bank cut inside its third record", 3, 5, 2},
        {"a bank cut inside its first record", 1, 40, 0},
    };
    for (const bank_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<patch_t> written = sample_bank(c.written);
        bytes file = bank_file(written);
        file.resize(file.size() - c.cut);
        // Keeps the cut files above the minimum size, so that a refusal here comes from the
        // incomplete record and not from the length check.
        ASSERT_GE(file.size(), PATCH_BANK_FILE_MIN);
        std::vector<patch_t> bank(PATCH_BANK_SIZE, sentinel());
        const patch_file_result r = patch_bank_file_import(bank.data(), file.data(), file.size());
        if (!c.expected) {
            EXPECT_EQ(r, PATCH_FILE_NOT_A_BANK);
            for (const patch_t& p : bank) EXPECT_TRUE(patch_equal(p, sentinel()));
            continue;
        }
        ASSERT_EQ(r, PATCH_FILE_OK);
        // For the short bank, slots 0 to 2 hold the written patches and 3 to 199 the default. A
        // slot that was skipped would still hold the sentinel and fail.
        for (unsigned i = 0; i < PATCH_BANK_SIZE; ++i)
            EXPECT_TRUE(patch_equal(bank[i], i < c.expected ? written[i] : patch_default())) << "slot " << i;
    }
}

TEST(patch_bank_file_import, refuses_files_that_hold_no_bank) {
    const bytes full = bank_file(sample_bank(2));
    // The first case is one byte short of the minimum. The second has an unusable content, and the
    // third checks that no bytes at all are handled.
    const bytes cases[] = {
        bytes(full.begin(), full.begin() + PATCH_BANK_FILE_MIN - 1), // too short to be a bank
        bytes(400, 0x62),                                            // "b" and then nonsense
        bytes{},
    };
    for (const bytes& file : cases) {
        std::vector<patch_t> bank(PATCH_BANK_SIZE, sentinel());
        EXPECT_EQ(patch_bank_file_import(bank.data(), file.data(), file.size()), PATCH_FILE_NOT_A_BANK) << file.size();
        EXPECT_TRUE(patch_equal(bank[0], sentinel()));
        EXPECT_TRUE(patch_equal(bank[199], sentinel()));
    }
}

TEST(patch_clipboard_import, needs_a_whole_record) {
    const patch_t p = sample_patch(9);
    const bytes record = record_of(p);
    struct clip_case {
        size_t size;
        bool pasted;
    };
    // Only the size passed in changes, the data behind it is always the full record. Even 1023
    // bytes, one short, must paste nothing.
    for (const clip_case& c : {clip_case{1024, true}, clip_case{1023, false}, clip_case{979, false}, clip_case{0, false}}) {
        patch_t out = sentinel();
        EXPECT_EQ(patch_clipboard_import(out, record.data(), c.size), c.pasted) << c.size;
        EXPECT_TRUE(patch_equal(out, c.pasted ? p : sentinel())) << c.size;
    }
    bytes not_a_record = record;
    // The size is right this time, so the refusal must come from the changed first byte.
    not_a_record[0] = 'Q';
    patch_t out = sentinel();
    EXPECT_FALSE(patch_clipboard_import(out, not_a_record.data(), not_a_record.size()));
}

} // namespace
