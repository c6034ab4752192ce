/*
 * Converts patches between memory and their stored form, singly or as banks. Writing goes from
 * `write_body` through a fixed-size record to an LZSS-packed bank entry; reading runs back through
 * `read_body`, with raw banks skipping both the record and the compression. Stored ordinal
 * parameters hold ids while memory holds orders, so parameter bytes pass through the type tables
 * in both directions. Sizes and headers are tested before a body is decoded, since `read_body` and
 * its helpers check no sizes.
 */
#include "patch/stored/patch_record.h"

#include <cstring>

#include "patch/stored/lzss.h"

namespace {

constexpr unsigned char RECORD_MAGIC = 'P';
constexpr unsigned char BANK_MAGIC_COMPRESSED = 'b';
constexpr unsigned char BANK_MAGIC_CASE_BIT = 0x20; // "B" and "b" differ only in it
constexpr size_t NAME_FIELD = PATCH_NAME_CHARS + 1;
constexpr size_t RECORD_HEADER = 2;
// The name and the parameter bytes: the body shared by the record and the raw bank.
constexpr size_t BODY_SIZE = NAME_FIELD + PATCH_PARAM_BYTES;
constexpr size_t RECORD_USED = RECORD_HEADER + BODY_SIZE;
constexpr size_t BANK_HEADER = 2;
constexpr size_t BANK_LENGTH_FIELD = 2;
// Compressed bytes a bank may hold in all; more is a damaged file.
constexpr size_t BANK_BUDGET = 205200;
// So the writer never meets a record it cannot store behind its length.
static_assert(lzss_encoded_max(PATCH_RECORD_SIZE) <= PATCH_RECORD_COMPRESSED_MAX);

// The value type of a typed section's type byte: parameter 0 of its module types.
const metapatch_type_t* section_module_type(const metapatch_section_t& section) {
    // The first module with parameters stands for the section, since `read_params` needs one id
    // table for all its type bytes. Without such a module the result is null and those type bytes
    // read as 0.
    for (unsigned m = 0; m < section.type_count; ++m)
        if (section.modules[m].param_count) return section.modules[m].params[0].type;
    return nullptr;
}

unsigned char param_to_stored(const metapatch_param_t& param, unsigned char value) {
    if (param.type && param.type->kind == METAPATCH_KIND_ORDINAL)
        return metapatch_type_to_stored(*param.type, value);
    return value;
}

// Stored byte to in-memory value: absent and unknown values take the default,
// range values are clamped, so a read patch holds only values its types allow.
unsigned char stored_to_param(const metapatch_param_t& param, unsigned char stored) {
    // Tested first because the byte indexes `uid2order` below; it also keeps the absent marker
    // from being clamped to `max` as if it were a value.
    if (stored >= METAPATCH_ABSENT) return param.default_value;
    const metapatch_type_t* type = param.type;
    if (!type) return stored;
    switch (type->kind) {
    case METAPATCH_KIND_ORDINAL: {
        if (!type->uid2order) return param.default_value;
        const unsigned char order = type->uid2order[stored];
        // Valid orders are 0..value_count - 1: with 9 values, a table entry of 9 or more selects
        // the default.
        return order < type->value_count ? order : param.default_value;
    }
    case METAPATCH_KIND_RANGE:
        if (stored < type->min) return type->min;
        if (stored > type->max) return type->max;
        return stored;
    default:
        return stored;
    }
}

void write_name(const char* name, unsigned char* out) {
    std::memset(out, 0, NAME_FIELD);
    // Stops at the first zero or after PATCH_NAME_CHARS characters. The cleared last byte keeps
    // the stored name terminated, and clearing the field gives equal names equal bytes.
    for (size_t i = 0; i < PATCH_NAME_CHARS && name[i]; ++i) out[i] = static_cast<unsigned char>(name[i]);
}

void read_name(const unsigned char* in, char* name) {
    std::memset(name, 0, NAME_FIELD);
    for (size_t i = 0; i < PATCH_NAME_CHARS && in[i]; ++i) name[i] = static_cast<char>(in[i]);
}

void write_params(const unsigned char* patch, unsigned char* out) {
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s) {
        const metapatch_section_t& section = metapatch_section[s];
        for (unsigned slot = 0; slot < section.slot_count; ++slot) {
            const size_t offset = metapatch_access_section_index[s] + size_t(slot) * section.stride;
            const metapatch_module_t* module =
                metapatch_module(patch, {static_cast<unsigned char>(s), static_cast<unsigned char>(slot)});
            // Bytes past the module's parameters, and slots without a module, are stored as absent
            // whatever memory holds there.
            for (unsigned k = 0; k < section.stride; ++k)
                out[offset + k] = module && k < module->param_count
                                      ? param_to_stored(module->params[k], patch[offset + k])
                                      : METAPATCH_ABSENT;
        }
    }
}

