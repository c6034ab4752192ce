/*
 * Builds the standard patches and answers questions about a patch by reading its parameter bytes.
 * The builders work in layers: clear the record, write each slot's table defaults, then overwrite
 * single bytes, so a later layer wins. The mapping queries scan the mapping slots, where a zero
 * source byte marks a free one. Destinations are stored as a module list value plus a position in
 * that module's destination list, and the queries translate parameter coordinates into that form
 * before comparing.
 */
#include "patch/patch_defaults.h"

#include <cstring>
#include <initializer_list>

#include "patch/types/metapatch_types.h"

namespace {

constexpr char EMPTY_NAME[] = "(empty)";
constexpr char TEST_NAME[] = "(test)";
constexpr unsigned MAPPING_COUNT = 32;

// Slots and values the standard patches and the emptiness test name.
constexpr unsigned char GENERAL_SLOT_GENERAL = 0;
constexpr unsigned char GENERAL_SLOT_MACROS = 6;
constexpr unsigned char GENERAL_PARAM_VOLUME = 0;
constexpr unsigned char GENERAL_PARAM_COLOR = 1;
constexpr unsigned char OSC_TYPE_NONE = 0;
constexpr unsigned char OSC_TYPE_SINE = 34;
constexpr unsigned char FX_TYPE_NONE = 0;
constexpr unsigned char MOD_TYPE_NONE = 0;
constexpr unsigned char MOD_TYPE_LFO_SIMPLE = 1;
constexpr unsigned char SOURCE_EXPRESSION = 1;
constexpr unsigned char SOURCE_CTRL1 = 2;
constexpr unsigned char SOURCE_CTRL2 = 3;

unsigned char* slot_bytes(unsigned char* patch, unsigned section, unsigned slot) {
    return metapatch_module_param(patch, {static_cast<unsigned char>(section), static_cast<unsigned char>(slot)});
}
const unsigned char* slot_bytes(const unsigned char* patch, unsigned section, unsigned slot) {
    return slot_bytes(const_cast<unsigned char*>(patch), section, slot);
}

unsigned char mapping_byte(const unsigned char* patch, unsigned mapping, unsigned char param) {
    return slot_bytes(patch, METAPATCH_SECTION_MAPPINGS, mapping)[param];
}

struct mapping_preset_t {
    unsigned char source;
    unsigned char destination_module;
    unsigned char destination_param;
    unsigned char amount;
    unsigned char sidechain;
    unsigned char sidechain_amount;
};

// A playable sine with expression on the patch level, ctrl1 on the matrix
// morph and ctrl2 (scaled by the LFO) on the fine tune.
void apply_preset(unsigned char* patch) {
    // Byte 0 selects the type but does not bring that type's defaults along, so the parameters
    // after it are set by hand.
    unsigned char* osc = slot_bytes(patch, METAPATCH_SECTION_OSC, 0);
    osc[0] = OSC_TYPE_SINE;
    osc[1] = 1;  // pitch_source
    osc[2] = 64; // semitone
    osc[3] = 64; // fine

    unsigned char* mod = slot_bytes(patch, METAPATCH_SECTION_MOD, 0);
    mod[0] = MOD_TYPE_LFO_SIMPLE;
    mod[1] = 64; // rate

    const unsigned char general = metapatch.module_list_value[METAPATCH_SECTION_GENERAL][GENERAL_SLOT_GENERAL];
    const unsigned char macros = metapatch.module_list_value[METAPATCH_SECTION_GENERAL][GENERAL_SLOT_MACROS];
    // The third number is a position in the destination module's list, not a parameter index. The
    // sidechain in the last row is the value source of modulator slot 0, so it depends on the LFO
    // placed there above.
    const mapping_preset_t mappings[] = {
        {SOURCE_EXPRESSION, general, 0, 127, 0, 64}, // the additional destination "expression"
        {SOURCE_CTRL1, macros, 0, 127, 0, 64},       // morph
        {SOURCE_CTRL2, general, 3, 64, METAPATCH_VALUE_SOURCE_FIRST_MODULATOR, 70}, // fine
    };
    for (unsigned m = 0; m < sizeof mappings / sizeof mappings[0]; ++m) {
        // Only six bytes of the slot are written; minimum, maximum, curve, smoothing and scale
        // keep what metapatch_init stored, so that must run first.
        unsigned char* bytes = slot_bytes(patch, METAPATCH_SECTION_MAPPINGS, m);
        bytes[METAPATCH_MAPPING_SOURCE] = mappings[m].source;
        bytes[METAPATCH_MAPPING_DESTINATION_MODULE] = mappings[m].destination_module;
        bytes[METAPATCH_MAPPING_DESTINATION_PARAM] = mappings[m].destination_param;
        bytes[METAPATCH_MAPPING_AMOUNT] = mappings[m].amount;
        bytes[METAPATCH_MAPPING_SIDECHAIN] = mappings[m].sidechain;
        bytes[METAPATCH_MAPPING_SIDECHAIN_AMOUNT] = mappings[m].sidechain_amount;
    }
}

void set_name(patch_t& patch, const char* name) {
    // Clears all 17 bytes while the copy below writes at most 16, so the name ends in NUL even at
    // full length.
    std::memset(patch.name, 0, sizeof patch.name);
    std::strncpy(patch.name, name, PATCH_NAME_CHARS);
}

patch_t cleared_patch() {
    patch_t patch;
    // Also zeroes bytes that no parameter covers. patch_equal compares the whole parameter area,
    // so leftovers there would make two otherwise identical patches differ.
    std::memset(&patch, 0, sizeof patch);
    return patch;
}

} // namespace

