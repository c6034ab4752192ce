// The file choice, the bulk-dump import, the reference tone and storing
// into a slot.
#include "editor/tuning/tuning_import.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin/tuning/orvel_tuning.h"

namespace {

using bytes = std::vector<unsigned char>;

// A bulk tuning dump: every note one semitone up with fraction 0x1234 except
// those listed as kept (7F 7F 7F).
bytes dump(const char* name, std::initializer_list<unsigned> kept = {}, unsigned char first_semitone_shift = 1) {
    bytes b;
    // The order matters to the tests below, which turn a dump into another message by overwriting
    // byte 1 or byte 4.
    for (unsigned char header : {0xF0, 0x7E, 0x10, 0x08, 0x01, 0x05}) b.push_back(header);
    const size_t length = std::strlen(name);
    // The name field has a fixed 16 bytes: shorter names are filled up with zeros, longer ones are
    // cut.
    for (size_t i = 0; i < 16; ++i) b.push_back(i < length ? static_cast<unsigned char>(name[i]) : 0);
    for (unsigned n = 0; n < TUNING_NOTES; ++n) {
        const bool keep = std::find(kept.begin(), kept.end(), n) != kept.end();
        // Capped because a data byte must stay below 0x80: with a shift of 12, note 120 would
        // otherwise give 132, which is a status byte.
        const unsigned semitone = n + first_semitone_shift > 127 ? 127 : n + first_semitone_shift;
        b.push_back(keep ? 0x7F : static_cast<unsigned char>(semitone));
        // The 14-bit fraction is sent as two 7-bit halves, high half first: 0x1234 becomes 0x24
        // and 0x34, and 0x24 * 128 + 0x34 is 0x1234 again.
        b.push_back(keep ? 0x7F : 0x1234 >> 7);
        b.push_back(keep ? 0x7F : 0x1234 & 0x7F);
    }
    b.push_back(0x33); // checksum, not checked
    // The finished dump has 408 bytes: 6 header, 16 name, 3 for each of 128 notes, the checksum
    // and this end byte.
    b.push_back(0xF7);
    return b;
}

bytes join(std::initializer_list<bytes> parts) {
    bytes out;
    for (const bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

bytes with_inserted(bytes b, size_t at, bytes inserted) {
    // Later bytes move up by the inserted length, so nested calls insert at the higher offset
    // first to keep the lower one valid.
    b.insert(b.begin() + long(at), inserted.begin(), inserted.end());
    return b;
}

TEST(TuningImportChoice, FilesChosenTogether) {
    const struct {
        std::vector<std::string_view> names;
        const char* error;
        // Positions in names, not counts: for "b.kbm", "readme.txt", "a.Scl" the scale is 2 and
        // the mapping 0. The extension matches in either case, and other files are passed over. A
        // refused choice leaves the three empty.
        int syx, scl, kbm; // -1 none
    } cases[] = {
        {{"a.scl"}, nullptr, -1, 0, -1},
        {{"a.KBM"}, nullptr, -1, -1, 0},
        {{"b.kbm", "readme.txt", "a.Scl"}, nullptr, -1, 2, 0},
        {{"dump.SYX"}, nullptr, 0, -1, -1},
        {{"notes.txt", "dump.syx.bak"}, TUNING_IMPORT_NO_FILES, -1, -1, -1},
        {{}, TUNING_IMPORT_NO_FILES, -1, -1, -1},
        {{"a.kbm", "b.kbm"}, TUNING_IMPORT_TWO_KBM, -1, -1, -1},
        {{"d.syx", "a.kbm"}, TUNING_IMPORT_KBM_WITH_SYX, -1, -1, -1},
        {{"a.scl", "b.scl", "c.kbm"}, TUNING_IMPORT_TWO_SCL, -1, -1, -1},
        {{"d.syx", "a.scl"}, TUNING_IMPORT_SCL_WITH_SYX, -1, -1, -1},
        {{"d.syx", "e.syx"}, TUNING_IMPORT_TWO_SYX, -1, -1, -1},
        {{"a.scl", "d.syx"}, TUNING_IMPORT_SYX_WITH_OTHERS, -1, -1, -1},
        {{"a.kbm", "d.syx"}, TUNING_IMPORT_SYX_WITH_OTHERS, -1, -1, -1},
        // The first failure in the chooser's order is the one reported.
        {{"a.kbm", "b.kbm", "c.scl", "d.scl"}, TUNING_IMPORT_TWO_KBM, -1, -1, -1},
    };
    for (const auto& c : cases) {
        const tuning_import_choice_t r = tuning_import_choose(c.names);
        // front() must not be called on an empty list, and one case has no names.
        const std::string what = c.names.empty() ? "(none)" : std::string(c.names.front());
        EXPECT_STREQ(r.error, c.error) << what;
        EXPECT_EQ(r.syx ? int(*r.syx) : -1, c.syx) << what;
        EXPECT_EQ(r.scl ? int(*r.scl) : -1, c.scl) << what;
        EXPECT_EQ(r.kbm ? int(*r.kbm) : -1, c.kbm) << what;
    }
}

TEST(TuningImportSysex, FindsTheFirstBulkDumpInTheStream) {
    // Shifted by 12 rather than 1, so the table shows which of two dumps was read, not just the
    // name.
    const bytes octave_dump = dump("Octave", {}, 12);
    const struct {
        const char* what;
        bytes file;
        const char* name; // null: not a tuning file
        // Expected rise in semitones, which must match the shift the dump was built with; it is
        // not looked at when name is null.
        unsigned shift;   // of the dump that is read
    } cases[] = {
        {"one dump", dump("Semitone up"), "Semitone up", 1},
        {"two dumps: the first", join({dump("First"), octave_dump}), "First", 1},
        {"timing bytes inside", with_inserted(with_inserted(dump("Clocked"), 100, {0xF8, 0xFE}), 7, {0xFA}),
         "Clocked", 1},
        {"after channel messages in running status",
         join({{0x90, 60, 100, 62, 100, 0x80, 60, 0, 0xC0, 5, 7}, dump("Late")}), "Late", 1},
        {"after an abandoned system-exclusive message", join({{0xF0, 0x7E, 0x10, 0x08, 0x90, 60}, dump("Second")}),
         "Second", 1},
        {"a dump abandoned by a status byte, then a whole one",
         join({with_inserted(dump("Cut"), 200, {0x80, 60, 0}), octave_dump}), "Octave", 12},
        {"after an overlong message", join({bytes(1, 0xF0), bytes(600, 0x01), bytes(1, 0xF7), octave_dump}),
         "Octave", 12},
        {"a 16-character name", dump("Sixteen chars ok"), "Sixteen chars ok", 1},
        {"empty", {}, nullptr, 0},
        {"one byte short", [] { bytes b = dump("Short"); b.erase(b.begin() + 30); return b; }(), nullptr, 0},
        {"a single-note change, not a dump",
         [] { bytes b = dump("Note"); b[4] = 0x02; return b; }(), nullptr, 0},
        {"realtime universal, not a dump", [] { bytes b = dump("RT"); b[1] = 0x7F; return b; }(), nullptr, 0},
        {"no closing F7", [] { bytes b = dump("Open"); b.pop_back(); return b; }(), nullptr, 0},
    };
    for (const auto& c : cases) {
        const tuning_import_t r = tuning_import_sysex(c.file);
        if (c.name == nullptr) {
            EXPECT_STREQ(r.error, TUNING_IMPORT_NOT_A_DUMP) << c.what;
            // A refused file has no name or table to compare, so the remaining checks are skipped.
            continue;
        }
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r.name, c.name) << c.what;
        EXPECT_EQ(r.definition.kind, TUNING_KIND_TABLE) << c.what;
        const tuning_table_t t = r.definition.tuning_table();
        for (unsigned n = 0; n < TUNING_NOTES; ++n) {
            ASSERT_EQ(t.semitone[n], n + c.shift > 127 ? 127 : n + c.shift) << c.what << " note " << n;
            // The fraction is kept even where the semitone is 127: a dump is taken as sent, unlike
            // a computed pitch, which loses its fraction at the top.
            ASSERT_EQ(t.fraction[n], 0x1234) << c.what << " note " << n;
        }
    }
}

TEST(TuningImportSysex, KeptNotesStayInEqualTemperament) {
    // Taken literally, 7F 7F 7F would be semitone 127 with fraction 16383; it has to be read as
    // "leave this note alone". The list covers both ends of the table and the reference note.
    const tuning_import_t r = tuning_import_sysex(dump("Kept", {0, 69, 127}));
    ASSERT_TRUE(r);
    const tuning_table_t t = r.definition.tuning_table();
    for (unsigned n : {0u, 69u, 127u}) {
        EXPECT_EQ(t.semitone[n], n);
        EXPECT_EQ(t.fraction[n], 0);
    }
    // The neighbours of kept notes still move up by one, so a kept entry does take up its three
    // bytes.
    EXPECT_EQ(t.semitone[1], 2);
    EXPECT_EQ(t.semitone[70], 71);
}

TEST(TuningSlotStore, NameFitsTheSlotAndTableIsTheDefinitions) {
    const struct {
        // A std::string with an explicit length, because one case holds a zero byte that would end
        // a C string early. The filter drops that byte, control characters and non-ASCII bytes,
        // then 15 characters remain at most.
        std::string name;
        const char* stored;
    } cases[] = {
        {"A4=432Hz", "A4=432Hz"},
        {"Sixteen chars ok", "Sixteen chars o"},
        {"  padded  ", "padded"},
        {std::string("T\xC3\xBCn\x01ing\n"), "Tning"},
        {std::string("nul\0inside", 10), "nulinside"},
        {"", ""},
    };
    for (const auto& c : cases) {
        OrvelTuning_t slot;
        // Fills the slot with non-zero bytes so that anything the store leaves unwritten in the
        // name shows up below.
        std::memset(&slot, 0xAB, sizeof slot);
        tuning_slot_store(slot, c.name, tuning_definition_t::equal_temperament({880000, 69}));
        EXPECT_STREQ(slot.name, c.stored) << c.name;
        // The rest of the field is cleared, not left as it was.
        for (size_t i = std::strlen(slot.name); i < sizeof slot.name; ++i) ASSERT_EQ(slot.name[i], 0) << c.name;
        // A4 at 880 Hz lifts the notes by an octave, so 72 can only come from the given definition
        // and not from a default table.
        EXPECT_EQ(slot.table.semitone[60], 72);
    }
}

TEST(TuningReferenceTone, WholeHertzFromOneTo15999) {
    const struct {
        const char* text;
        const char* name; // null: refused
        uint32_t mhz;
    } cases[] = {
        {"440", "A4=440Hz", 440000},   {"1", "A4=1Hz", 1000},      {"15999", "A4=15999Hz", 15999000},
        {"00432", "A4=432Hz", 432000}, {"0", nullptr, 0},          {"16000", nullptr, 0},
        {"99999", nullptr, 0},         {"", nullptr, 0},           {"abc", nullptr, 0},
        {"99999999999999999999", nullptr, 0},
    };
    for (const auto& c : cases) {
        // The twenty-digit case exceeds 64 bits and must be refused, not wrapped round into the
        // accepted range.
        const auto r = tuning_reference_tone(c.text);
        if (c.name == nullptr) {
            EXPECT_FALSE(r.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(r.has_value()) << c.text;
        // The name is made from the number and not from the typed text: "00432" gives "A4=432Hz".
        EXPECT_EQ(r->name, c.name);
        EXPECT_EQ(r->definition.kind, TUNING_KIND_EQUAL_TEMPERAMENT);
        EXPECT_EQ(r->definition.reference_frequency_mhz, c.mhz);
        EXPECT_EQ(r->definition.reference_note, 69);
    }
    // The loop has already asserted that "440" is accepted, so the result is dereferenced without
    // another check.
    EXPECT_TRUE(tuning_table_is_identity(tuning_reference_tone("440")->definition.tuning_table()));
}

} // namespace
