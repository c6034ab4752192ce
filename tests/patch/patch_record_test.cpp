/*
 * Checks how a patch becomes a fixed-size record and comes back, and how banks of such records are
 * written and read. The record tests get bytes from record_of, change a few of them and read the
 * result with read_ok, whose target starts as a sentinel patch so that a field the reader leaves
 * alone can show up. The bank tests do the same with whole banks: bank_of uses the real writer,
 * while bank_from_streams and raw_bank put banks together by hand to reach forms and sizes that
 * bank_of does not give. Expected counts and patches then show where a reader stopped and which
 * slots it wrote.
 */
#include "patch/stored/patch_record.h"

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

// Record layout: byte 0 is the magic, byte 1 the version, bytes 2 to 18 the 17-byte name field,
// bytes 19 to 978 the parameters, and the rest up to PATCH_RECORD_SIZE is padding.
constexpr size_t REC_NAME = 2;
constexpr size_t REC_PARAMS = 19;
constexpr size_t REC_USED = 979;
// Name and parameters without the two header bytes: 979 - 2 = 977, the size of one entry in a raw
// bank.
constexpr size_t BODY = 977;

size_t section_offset(unsigned char s) { return static_cast<size_t>(metapatch_access_section_index[s]); }
// A position in the record, not in patch_t::param: the two differ by the 19 bytes of header and
// name. Slots of a section lie stride bytes apart. The caller must keep slot below the section's
// slot_count.
size_t rec_slot(unsigned char s, unsigned slot) { return REC_PARAMS + section_offset(s) + slot * metapatch_section[s].stride; }

// EXPECT in a helper records a failure without leaving it, so the caller still gets a buffer of
// full size.
bytes record_of(const patch_t& p) {
    bytes r(PATCH_RECORD_SIZE);
    EXPECT_EQ(patch_write(p, r.data()), PATCH_RECORD_SIZE);
    return r;
}

// Stands for "not touched". A rejected read must leave it as it is, and a successful one must
// replace all of it, the changed first parameter included.
patch_t sentinel_patch() {
    patch_t p = patch_test();
    p.param[0] = 11;
    return p;
}

// Compares the raw parameter bytes on top of patch_equal, so a difference in a byte that belongs
// to no parameter counts too.
bool same_patch(const patch_t& a, const patch_t& b) {
    return patch_equal(a, b) && std::memcmp(a.param, b.param, PATCH_PARAM_BYTES) == 0;
}

// Reads over a sentinel rather than over zeros, so a parameter the reader forgets to write can
// show a sentinel value instead of passing for a correct 0.
patch_t read_ok(const bytes& r) {
    patch_t p = sentinel_patch();
    EXPECT_TRUE(patch_read(p, r.data(), r.size()));
    return p;
}

// A uid that no value of the type has, or -1.
int unknown_uid(const metapatch_type_t& type) {
    if (!type.uid2order) return -1;
    // The search stays within 0 to 127, because stored bytes with bit 7 set, such as 0x80 and
    // 0xFF, are separate cases that read as absent.
    for (int u = 127; u >= 0; --u)
        if (type.uid2order[u] == METAPATCH_UNKNOWN_UID) return u;
    return -1;
}