void metapatch_init(unsigned char* patch) {
    for (unsigned s = 0; s < METAPATCH_SECTION_COUNT; ++s) {
        const metapatch_section_t& section = metapatch_section[s];
        for (unsigned slot = 0; slot < section.slot_count; ++slot) {
            unsigned char* bytes = slot_bytes(patch, s, slot);
            // The type byte already in the buffer is used here to reach the descriptor of
            // parameter 0; the builders in this file pass zeroed bytes.
            const metapatch_module_t* module = metapatch_slot_module(section, slot, bytes);
            if (!module) continue;
            if (section.typed && module->param_count) {
                bytes[0] = module->params[0].default_value;
                // Resolved again because the remaining defaults must come from the type just
                // written, not from the one the slot held before.
                module = metapatch_slot_module(section, slot, bytes);
                if (!module) continue;
            }
            // Capped at the stride so that a type with more parameters than the slot has bytes
            // cannot spill into the next slot.
            const unsigned count = module->param_count < section.stride ? module->param_count : section.stride;
            for (unsigned k = 0; k < count; ++k) bytes[k] = module->params[k].default_value;
        }
    }
}

void metapatch_init_sensible(unsigned char* patch) {
    metapatch_init(patch);
    apply_preset(patch);
}

patch_t patch_default() {
    patch_t patch = cleared_patch();
    set_name(patch, EMPTY_NAME);
    metapatch_init_sensible(patch.param);
    return patch;
}

patch_t patch_test() {
    patch_t patch = patch_default();
    set_name(patch, TEST_NAME);
    return patch;
}

patch_t patch_bypass() {
    patch_t patch = cleared_patch();
    metapatch_init(patch.param);
    // Has to follow metapatch_init, which would put the default volume back.
    slot_bytes(patch.param, METAPATCH_SECTION_GENERAL, GENERAL_SLOT_GENERAL)[GENERAL_PARAM_VOLUME] = 0;
    return patch;
}

patch_metadata_t patch_metadata_default() {
    patch_metadata_t metadata{};
    std::strncpy(metadata.name, EMPTY_NAME, PATCH_NAME_CHARS);
    metadata.color = 0;
    return metadata;
}

patch_metadata_t patch_metadata(const patch_t& patch) {
    patch_metadata_t metadata{};
    std::memcpy(metadata.name, patch.name, PATCH_NAME_CHARS); // the last byte stays NUL
    metadata.color = slot_bytes(patch.param, METAPATCH_SECTION_GENERAL, GENERAL_SLOT_GENERAL)[GENERAL_PARAM_COLOR];
    return metadata;
}

// Samples a few telling bytes instead of comparing with patch_default, so a change to a byte not
// read here, such as the oscillator's fine tune, does not alter the answer. The name comparison
// spans the terminator, so a longer name that merely starts with "(empty)" does not match.
bool patch_is_empty(const patch_t& patch) {
    const unsigned char* p = patch.param;
    const unsigned char mod0 = slot_bytes(p, METAPATCH_SECTION_MOD, 0)[0];
    const unsigned char source1 = mapping_byte(p, 1, METAPATCH_MAPPING_SOURCE);
    return std::strncmp(patch.name, EMPTY_NAME, sizeof patch.name) == 0 &&
           slot_bytes(p, METAPATCH_SECTION_GENERAL, GENERAL_SLOT_GENERAL)[GENERAL_PARAM_COLOR] == 0 &&
           slot_bytes(p, METAPATCH_SECTION_OSC, 0)[0] == OSC_TYPE_SINE &&
           slot_bytes(p, METAPATCH_SECTION_OSC, 1)[0] == OSC_TYPE_NONE &&
           slot_bytes(p, METAPATCH_SECTION_FX, 0)[0] == FX_TYPE_NONE &&
           (mod0 == MOD_TYPE_NONE || mod0 == MOD_TYPE_LFO_SIMPLE) &&
           slot_bytes(p, METAPATCH_SECTION_MOD, 1)[0] == MOD_TYPE_NONE &&
           (source1 == METAPATCH_MAPPING_UNASSIGNED || source1 == SOURCE_CTRL1 || source1 == SOURCE_CTRL2) &&
           mapping_byte(p, 3, METAPATCH_MAPPING_SOURCE) == METAPATCH_MAPPING_UNASSIGNED;
}

