// The patch record and the accessors that resolve coordinates against the
// slot's current module type.
#pragma once

#include "patch/metapatch.h"

constexpr unsigned PATCH_PARAM_BYTES = 960;
constexpr unsigned PATCH_NAME_CHARS = 16;

// Parameter indexes of a mapping slot.
enum metapatch_mapping_param : unsigned char {
    METAPATCH_MAPPING_SOURCE = 0,
    METAPATCH_MAPPING_DESTINATION_MODULE = 1,
    METAPATCH_MAPPING_DESTINATION_PARAM = 2,
    METAPATCH_MAPPING_AMOUNT = 3,
    METAPATCH_MAPPING_MIN = 4,
    METAPATCH_MAPPING_MAX = 5,
    METAPATCH_MAPPING_CURVE = 6,
    METAPATCH_MAPPING_SMOOTHING = 7,
    METAPATCH_MAPPING_SCALE = 8,
    METAPATCH_MAPPING_SIDECHAIN = 9,
    METAPATCH_MAPPING_SIDECHAIN_AMOUNT = 10,
};
// A mapping source byte of 0: the mapping is unassigned.
constexpr unsigned char METAPATCH_MAPPING_UNASSIGNED = 0;
// A `destination_param` of 127: the mapping has no destination.
constexpr unsigned char METAPATCH_MAPPING_NO_DESTINATION = 127;
// Value source of modulator slot 0 (`mod1`); modulator slot i is this + i.
constexpr unsigned char METAPATCH_VALUE_SOURCE_FIRST_MODULATOR = 12;

struct patch_t {
    unsigned char param[PATCH_PARAM_BYTES];
    unsigned char reserved;
    char name[PATCH_NAME_CHARS + 1];
};
static_assert(sizeof(patch_t) == 978);

// The current module type of a slot from its section and first byte: the type
// byte of a typed section, else the slot index (several types) or 0 (one type);
// null when that number is not below the section's type count. Every accessor
// goes through this one rule.
const metapatch_module_t* metapatch_slot_module(const metapatch_section_t& section, unsigned slot,
                                                const unsigned char* slot_bytes);

// Address of a parameter byte, or null when the slot has no current module
// type or the parameter index is not below the type's parameter count.
unsigned char* patch_param(unsigned char* patch, metapatch_param_coords_t coords);
inline const unsigned char* patch_param(const unsigned char* patch, metapatch_param_coords_t coords) {
    return patch_param(const_cast<unsigned char*>(patch), coords);
}

// The current module type descriptor of a slot, or null.
const metapatch_module_t* metapatch_module(const unsigned char* patch, metapatch_module_coords_t coords);
// The descriptor of a parameter of the slot's current type, or null.
const metapatch_param_t* metapatch_param(const unsigned char* patch, metapatch_param_coords_t coords);
// Address of the slot's first byte; no check.
unsigned char* metapatch_module_param(unsigned char* patch, metapatch_module_coords_t coords);
inline const unsigned char* metapatch_module_param(const unsigned char* patch, metapatch_module_coords_t coords) {
    return metapatch_module_param(const_cast<unsigned char*>(patch), coords);
}

// Accessor over one section of one patch.
struct metapatch_access_section_t {
    unsigned char* base;
    const metapatch_section_t* section;

    struct slot_t {
        unsigned char* bytes;
        const metapatch_module_t* module; // null when the slot has no type
    };

    metapatch_access_section_t(unsigned char* patch, unsigned char section_id);
    slot_t module(unsigned char slot) const;
};