// Pins the stored format byte by byte. A round trip alone would not notice a writer and a reader
// that changed together, after which records stored earlier would read differently.
TEST(PatchRecord, DefaultPatchExactBytes) {
    const bytes r = record_of(patch_default());
    EXPECT_EQ(r[0], 'P');
    EXPECT_EQ(r[1], 1);
    // Seven characters are given and the language sets the other ten to 0, so the comparison also
    // requires the unused part of the name field to be zero.
    const unsigned char name[17] = {'(', 'e', 'm', 'p', 't', 'y', ')'};
    EXPECT_EQ(0, std::memcmp(&r[REC_NAME], name, sizeof name));
    // Bytes 979 to 1023 are padding and carry the absent marker 0x80, not 0. ASSERT stops at the
    // first wrong byte instead of reporting up to 45 of them.
    for (size_t i = REC_USED; i < PATCH_RECORD_SIZE; ++i) ASSERT_EQ(r[i], 0x80) << i;

    // general: volume 127, colour 0, semitone and fine centred; eight bytes hold no parameter.
    const size_t g = rec_slot(METAPATCH_SECTION_GENERAL, 0);
    EXPECT_EQ(r[g + 0], 127);
    EXPECT_EQ(r[g + 1], 0);
    EXPECT_EQ(r[g + 2], 64);
    EXPECT_EQ(r[g + 3], 64);
    for (size_t k = 8; k < 16; ++k) EXPECT_EQ(r[g + k], 0x80) << k;

    // Oscillator 0 is the sine, stored by its uid 14, then pitch source, semitone, fine.
    const size_t o0 = rec_slot(METAPATCH_SECTION_OSC, 0);
    // In memory the slot holds the type's position in the module table, in the record its uid.
    // Reordering the table therefore leaves stored records readable, as long as the uids stay.
    EXPECT_EQ(r[o0], 14);
    EXPECT_EQ(r[o0 + 2], 64);
    EXPECT_EQ(r[o0 + 3], 64);
    for (size_t k = 4; k < 20; ++k) EXPECT_EQ(r[o0 + k], 0x80) << k;
    // An empty slot is "none" (uid 0) and nothing else.
    const size_t o1 = rec_slot(METAPATCH_SECTION_OSC, 1);
    EXPECT_EQ(r[o1], 0);
    for (size_t k = 1; k < 20; ++k) EXPECT_EQ(r[o1 + k], 0x80) << k;
    // Modulator 0 is the simple LFO (uid 3) at rate 64.
    const size_t m0 = rec_slot(METAPATCH_SECTION_MOD, 0);
    EXPECT_EQ(r[m0], 3);
    EXPECT_EQ(r[m0 + 1], 64);
    for (size_t k = 2; k < 20; ++k) EXPECT_EQ(r[m0 + k], 0x80) << k;
    // Mapping 2: amount 64, sidechain mod1 stored as its uid 9, sidechain amount 70.
    const size_t map2 = rec_slot(METAPATCH_SECTION_MAPPINGS, 2);
    EXPECT_EQ(r[map2 + 3], 64);
    EXPECT_EQ(r[map2 + 9], 9);
    EXPECT_EQ(r[map2 + 10], 70);
    // An unassigned mapping keeps its defaults: source none, min 0, max 127, curve 64.
    const size_t map5 = rec_slot(METAPATCH_SECTION_MAPPINGS, 5);
    EXPECT_EQ(r[map5 + 4], 0);
    EXPECT_EQ(r[map5 + 5], 127);
    EXPECT_EQ(r[map5 + 6], 64);
}

TEST(PatchRecord, StandardPatchesReadBackEqual) {
    for (const patch_t& p : {patch_default(), patch_test(), patch_bypass()}) {
        const patch_t back = read_ok(record_of(p));
        EXPECT_TRUE(same_patch(back, p)) << p.name;
    }
}

// Marks just the parameter bytes absent; header and name stay valid. Typed slots must then come
// back as type 0, not as the sine or LFO of the default patch.
TEST(PatchRecord, AllAbsentReadsAsDefaultsWithEmptyTypedSlots) {
    bytes r = record_of(patch_default());
    std::memset(&r[REC_PARAMS], 0x80, PATCH_PARAM_BYTES);
    patch_t expected;
    // strcpy sets only eight bytes of the name, so the struct is cleared first to give the
    // remaining bytes a known value.
    std::memset(&expected, 0, sizeof expected);
    metapatch_init(expected.param);
    std::strcpy(expected.name, "(empty)");
    const patch_t back = read_ok(r);
    EXPECT_TRUE(same_patch(back, expected));
    for (unsigned char s : {METAPATCH_SECTION_OSC, METAPATCH_SECTION_FX, METAPATCH_SECTION_MOD})
        for (unsigned slot = 0; slot < metapatch_section[s].slot_count; ++slot)
            EXPECT_EQ(back.param[section_offset(s) + slot * metapatch_section[s].stride], 0);
}

TEST(PatchRecord, NamesKeepSixteenCharacters) {
    patch_t p = patch_default();
    std::strcpy(p.name, "0123456789ABCDEF");
    EXPECT_STREQ(read_ok(record_of(p)).name, "0123456789ABCDEF");

    bytes r = record_of(p);
    // Fills all 17 bytes, so the reader must take sixteen and put its own NUL in the last place;
    // otherwise the name would run on past its field.
    std::memset(&r[REC_NAME], 'Z', 17); // no NUL in the field
    const patch_t back = read_ok(r);
    EXPECT_EQ(std::string(back.name), std::string(16, 'Z'));
    EXPECT_EQ(back.name[16], 0);

    // The field now holds Z Z Z 0 Z Q and more Z. The name ends after three characters, and the
    // reader must clear what follows instead of copying it.
    r[REC_NAME + 3] = 0;
    r[REC_NAME + 5] = 'Q'; // after the NUL: not part of the name
    const patch_t cut = read_ok(r);
    EXPECT_STREQ(cut.name, "ZZZ");
    for (size_t i = 3; i < sizeof cut.name; ++i) EXPECT_EQ(cut.name[i], 0);
}

struct header_case {
    const char* name;
    size_t size;
    unsigned char magic;
    unsigned char version;
    bool accepted;
};

class PatchRecordHeader : public testing::TestWithParam<header_case> {};