// Name bytes after the first NUL and the reserved byte do not count, but every byte of the
// parameter area does, even one the current module type does not use.
bool patch_equal(const patch_t& a, const patch_t& b) {
    return std::strncmp(a.name, b.name, PATCH_NAME_CHARS) == 0 &&
           std::memcmp(a.param, b.param, PATCH_PARAM_BYTES) == 0;
}

bool metapatch_is_mapping_section_full(const unsigned char* patch) {
    return metapatch_first_unassigned_mapping_slot(patch) == MAPPING_COUNT;
}

// Finds the lowest free slot, so gaps are refilled: with 0, 1 and 3 taken the result is 2. With
// none free it returns 32, which is no valid slot; callers must test for it before indexing.
unsigned char metapatch_first_unassigned_mapping_slot(const unsigned char* patch) {
    unsigned m = 0;
    while (m < MAPPING_COUNT && mapping_byte(patch, m, METAPATCH_MAPPING_SOURCE) != METAPATCH_MAPPING_UNASSIGNED) ++m;
    return static_cast<unsigned char>(m);
}

unsigned metapatch_mappings_using_source(const unsigned char* patch, unsigned char source,
                                         unsigned char (&out)[METAPATCH_MAPPINGS_OUT_MAX]) {
    // Source 0 is refused because it would match every free slot and every mapping without a
    // sidechain.
    if (source == METAPATCH_MAPPING_UNASSIGNED || source >= metapatch_type_value_source.value_count)
        return METAPATCH_MAPPINGS_INVALID;
    unsigned count = 0;
    // Source matches come first, then sidechain matches. If mapping 5 uses the source both ways
    // and mapping 2 only as sidechain, out holds 5, 2, 5 and the count is 3. Two passes over 32
    // mappings give at most 64 entries, exactly the room in out.
    for (unsigned char param : {METAPATCH_MAPPING_SOURCE, METAPATCH_MAPPING_SIDECHAIN})
        for (unsigned m = 0; m < MAPPING_COUNT; ++m)
            if (mapping_byte(patch, m, param) == source) out[count++] = static_cast<unsigned char>(m);
    return count;
}

unsigned metapatch_mappings_to_param(const unsigned char* patch, metapatch_param_coords_t coords,
                                     unsigned char (&out)[METAPATCH_MAPPINGS_OUT_MAX]) {
    const metapatch_module_t* module = metapatch_module(patch, coords.module());
    if (!module || coords.param >= module->param_count) return METAPATCH_MAPPINGS_INVALID;
    const metapatch_type_t* type = module->params[coords.param].type;
    if (!type || !type->mappable) return METAPATCH_MAPPINGS_INVALID;
    // Mappings store this position: with destinations {4, 7, 9}, parameter 7 is looked for as 1.
    unsigned position = 0;
    while (position < module->destination_count && module->destinations[position] != coords.param) ++position;
    if (position == module->destination_count) return METAPATCH_MAPPINGS_INVALID;

    const unsigned char list_value = metapatch.module_list_value[coords.section][coords.slot];
    unsigned count = 0;
    // The source test is needed because a zeroed free slot would otherwise count as a mapping to
    // list value 0, position 0.
    for (unsigned m = 0; m < MAPPING_COUNT; ++m)
        if (mapping_byte(patch, m, METAPATCH_MAPPING_SOURCE) != METAPATCH_MAPPING_UNASSIGNED &&
            mapping_byte(patch, m, METAPATCH_MAPPING_DESTINATION_MODULE) == list_value &&
            mapping_byte(patch, m, METAPATCH_MAPPING_DESTINATION_PARAM) == position)
            out[count++] = static_cast<unsigned char>(m);
    return count;
}

unsigned metapatch_fx_universal_bus_type(const unsigned char* patch, unsigned long fx_slot) {
    constexpr unsigned NO_BUS = 3;
    // Tested at full width before the narrowing cast below, which would turn 256 into slot 0.
    if (fx_slot >= metapatch_section[METAPATCH_SECTION_FX].slot_count) return NO_BUS;
    const metapatch_module_coords_t coords{METAPATCH_SECTION_FX, static_cast<unsigned char>(fx_slot)};
    const metapatch_module_t* module = metapatch_module(patch, coords);
    if (!module || module->param_count < 2) return NO_BUS;
    const unsigned char value = metapatch_module_param(patch, coords)[1];
    const metapatch_type_t* type = module->params[1].type;
    // A plain bus parameter has no value for both buses, so it is shifted by one to fit the shared
    // scale: 0 becomes 1 and 1 becomes 2. The type that includes both already uses that scale.
    if (type == &metapatch_type_bus) return value + 1u;
    if (type == &metapatch_type_bus_with_both) return value;
    return 0;
}
