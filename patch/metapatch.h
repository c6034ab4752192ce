// The constant layout tables that describe the patch format: sections, module
// types, parameters, value types and ordinal values, and the `metapatch` index
// object that numbers the 64 module slots. Everything here is immutable data.
#pragma once

#include <cstddef>
#include <cstdint>

struct metapatch_module_t;
struct metapatch_type_t;

// Section ids, in the order the sections lie in the parameter area.
enum metapatch_section_id : unsigned char {
    METAPATCH_SECTION_GENERAL = 0,
    METAPATCH_SECTION_OSC = 1,
    METAPATCH_SECTION_FX = 2,
    METAPATCH_SECTION_MOD = 3,
    METAPATCH_SECTION_MAPPINGS = 4,
};
constexpr unsigned METAPATCH_SECTION_COUNT = 5;
constexpr unsigned METAPATCH_MODULE_COUNT = 64;   // global module indexes 0..63
constexpr unsigned METAPATCH_MAX_SLOTS = 32;      // the largest section (mappings)
constexpr unsigned METAPATCH_MAX_PARAMS = 20;     // the largest stride
constexpr unsigned char METAPATCH_ABSENT = 0x80;  // stored byte meaning "take the default"
constexpr unsigned char METAPATCH_NO_GLOBAL_INDEX = 0xFF;

// The address of one module slot: section (low byte), slot index (high byte).
struct metapatch_module_coords_t {
    unsigned char section;
    unsigned char slot;
};

// The address of one parameter. Passed by value as one 32-bit word:
// section | slot << 8 | parameter << 16.
struct metapatch_param_coords_t {
    unsigned char section;
    unsigned char slot;
    unsigned char param;
    unsigned char pad;

    static constexpr metapatch_param_coords_t from_word(uint32_t w) {
        return {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
                static_cast<unsigned char>(w >> 16), 0};
    }
    constexpr uint32_t word() const {
        return uint32_t(section) | uint32_t(slot) << 8 | uint32_t(param) << 16;
    }
    constexpr metapatch_module_coords_t module() const { return {section, slot}; }
};
static_assert(sizeof(metapatch_module_coords_t) == 2);
static_assert(sizeof(metapatch_param_coords_t) == 4);

// Numeric formatter of a value type: writes the text of `value` into `buf` and
// returns what snprintf returns. `coords` and `patch` are read only where the
// text depends on another parameter of the same slot; `patch` may be null.
using metapatch_format_fn = int (*)(char* buf, size_t size, unsigned char value,
                                    metapatch_param_coords_t coords, const unsigned char* patch);
// Formatter of an ordinal value that needs more than its name (value sources
// that belong to a module slot are named after that module).
using metapatch_ordinal_format_fn = int (*)(char* buf, size_t size, unsigned char value,
                                            const unsigned char* patch);
// Computed processing cost of a module, given the slot's first byte.
using metapatch_cost_fn = float (*)(const unsigned char* slot, const metapatch_module_t* module);

// Value type kinds.
enum metapatch_type_kind : unsigned char {
    METAPATCH_KIND_PLAIN = 0,
    METAPATCH_KIND_RANGE = 1,   // clamped to [min, max]
    METAPATCH_KIND_ORDINAL = 2,
};

// Families of value types that the editor and the engine tell apart.
enum metapatch_type_sub_kind : unsigned char {
    METAPATCH_SUB_NONE = 0,
    METAPATCH_SUB_MODULE_TYPE = 1,
    METAPATCH_SUB_MODULE_LIST = 2,
    METAPATCH_SUB_PARAM_POSITION = 3,
    METAPATCH_SUB_COLOUR = 4,
    METAPATCH_SUB_FX_MIX = 5,
    METAPATCH_SUB_POLYPHONY = 6,
    METAPATCH_SUB_TRIGGER_SOURCE = 10,
    METAPATCH_SUB_VALUE_SOURCE = 11,
    METAPATCH_SUB_PITCH_SOURCE = 12,
    METAPATCH_SUB_GATE_SOURCE = 13,
    METAPATCH_SUB_MACRO = 20,
};

struct metapatch_type_ordinal_value_t {
    const char* id;
    const char* name;
    const char* short_name;
    const char* description;
    unsigned char group;          // index into the type's groups, 0xFF for none
    unsigned char order;          // the in-memory value
    unsigned char module_section; // for value sources owned by a module slot, else 0xFF
    unsigned char module_slot;
    unsigned char flags[2];
    unsigned char uid;            // the stored form
};

struct metapatch_type_group_t {
    const char* id;
    const char* name;
    const unsigned char* members; // order indexes
    unsigned char count;
};