// Converts the stored parameter bytes already copied into `patch` in place.
void read_params(unsigned char* patch) {
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s) {
        const metapatch_section_t& section = metapatch_section[s];
        const metapatch_type_t* type_type = section.typed ? section_module_type(section) : nullptr;
        for (unsigned slot = 0; slot < section.slot_count; ++slot) {
            unsigned char* bytes = patch + metapatch_access_section_index[s] + size_t(slot) * section.stride;
            // The type byte must hold an order before `metapatch_module` looks at the patch. The
            // loop below then starts at 1, so that this byte is not converted a second time.
            if (section.typed) {
                // The default of every type parameter is "none" (0).
                const unsigned char stored = bytes[0];
                unsigned char order = 0;
                if (stored < METAPATCH_ABSENT && type_type && type_type->uid2order)
                    order = type_type->uid2order[stored];
                bytes[0] = order < section.type_count ? order : 0;
            }
            const metapatch_module_t* module =
                metapatch_module(patch, {static_cast<unsigned char>(s), static_cast<unsigned char>(slot)});
            const unsigned first = section.typed ? 1 : 0;
            for (unsigned k = first; k < section.stride; ++k)
                bytes[k] = module && k < module->param_count ? stored_to_param(module->params[k], bytes[k]) : 0;
        }
    }
}

void write_body(const patch_t& patch, unsigned char* out) {
    write_name(patch.name, out);
    write_params(patch.param, out + NAME_FIELD);
}

// Reads a whole patch from a 977-byte body.
patch_t read_body(const unsigned char* body) {
    patch_t patch;
    read_name(body, patch.name);
    std::memcpy(patch.param, body + NAME_FIELD, PATCH_PARAM_BYTES);
    patch.reserved = 0;
    read_params(patch.param);
    return patch;
}

bool record_header_ok(const unsigned char* record, size_t size) {
    // The null and size tests come before the byte reads. 979 bytes suffice because the body ends
    // there.
    return record && size >= RECORD_USED && record[0] == RECORD_MAGIC && record[1] <= metapatch.version;
}

unsigned long read_compressed_bank(patch_t* patches, const unsigned char* data, size_t size) {
    unsigned long count = 0;
    size_t pos = BANK_HEADER;
    size_t budget = BANK_BUDGET;
    unsigned char record[PATCH_RECORD_COMPRESSED_MAX];
    // `pos` never passes `size`: the caller ensures the two header bytes and each length is
    // checked against what remains, so the unsigned subtraction cannot wrap.
    while (count < PATCH_BANK_SIZE && size - pos >= BANK_LENGTH_FIELD) {
        // The length is little-endian: bytes 2C 01 give 300.
        const size_t n = size_t(data[pos]) | size_t(data[pos + 1]) << 8;
        pos += BANK_LENGTH_FIELD;
        if (n == 0 || n > budget || n > size - pos) break;
        size_t produced = 0;
        if (!lzss_decode(data + pos, n, record, sizeof record, produced)) break;
        // The buffer is larger than a record, so longer output is accepted and its tail ignored,
        // while a short one ends the bank.
        if (produced < PATCH_RECORD_SIZE || !record_header_ok(record, produced)) break;
        patches[count++] = read_body(record + RECORD_HEADER);
        // A record that uses up the budget is the last: it must not wrap round.
        budget = n + BANK_LENGTH_FIELD < budget ? budget - (n + BANK_LENGTH_FIELD) : 0;
        pos += n;
    }
    return count;
}