TEST_P(PatchRecordHeader, AcceptsOnlyWholeRecordsItKnows) {
    const header_case& c = GetParam();
    bytes r = record_of(patch_default());
    r[0] = c.magic;
    r[1] = c.version;
    // Resized last, because setting magic and version needs at least two bytes, which the empty
    // case no longer has.
    r.resize(c.size);
    patch_t p = sentinel_patch();
    patch_metadata_t m{};
    // Both readers must give the same verdict, or a record could be listed by its metadata and
    // then fail to load.
    EXPECT_EQ(patch_read(p, r.data(), r.size()), c.accepted);
    EXPECT_EQ(patch_read_metadata(r.data(), r.size(), m), c.accepted);
    if (!c.accepted) EXPECT_TRUE(same_patch(p, sentinel_patch())) << "a rejected record changed the patch";
    else EXPECT_TRUE(same_patch(p, patch_default()));
}

// The smallest accepted size is 979: header, name and parameters without the padding. Version 0 is
// taken like version 1, while 2 is refused, so a newer format is not read with this layout.
INSTANTIATE_TEST_SUITE_P(Cases, PatchRecordHeader,
                         testing::Values(header_case{"whole", 1024, 'P', 1, true},
                                         header_case{"version_0", 1024, 'P', 0, true},
                                         header_case{"used_part_only", 979, 'P', 1, true},
                                         header_case{"one_byte_short", 978, 'P', 1, false},
                                         header_case{"empty", 0, 'P', 1, false},
                                         header_case{"wrong_magic", 1024, 'p', 1, false},
                                         header_case{"bank_magic", 1024, 'b', 1, false},
                                         header_case{"newer_version", 1024, 'P', 2, false}),
                         [](const testing::TestParamInfo<header_case>& info) { return std::string(info.param.name); });

TEST(PatchRecord, NullRecordIsRejected) {
    patch_t p = sentinel_patch();
    patch_metadata_t m{};
    // The size claims a whole record, so the length check cannot reject this call; the pointer
    // itself has to be tested.
    EXPECT_FALSE(patch_read(p, nullptr, 1024));
    EXPECT_FALSE(patch_read_metadata(nullptr, 1024, m));
}

TEST(PatchRecord, UnknownModuleTypeLeavesAnEmptySlot) {
    for (unsigned char s : {METAPATCH_SECTION_OSC, METAPATCH_SECTION_FX, METAPATCH_SECTION_MOD}) {
        // The type selector is parameter 0 of a module in a typed section, so the uid table of the
        // section's types is reached through module 1.
        const metapatch_type_t& type_type = *metapatch_section[s].modules[1].params[0].type;
        const int u = unknown_uid(type_type);
        // Without a free uid there is nothing to store, so the test stops here instead of casting
        // -1 to a byte.
        ASSERT_GE(u, 0) << "every uid of section " << int(s) << " is taken";
        patch_t p = patch_default();
        bytes r = record_of(p);
        const size_t at = rec_slot(s, 0);
        r[at] = static_cast<unsigned char>(u);
        // 33 is a present value, not an absent one. With the type unknown, none of these bytes may
        // get through into the slot.
        for (size_t k = 1; k < metapatch_section[s].stride; ++k) r[at + k] = 33;
        const patch_t back = read_ok(r);
        const unsigned char* slot = back.param + section_offset(s);
        for (size_t k = 0; k < metapatch_section[s].stride; ++k) EXPECT_EQ(slot[k], 0) << int(s) << "/" << k;
        // The rest of the patch is read as usual.
        std::memcpy(p.param + section_offset(s), slot, metapatch_section[s].stride);
        // p now has the emptied slot as well, so this comparison covers the name, the neighbouring
        // slots and the other sections.
        EXPECT_TRUE(same_patch(back, p));
    }
}