struct metapatch_type_t {
    const char* id;
    metapatch_format_fn format;
    const metapatch_type_group_t* groups;
    unsigned char group_count;
    metapatch_ordinal_format_fn ordinal_format;
    unsigned char mappable;
    unsigned char bipolar;
    unsigned char min;
    unsigned char max;
    unsigned char sub_kind;
    unsigned char kind;
    const metapatch_type_ordinal_value_t* values;
    unsigned char value_count;
    const unsigned char* uid2order; // 128 entries, or null for non-ordinal types
    unsigned char centre;
};

struct metapatch_param_t {
    const char* id;
    const char* name;
    const char* short_name;
    const char* description;
    unsigned char flag;
    unsigned char display_position; // position in the module's display order
    unsigned char module_order;     // order index of the owning module type
    unsigned char index;            // the parameter index
    const metapatch_type_t* type;
    unsigned char default_value;    // in-memory form
};

// A label the module view draws beside a group of parameters.
struct metapatch_adornment_t {
    const char* text;
    unsigned char first;
    unsigned char last;
};

// A mapping destination that is not a parameter, e.g. the general module's "expression".
struct metapatch_additional_destination_t {
    const char* id;
    const char* name;
    const char* short_name;
    const metapatch_type_t* type;
};

constexpr unsigned char METAPATCH_DISPLAY_END = 32;      // ends a display order
constexpr unsigned char METAPATCH_ADDITIONAL_DEST = 32;  // destination entry 32 + k
constexpr unsigned char METAPATCH_UNTYPED_UID = 0xFF;
constexpr unsigned char METAPATCH_UNKNOWN_UID = 0xFF; // uid2order entry of a uid no value has

struct metapatch_module_t {
    const char* id;
    const char* name;
    const char* short_name;
    const char* description;
    const metapatch_adornment_t* adornments;
    unsigned char adornment_count;
    float cost;
    metapatch_cost_fn cost_function;
    const unsigned char* display_order; // ended by METAPATCH_DISPLAY_END
    unsigned char section;
    unsigned char order;
    unsigned char zero;
    unsigned char uid;
    const metapatch_param_t* params;
    unsigned char param_count;
    const unsigned char* destinations; // parameter index (< 32) or 32 + k
    unsigned char destination_count;
    const metapatch_additional_destination_t* additional;
    unsigned char additional_count;
};

struct metapatch_section_t {
    const char* id;
    const char* name;
    const metapatch_module_t* modules;
    unsigned char type_count;
    unsigned char slot_count;
    unsigned char stride;
    unsigned char typed;
    unsigned char movable;
};

extern const metapatch_section_t metapatch_section[METAPATCH_SECTION_COUNT];
extern const uint64_t metapatch_access_section_index[METAPATCH_SECTION_COUNT];

struct metapatch_presentation_page_t {
    const char* name;
    metapatch_module_coords_t slots[8];
};
extern const metapatch_presentation_page_t metapatch_presentation_section[8];

// (section, slot) of each of the 64 module-list values.
extern const metapatch_module_coords_t metapatch_module_list_value_to_coords[METAPATCH_MODULE_COUNT];

struct metapatch_index_t {
    uint64_t version;
    const metapatch_section_t* sections;
    metapatch_module_coords_t coords[METAPATCH_MODULE_COUNT];
    unsigned char global_index[METAPATCH_SECTION_COUNT][METAPATCH_MAX_SLOTS];
    const metapatch_presentation_page_t* presentation;
    unsigned char page[METAPATCH_SECTION_COUNT][METAPATCH_MAX_SLOTS];
    unsigned char position[METAPATCH_SECTION_COUNT][METAPATCH_MAX_SLOTS];
    const metapatch_type_t* module_list_type;
    const metapatch_module_coords_t* module_list_value_to_coords;
    unsigned char module_list_value[METAPATCH_SECTION_COUNT][METAPATCH_MAX_SLOTS];
};
extern const metapatch_index_t metapatch;

// Section module tables.
extern const metapatch_module_t metapatch_section_general_module[];
extern const metapatch_module_t metapatch_section_osc_module[];
extern const metapatch_module_t metapatch_section_fx_module[];
extern const metapatch_module_t metapatch_section_mod_module[];
extern const metapatch_module_t metapatch_section_mappings_module[];

// Ordinal conversions used by every stored form.
inline unsigned char metapatch_type_to_stored(const metapatch_type_t& type, unsigned char v) {
    return v < type.value_count ? type.values[v].uid : METAPATCH_ABSENT;
}
