// The patch layout written out by hand, so that tests check the tables and the
// accessors against numbers that do not come from them.
#pragma once

#include <cstring>

#include "patch/patch.h"

namespace patch_offsets {

constexpr unsigned section_offset[METAPATCH_SECTION_COUNT] = {0, 128, 188, 288, 608};
constexpr unsigned section_stride[METAPATCH_SECTION_COUNT] = {16, 20, 20, 20, 11};
constexpr unsigned section_slots[METAPATCH_SECTION_COUNT] = {8, 3, 5, 16, 32};
constexpr unsigned section_first_global[METAPATCH_SECTION_COUNT] = {0, 8, 11, 16, 32};

constexpr unsigned offset(unsigned section, unsigned slot, unsigned param = 0) {
    return section_offset[section] + slot * section_stride[section] + param;
}
constexpr unsigned global(unsigned section, unsigned slot) { return section_first_global[section] + slot; }
constexpr unsigned char mapping(unsigned slot) { return static_cast<unsigned char>(global(METAPATCH_SECTION_MAPPINGS, slot)); }

// Module-list values: global order, except the last three general slots.
constexpr unsigned char GENERAL_ARP_SLOT = 5, GENERAL_MACROS_SLOT = 6, GENERAL_MACROS2_SLOT = 7;
constexpr unsigned char LIST_ARP = 7, LIST_MACROS = 5, LIST_MACROS2 = 6;
constexpr unsigned char list_value(unsigned section, unsigned slot) {
    if (section == METAPATCH_SECTION_GENERAL) {
        if (slot == GENERAL_ARP_SLOT) return LIST_ARP;
        if (slot == GENERAL_MACROS_SLOT) return LIST_MACROS;
        if (slot == GENERAL_MACROS2_SLOT) return LIST_MACROS2;
    }
    return static_cast<unsigned char>(global(section, slot));
}

// Value sources named in the tests.
constexpr unsigned char SOURCE_EXPRESSION = 1, SOURCE_CTRL1 = 2, SOURCE_CTRL2 = 3, SOURCE_CTRL3 = 4;
constexpr unsigned char mod_source(unsigned slot) { return static_cast<unsigned char>(12 + slot); }

constexpr metapatch_param_coords_t coords(unsigned section, unsigned slot, unsigned param) {
    return {static_cast<unsigned char>(section), static_cast<unsigned char>(slot), static_cast<unsigned char>(param), 0};
}

inline unsigned char& byte(patch_t& patch, unsigned section, unsigned slot, unsigned param) {
    return patch.param[offset(section, slot, param)];
}
inline unsigned char byte(const patch_t& patch, unsigned section, unsigned slot, unsigned param) {
    return patch.param[offset(section, slot, param)];
}

// Writes the mapping's source, destination and amount the way an editor would.
inline void put_mapping(patch_t& patch, unsigned slot, unsigned char source, unsigned char destination_module,
                        unsigned char destination_param, unsigned char amount = 127) {
    unsigned char* m = patch.param + offset(METAPATCH_SECTION_MAPPINGS, slot);
    m[METAPATCH_MAPPING_SOURCE] = source;
    m[METAPATCH_MAPPING_DESTINATION_MODULE] = destination_module;
    m[METAPATCH_MAPPING_DESTINATION_PARAM] = destination_param;
    m[METAPATCH_MAPPING_AMOUNT] = amount;
}

} // namespace patch_offsets