TEST(PatchRecord, StoredValuesAreBroughtIntoTheirTypes) {
    // Every parameter of every module type, each given absent, unknown and
    // out-of-range stored bytes, reads back as something its type allows.
    unsigned ordinal_checked = 0, range_checked = 0;
    // Sections, types and parameters come from the tables, so a module added there is tested
    // without a change here.
    for (unsigned char s = 0; s < METAPATCH_SECTION_COUNT; ++s) {
        const metapatch_section_t& section = metapatch_section[s];
        for (unsigned t = 0; t < section.type_count; ++t) {
            // Untyped general slot i always holds type i.
            const unsigned slot = section.typed || section.type_count == 1 ? 0 : t;
            const metapatch_module_t& module = section.modules[t];
            // Parameter 0 of a typed module is the type selector. An unknown value there empties
            // the whole slot instead of falling back to a default, so it has a test of its own.
            for (unsigned k = section.typed ? 1 : 0; k < module.param_count; ++k) {
                const metapatch_param_t& param = module.params[k];
                ASSERT_NE(param.type, nullptr) << module.id << "." << param.id;
                const metapatch_type_t& type = *param.type;
                // Pairs of a stored byte and the value it must read back as. These two apply to
                // parameters of every kind.
                std::vector<std::pair<unsigned char, unsigned char>> cases = {{0x80, param.default_value},
                                                                              {0xFF, param.default_value}};
                if (type.kind == METAPATCH_KIND_ORDINAL) {
                    const int u = unknown_uid(type);
                    if (u >= 0) cases.push_back({static_cast<unsigned char>(u), param.default_value});
                    ++ordinal_checked;
                } else if (type.kind == METAPATCH_KIND_RANGE) {
                    // 0 and 127 are the ends of what seven bits can hold, and they must be
                    // clamped, not replaced by the default. For a range of 10 to 100, a stored 0
                    // would read as 10 and a stored 127 as 100.
                    cases.push_back({0, type.min});
                    cases.push_back({127, type.max});
                    ++range_checked;
                } else {
                    // The remaining kinds allow the full seven bits, so the top value is kept.
                    cases.push_back({127, 127});
                }
                for (auto [stored, expected] : cases) {
                    patch_t p;
                    std::memset(&p, 0, sizeof p);
                    unsigned char* bytes_ = metapatch_module_param(p.param, {s, static_cast<unsigned char>(slot)});
                    // Set in the patch before it is written, so that the writer turns position t
                    // into its uid. Putting t straight into the record would select a different
                    // type wherever position and uid differ.
                    if (section.typed) bytes_[0] = static_cast<unsigned char>(t);
                    bytes r = record_of(p);
                    // Replaced after writing, so the odd byte reaches the reader without passing
                    // through the writer first.
                    r[rec_slot(s, slot) + k] = stored;
                    const patch_t back = read_ok(r);
                    ASSERT_EQ(metapatch_module_param(back.param, {s, static_cast<unsigned char>(slot)})[k], expected)
                        << module.id << "." << param.id << " stored " << int(stored);
                }
            }
        }
    }
    // Guards against an empty pass: if the tables no longer had such types, the loops would check
    // nothing of that kind and still succeed.
    EXPECT_GT(ordinal_checked, 0u);
    EXPECT_GT(range_checked, 0u);
}

TEST(PatchRecord, BytesPastTheParametersReadAsZero) {
    bytes r = record_of(patch_default());
    const size_t o0 = rec_slot(METAPATCH_SECTION_OSC, 0); // the sine has four bytes
    const size_t g = rec_slot(METAPATCH_SECTION_GENERAL, 0);
    // The sine uses offsets 0 to 3 of its slot, and the general section leaves 8 to 15 unused. A 5
    // at offset 10 or 12 belongs to no parameter, and keeping it would make otherwise equal
    // patches differ in their bytes.
    r[o0 + 10] = 5;
    r[g + 12] = 5;
    const patch_t back = read_ok(r);
    EXPECT_EQ(back.param[section_offset(METAPATCH_SECTION_OSC) + 10], 0);
    // The general section starts at parameter 0, so this is the byte stored at g + 12.
    EXPECT_EQ(back.param[12], 0);
}

struct colour_case {
    unsigned char stored;
    unsigned char read;
};

class PatchRecordColour : public testing::TestWithParam<colour_case> {};

TEST_P(PatchRecordColour, MetadataColourStaysInThePalette) {
    bytes r = record_of(patch_default());
    // Byte 20 is the colour: parameters start at 19, the general section is at offset 0, and
    // colour is its second byte.
    r[20] = GetParam().stored;
    patch_metadata_t m{};
    ASSERT_TRUE(patch_read_metadata(r.data(), r.size(), m));
    EXPECT_EQ(m.color, GetParam().read);
    EXPECT_STREQ(m.name, "(empty)");
    // Metadata can come from the record or from a patch already read, and both ways must treat an
    // invalid colour alike.
    EXPECT_EQ(patch_metadata(read_ok(r)).color, GetParam().read) << "the patch and its metadata disagree";
}

// Colours 0 to 8 are kept. From 9 up, and for bytes with bit 7 set, the result is 0 and not the
// nearest valid colour, 8.
INSTANTIATE_TEST_SUITE_P(Cases, PatchRecordColour,
                         testing::Values(colour_case{0, 0}, colour_case{1, 1}, colour_case{8, 8}, colour_case{9, 0},
                                         colour_case{0x7F, 0}, colour_case{0x80, 0}, colour_case{0xFF, 0}));

