/*
 * Resolves section, slot and parameter coordinates to byte addresses and type descriptors. The
 * tables give each section's start and stride, while a typed slot's own first byte picks its type,
 * so a descriptor must be looked up again once that byte changes. Both patch_param and the section
 * accessor end in metapatch_slot_module.
 */
#include "patch/patch.h"

namespace {

bool slot_in_range(unsigned section, unsigned slot) {
    return section < METAPATCH_SECTION_COUNT && slot < metapatch_section[section].slot_count;
}

} // namespace

const metapatch_module_t* metapatch_slot_module(const metapatch_section_t& section, unsigned slot,
                                                const unsigned char* slot_bytes) {
    if (!section.modules || slot >= section.slot_count) return nullptr;
    // With 7 types in an untyped section, slot 6 is type 6; with one type, slot 6 is type 0.
    unsigned type;
    if (section.typed)
        type = slot_bytes[0];
    else
        type = section.type_count >= 2 ? slot : 0;
    return type < section.type_count ? &section.modules[type] : nullptr;
}

unsigned char* metapatch_module_param(unsigned char* patch, metapatch_module_coords_t coords) {
    const metapatch_section_t& section = metapatch_section[coords.section];
    return patch + metapatch_access_section_index[coords.section] + size_t(coords.slot) * section.stride;
}

const metapatch_module_t* metapatch_module(const unsigned char* patch, metapatch_module_coords_t coords) {
    // Must come before metapatch_module_param, which indexes the section tables unchecked.
    if (!slot_in_range(coords.section, coords.slot)) return nullptr;
    return metapatch_slot_module(metapatch_section[coords.section], coords.slot,
                                 metapatch_module_param(patch, coords));
}

const metapatch_param_t* metapatch_param(const unsigned char* patch, metapatch_param_coords_t coords) {
    const metapatch_module_t* module = metapatch_module(patch, coords.module());
    // The limit belongs to the current type, so the same coordinates can resolve for one type and
    // give null for another.
    if (!module || coords.param >= module->param_count) return nullptr;
    return &module->params[coords.param];
}

unsigned char* patch_param(unsigned char* patch, metapatch_param_coords_t coords) {
    if (!metapatch_param(patch, coords)) return nullptr;
    return metapatch_module_param(patch, coords.module()) + coords.param;
}

metapatch_access_section_t::metapatch_access_section_t(unsigned char* patch, unsigned char section_id)
    : base(nullptr), section(nullptr) {
    // Leaves section null, which module() tests before it touches base.
    if (section_id >= METAPATCH_SECTION_COUNT) return;
    base = patch + metapatch_access_section_index[section_id];
    section = &metapatch_section[section_id];
}

metapatch_access_section_t::slot_t metapatch_access_section_t::module(unsigned char slot) const {
    if (!section || slot >= section->slot_count) return {nullptr, nullptr};
    unsigned char* bytes = base + size_t(slot) * section->stride;
    return {bytes, metapatch_slot_module(*section, slot, bytes)};
}