unsigned long read_raw_bank(patch_t* patches, const unsigned char* data, size_t size) {
    unsigned long count = 0;
    // Bodies follow each other without lengths, so a trailing piece under 977 bytes is dropped.
    for (size_t pos = BANK_HEADER; count < PATCH_BANK_SIZE && size - pos >= BODY_SIZE; pos += BODY_SIZE)
        patches[count++] = read_body(data + pos);
    return count;
}

} // namespace

size_t patch_write(const patch_t& patch, unsigned char* out) {
    out[0] = RECORD_MAGIC;
    out[1] = static_cast<unsigned char>(metapatch.version);
    write_body(patch, out + RECORD_HEADER);
    // Fills the 45 bytes after the body, so the record has a fixed size and no undefined content.
    std::memset(out + RECORD_USED, METAPATCH_ABSENT, PATCH_RECORD_SIZE - RECORD_USED);
    return PATCH_RECORD_SIZE;
}

bool patch_read(patch_t& patch, const unsigned char* record, size_t size) {
    if (!record_header_ok(record, size)) return false;
    patch = read_body(record + RECORD_HEADER);
    return true;
}

bool patch_read_metadata(const unsigned char* record, size_t size, patch_metadata_t& metadata) {
    if (!record_header_ok(record, size)) return false;
    read_name(record + RECORD_HEADER, metadata.name);
    // Read like the patch itself: absent or unknown colours are grey.
    const metapatch_param_t& color = metapatch_section_general_module[0].params[1];
    // The colour is parameter 1 of the general module, whose bytes open the parameter area.
    // Reading that byte directly avoids converting the whole patch.
    metadata.color = stored_to_param(color, record[RECORD_HEADER + NAME_FIELD + 1]);
    return true;
}

size_t patch_bank_write(const patch_t* patches, unsigned long count, unsigned char* out) {
    if (count > PATCH_BANK_SIZE) count = PATCH_BANK_SIZE;
    out[0] = BANK_MAGIC_COMPRESSED;
    out[1] = static_cast<unsigned char>(metapatch.version);
    size_t pos = BANK_HEADER;
    unsigned char record[PATCH_RECORD_SIZE];
    for (unsigned long i = 0; i < count; ++i) {
        patch_write(patches[i], record);
        // Encodes two bytes ahead, because the length in front is known only afterwards. At most
        // 1540, it fits 16 bits.
        const size_t n = lzss_encode(record, sizeof record, out + pos + BANK_LENGTH_FIELD,
                                     PATCH_RECORD_COMPRESSED_MAX);
        out[pos] = static_cast<unsigned char>(n);
        out[pos + 1] = static_cast<unsigned char>(n >> 8);
        pos += BANK_LENGTH_FIELD + n;
    }
    return pos;
}

unsigned long patch_bank_read(patch_t* patches, const unsigned char* data, size_t size) {
    if (!patches || !data || size < BANK_HEADER) return 0;
    // Setting bit 0x20 turns 42 into 62 and leaves 62 alone, so one comparison accepts both
    // magics; the exact byte then chooses the format.
    if ((data[0] | BANK_MAGIC_CASE_BIT) != BANK_MAGIC_COMPRESSED || data[1] > metapatch.version) return 0;
    return data[0] == BANK_MAGIC_COMPRESSED ? read_compressed_bank(patches, data, size)
                                            : read_raw_bank(patches, data, size);
}