TEST(PatchRecord, RandomValidPatchesSurviveTheRecord) {
    // The fixed seed gives the same sequence on each run, so the index in a failure message leads
    // to the same patch again.
    std::mt19937 rng(20240611);
    for (int i = 0; i < 3000; ++i) {
        const patch_t p = random_valid_patch(rng);
        const bytes r = record_of(p);
        const patch_t back = read_ok(r);
        ASSERT_TRUE(same_patch(back, p)) << "patch " << i;
        // One byte larger than the limit, so an encoding that is one byte too long still fits and
        // then fails the comparison.
        unsigned char packed[PATCH_RECORD_COMPRESSED_MAX + 1];
        ASSERT_LE(lzss_encode(r.data(), r.size(), packed, sizeof packed), PATCH_RECORD_COMPRESSED_MAX);
    }
}

// ---- Bank file ----

bytes bank_of(const std::vector<patch_t>& patches) {
    bytes b(PATCH_BANK_WRITE_MAX);
    b.resize(patch_bank_write(patches.data(), patches.size(), b.data()));
    return b;
}

std::vector<patch_t> random_patches(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<patch_t> v;
    for (size_t i = 0; i < n; ++i) v.push_back(random_valid_patch(rng));
    return v;
}

// Start of each record's length field in a "b" bank.
std::vector<size_t> record_starts(const bytes& bank) {
    std::vector<size_t> starts;
    // The length is little-endian, and the shift binds tighter than the |. Length bytes 0x2C 0x01
    // mean 300, so the next field starts 302 bytes on. Whether the last record is complete is not
    // looked at, so the bank passed in should be a whole one.
    for (size_t pos = 2; pos + 2 <= bank.size(); pos += 2 + (bank[pos] | bank[pos + 1] << 8)) starts.push_back(pos);
    return starts;
}

// gtest builds a new fixture for each test, so a test starts with sentinels in all slots. Before a
// second read in the same test is checked with expect_prefix, the slots must be refilled, or
// patches from the first read could pass for results of the second.
class PatchBank : public testing::Test {
protected:
    std::vector<patch_t> read = std::vector<patch_t>(PATCH_BANK_SIZE, sentinel_patch());

    unsigned long read_bank(const bytes& b) { return patch_bank_read(read.data(), b.data(), b.size()); }
    // Requires the first n slots to match and the later ones to be untouched; n must not exceed
    // written.size(). A failing ASSERT leaves only this helper, so the calling test carries on.
    void expect_prefix(const std::vector<patch_t>& written, unsigned long n) {
        for (unsigned long i = 0; i < n; ++i) ASSERT_TRUE(same_patch(read[i], written[i])) << "patch " << i;
        for (size_t i = n; i < read.size(); ++i)
            ASSERT_TRUE(same_patch(read[i], sentinel_patch())) << "slot " << i << " written but not read";
    }
};

TEST_F(PatchBank, FullBankReadsBackPatchForPatch) {
    const std::vector<patch_t> patches = random_patches(PATCH_BANK_SIZE, 7);
    const bytes b = bank_of(patches);
    EXPECT_EQ(b[0], 'b');
    EXPECT_EQ(b[1], 1);
    EXPECT_LE(b.size(), PATCH_BANK_WRITE_MAX);
    ASSERT_EQ(read_bank(b), PATCH_BANK_SIZE);
    expect_prefix(patches, PATCH_BANK_SIZE);
}

TEST_F(PatchBank, EachRecordIsTheCompressedRecordBehindItsLength) {
    const std::vector<patch_t> patches = random_patches(3, 8);
    const bytes b = bank_of(patches);
    const std::vector<size_t> starts = record_starts(b);
    ASSERT_EQ(starts.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const size_t n = b[starts[i]] | b[starts[i] + 1] << 8;
        unsigned char out[PATCH_RECORD_SIZE];
        size_t produced = 0;
        ASSERT_TRUE(lzss_decode(&b[starts[i] + 2], n, out, sizeof out, produced));
        // A bank stores the whole 1024-byte record, padding included, not just the 979 bytes in
        // use.
        ASSERT_EQ(produced, PATCH_RECORD_SIZE);
        EXPECT_EQ(bytes(out, out + PATCH_RECORD_SIZE), record_of(patches[i]));
    }
}

TEST_F(PatchBank, ManyRandomBanksRoundTrip) {
    std::mt19937 rng(31337);
    for (int round = 0; round < 20; ++round) {
        const size_t n = std::uniform_int_distribution<size_t>(1, PATCH_BANK_SIZE)(rng);
        const std::vector<patch_t> patches = random_patches(n, 100 + round);
        read.assign(PATCH_BANK_SIZE, sentinel_patch());
        ASSERT_EQ(read_bank(bank_of(patches)), n);
        expect_prefix(patches, n);
    }
}

TEST_F(PatchBank, WritesAtMostTwoHundred) {
    const std::vector<patch_t> patches(PATCH_BANK_SIZE + 5, patch_test());
    // Sized for all 205 patches rather than for PATCH_BANK_WRITE_MAX, so a writer that ignored its
    // limit would stay inside the buffer and be caught by the count.
    std::vector<unsigned char> b(2 + patches.size() * (PATCH_RECORD_COMPRESSED_MAX + 2));
    b.resize(patch_bank_write(patches.data(), patches.size(), b.data()));
    EXPECT_EQ(record_starts(b).size(), PATCH_BANK_SIZE);
}

TEST_F(PatchBank, HeaderDecidesTheForm) {
    const bytes good = bank_of(random_patches(2, 9));
    struct { const char* name; unsigned char magic, version; unsigned long count; } cases[] = {
        {"compressed", 'b', 1, 2}, {"version_0", 'b', 0, 2}, {"newer", 'b', 2, 0},
        {"record_magic", 'P', 1, 0}, {"other", 'c', 1, 0},
    };
    for (const auto& c : cases) {
        // Only the two header bytes change and the same valid records follow, so a count of 0 can
        // come from the header alone.
        bytes b = good;
        b[0] = c.magic;
        b[1] = c.version;
        read.assign(PATCH_BANK_SIZE, sentinel_patch());
        EXPECT_EQ(read_bank(b), c.count) << c.name;
    }
    // With 0 or 1 byte there is no room for both magic and version.
    for (size_t size : {0, 1}) EXPECT_EQ(read_bank(bytes(good.begin(), good.begin() + size)), 0u);
    EXPECT_EQ(patch_bank_read(read.data(), nullptr, 100), 0u);
}

// Damages the third of five records. The fourth and fifth are intact, yet reading must stop at
// two, even where, as with a wrong magic, the length would still lead on to them.
TEST_F(PatchBank, DamageEndsTheBankAfterThePatchesBeforeIt) {
    const std::vector<patch_t> patches = random_patches(5, 10);
    const bytes good = bank_of(patches);
    const std::vector<size_t> at = record_starts(good);
    struct damage {
        const char* name;
        void (*apply)(bytes&, size_t third);
    };
    // t is the offset of the third length field, so its stream starts at t + 2. In the last case
    // that stream begins with the flag bit 1 and then the bits of "P", 01010000, which makes the
    // first byte 10101000. The mask 0x10 hits the third data bit, worth 0x20, and turns 0x50 into
    // 0x70, "p".
    const damage cases[] = {
        {"zero_length", [](bytes& b, size_t t) { b[t] = b[t + 1] = 0; }},
        {"length_past_the_file", [](bytes& b, size_t t) { b[t] = 0xFF; b[t + 1] = 0xFF; }},
        // A length with bit 15 set is large, not negative: the bytes are there
        // but hold far more than one record.
        {"length_with_bit_15", [](bytes& b, size_t t) { b[t + 1] |= 0x80; b.resize(b.size() + 0x8000, 0); }},
        // The stream cut short: a lone reference, then too few bits for another token.
        {"stream_cut_in_a_token",
         [](bytes& b, size_t t) {
             b[t] = 3;
             b[t + 1] = 0;
             b[t + 2] = b[t + 3] = b[t + 4] = 0;
         }},
        // The first literal "P" becomes "p".
        {"wrong_record_magic", [](bytes& b, size_t t) { b[t + 2] ^= 0x10; }},
    };
    for (const damage& d : cases) {
        bytes b = good;
        d.apply(b, at[2]);
        read.assign(PATCH_BANK_SIZE, sentinel_patch());
        EXPECT_EQ(read_bank(b), 2u) << d.name;
        expect_prefix(patches, 2);
    }
    // Offset 2 is the first length field, right after the bank header. Damage there must leave no
    // patch at all.
    bytes first_zero = good;
    first_zero[2] = first_zero[3] = 0;
    read.assign(PATCH_BANK_SIZE, sentinel_patch());
    EXPECT_EQ(read_bank(first_zero), 0u);
    expect_prefix(patches, 0);
}

TEST_F(PatchBank, TruncatedFileKeepsTheWholeRecordsBeforeTheCut) {
    const std::vector<patch_t> patches = random_patches(4, 11);
    const bytes good = bank_of(patches);
    const std::vector<size_t> at = record_starts(good);
    for (size_t cut = 0; cut <= good.size(); ++cut) {
        // A record is whole if its end, meaning the next record's start or the end of the file for
        // the last one, lies at or before the cut. With starts at 2 and 302, a cut at 301 gives 0
        // and a cut at 302 gives 1.
        unsigned long whole = 0;
        while (whole < at.size() && (whole + 1 < at.size() ? at[whole + 1] : good.size()) <= cut) ++whole;
        const bytes b(good.begin(), good.begin() + cut);
        read.assign(PATCH_BANK_SIZE, sentinel_patch());
        ASSERT_EQ(read_bank(b), whole) << "cut at " << cut;
        expect_prefix(patches, whole);
    }
}

TEST_F(PatchBank, TrailingBytesAfterTwoHundredAreIgnored) {
    const std::vector<patch_t> patches = random_patches(PATCH_BANK_SIZE, 12);
    bytes b = bank_of(patches);
    // With all 200 slots filled, the extra bytes must neither be taken for another length, 0x4242,
    // nor lower the count.
    b.insert(b.end(), 5000, 0x42);
    EXPECT_EQ(read_bank(b), PATCH_BANK_SIZE);
}

// Streams of literals only: valid, and as large as a record can get.
bytes literal_stream(const bytes& plain) {
    // Bits are packed from the top of each byte down. A plain byte costs nine bits, the flag 1 and
    // eight of data, so 1024 bytes make 9216 bits or 1152 bytes, and 1540 bytes make 1733.
    bytes out;
    unsigned acc = 0, bits = 0;
    auto put = [&](unsigned v, unsigned n) {
        // n has already dropped by one inside the body, so the shifts run from n - 1 down to 0 and
        // the highest bit goes out first.
        while (n--) {
            acc = acc << 1 | ((v >> n) & 1);
            if (++bits == 8) { out.push_back(static_cast<unsigned char>(acc)); acc = bits = 0; }
        }
    };
    for (unsigned char c : plain) { put(1, 1); put(c, 8); }
    // Moves a partial last byte to the top and fills it with zero bits. At most seven are added,
    // too few to be taken for another token.
    if (bits) out.push_back(static_cast<unsigned char>(acc << (8 - bits)));
    return out;
}

// Takes the streams as they are, without limiting their number or size as the bank writer does.
// The length field has 16 bits, so a stream must stay below 65,536 bytes.
bytes bank_from_streams(const std::vector<bytes>& streams) {
    bytes b{'b', 1};
    for (const bytes& s : streams) {
        b.push_back(static_cast<unsigned char>(s.size()));
        b.push_back(static_cast<unsigned char>(s.size() >> 8));
        b.insert(b.end(), s.begin(), s.end());
    }
    return b;
}

TEST_F(PatchBank, RecordsMustDecompressToAWholeRecord) {
    const bytes r = record_of(patch_test());
    // 1023 bytes are more than the 979 that patch_read asks for, so the bank reader has to demand
    // the full decompressed size by itself.
    bytes short_record(r.begin(), r.begin() + 1023);
    bytes long_record = r;
    // Bytes after the record are tolerated up to 1540 in all, and the fourth record is still
    // reached. The stream for 1540 bytes is itself 1733 long, so this limit concerns the
    // decompressed size, not the stored one.
    long_record.resize(1540, 0x80);
    bytes too_long = r;
    too_long.resize(1541, 0x80);
    const bytes good = literal_stream(r);
    struct { const char* name; bytes third; unsigned long count; } cases[] = {
        {"short", literal_stream(short_record), 2},
        {"longest_accepted", literal_stream(long_record), 4},
        {"past_the_buffer", literal_stream(too_long), 2},
    };
    for (const auto& c : cases) {
        read.assign(PATCH_BANK_SIZE, sentinel_patch());
        EXPECT_EQ(read_bank(bank_from_streams({good, good, c.third, good})), c.count) << c.name;
        expect_prefix(std::vector<patch_t>(c.count, patch_test()), c.count);
    }
}

TEST_F(PatchBank, CompressedBytesBeyondTheBudgetEndTheBank) {
    // Each literal-only record takes 1152 bytes and its length 2; 205,200 bytes
    // hold 177 of them.
    const bytes s = literal_stream(record_of(patch_test()));
    ASSERT_EQ(s.size(), 1152u);
    // 177 * 1154 = 204,258, which leaves 942 bytes, too few for another record. All 200 records
    // are intact and have a slot, so only the budget ends the read.
    EXPECT_EQ(read_bank(bank_from_streams(std::vector<bytes>(PATCH_BANK_SIZE, s))), 177u);
}

// Literal streams of records padded with 0x80 to 1024..1540 bytes, whose
// lengths and length fields add up to `total`.
std::vector<bytes> streams_adding_up_to(size_t total) {
    const bytes r = record_of(patch_test());
    // Some entries stay empty, because nine bits per byte round up unevenly: 1024 plain bytes give
    // 1152, but 1025 give 1154, so no stream is exactly one byte over the shortest. Ten over is
    // missing too.
    std::vector<bytes> by_extra; // by_extra[e]: the stream that is e bytes over the shortest
    for (size_t len = PATCH_RECORD_SIZE; len <= PATCH_RECORD_COMPRESSED_MAX; ++len) {
        bytes padded = r;
        padded.resize(len, 0x80);
        bytes s = literal_stream(padded);
        const size_t extra = s.size() - literal_stream(r).size();
        if (extra >= by_extra.size()) by_extra.resize(extra + 1);
        by_extra[extra] = s;
    }
    const size_t shortest = by_extra[0].size() + 2;
    // Starts with 20 streams fewer than would fit, to leave bytes to hand out. For 205,200 that is
    // 205200 / 1154 = 177, less 20, so 157 streams with 181,178 bytes, and rest is 24,022.
    std::vector<bytes> streams(total / shortest - 20, by_extra[0]);
    size_t rest = total - streams.size() * shortest;
    for (bytes& s : streams) {
        // Looks for the largest extra that exists and does not leave a remainder of 1, which no
        // later stream could take up. With 24,022 to hand out and 581 as the largest extra, 41
        // streams take 23,821 and the next one takes the last 201.
        size_t e = rest < by_extra.size() ? rest : by_extra.size() - 1;
        while (e && (by_extra[e].empty() || (rest - e && rest - e < 2))) --e;
        s = by_extra[e];
        rest -= e;
    }
    // The budget tests depend on the exact byte, so a remainder must not go unnoticed.
    EXPECT_EQ(rest, 0u);
    return streams;
}

TEST_F(PatchBank, RecordThatUsesUpTheBudgetIsTheLast) {
    // The last record may reach the budget with its bytes alone or with its
    // length field too; either way nothing after it is read.
    for (size_t total : {size_t(205200), size_t(205201), size_t(205202)}) {
        std::vector<bytes> streams = streams_adding_up_to(total);
        const unsigned long within = static_cast<unsigned long>(streams.size());
        streams.push_back(literal_stream(record_of(patch_test())));
        // The budget, not the number of slots, has to end the read, so the count must stay under
        // 200. Here it is 157 and the one just added.
        ASSERT_LT(streams.size(), PATCH_BANK_SIZE);
        read.assign(PATCH_BANK_SIZE, sentinel_patch());
        EXPECT_EQ(read_bank(bank_from_streams(streams)), within) << total;
    }
    // One byte more than the budget and the record that passes it is not read.
    std::vector<bytes> streams = streams_adding_up_to(205203);
    // The last stream is a shortest one, so those before it use 205203 - 1154 = 204,049 bytes, and
    // its 1152 would bring that to 205,201. With a total of 205,202 the same sum is exactly
    // 205,200, and the record is still read.
    const unsigned long before = static_cast<unsigned long>(streams.size()) - 1;
    EXPECT_EQ(read_bank(bank_from_streams(streams)), before);
}

// A raw bank holds bytes 2 to 978 of each record back to back, with no record header, padding or
// length field.
bytes raw_bank(const std::vector<patch_t>& patches) {
    bytes b{'B', 1};
    for (const patch_t& p : patches) {
        const bytes r = record_of(p);
        b.insert(b.end(), r.begin() + REC_NAME, r.begin() + REC_USED);
    }
    return b;
}

TEST_F(PatchBank, RawBankReadsItsBodies) {
    const std::vector<patch_t> patches = random_patches(PATCH_BANK_SIZE, 13);
    const bytes b = raw_bank(patches);
    ASSERT_EQ(b.size(), 2 + PATCH_BANK_SIZE * BODY);
    ASSERT_EQ(read_bank(b), PATCH_BANK_SIZE);
    expect_prefix(patches, PATCH_BANK_SIZE);

    read.assign(PATCH_BANK_SIZE, sentinel_patch());
    // Without length fields the count follows from the size: one byte less leaves 199 whole
    // bodies, and the incomplete one is dropped.
    EXPECT_EQ(read_bank(bytes(b.begin(), b.end() - 1)), PATCH_BANK_SIZE - 1);
    expect_prefix(patches, PATCH_BANK_SIZE - 1);
}

TEST_F(PatchBank, GarbageStaysInBounds) {
    std::mt19937 rng(5);
    const bytes good = bank_of(random_patches(3, 14));
    for (int i = 0; i < 2000; ++i) {
        bytes b = good;
        const int flips = std::uniform_int_distribution<int>(1, 8)(rng);
        for (int f = 0; f < flips; ++f)
            b[std::uniform_int_distribution<size_t>(0, b.size() - 1)(rng)] = static_cast<unsigned char>(rng());
        // Cut after the overwriting, so a bank can have damaged bytes, a missing end, or both.
        b.resize(std::uniform_int_distribution<size_t>(0, b.size())(rng));
        // The slots are not refilled between rounds, so only the first n, which this call reports
        // as read, say anything about it.
        const unsigned long n = read_bank(b);
        ASSERT_LE(n, 3u);
        // Whatever was read holds only values its types allow: its record reads back unchanged.
        for (unsigned long k = 0; k < n; ++k) ASSERT_TRUE(same_patch(read_ok(record_of(read[k])), read[k]));
    }
}

} // namespace
