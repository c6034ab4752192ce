// Standard patches, patch metadata, comparisons and the queries the editor and
// the engine ask about mappings and effect routing.
#pragma once

#include "patch/patch.h"

struct patch_metadata_t {
    char name[PATCH_NAME_CHARS + 1];
    unsigned char color; // 0 grey .. 8 pink
};
static_assert(sizeof(patch_metadata_t) == 18);

void metapatch_init(unsigned char* patch);
void metapatch_init_sensible(unsigned char* patch);
patch_t patch_default();
patch_t patch_test();
patch_t patch_bypass();
patch_metadata_t patch_metadata_default();
patch_metadata_t patch_metadata(const patch_t& patch);
bool patch_is_empty(const patch_t& patch);
bool patch_equal(const patch_t& a, const patch_t& b);

bool metapatch_is_mapping_section_full(const unsigned char* patch);
unsigned char metapatch_first_unassigned_mapping_slot(const unsigned char* patch);

// Answer of the two mapping queries below when the question has no answer; a
// real count never reaches it.
constexpr unsigned METAPATCH_MAPPINGS_INVALID = 0xFFFFFFFFu;
// Room a caller provides for the answer: every mapping may use a source twice
// (as source and as sidechain).
constexpr unsigned METAPATCH_MAPPINGS_OUT_MAX = 64;

unsigned metapatch_mappings_using_source(const unsigned char* patch, unsigned char source,
                                         unsigned char (&out)[METAPATCH_MAPPINGS_OUT_MAX]);
unsigned metapatch_mappings_to_param(const unsigned char* patch, metapatch_param_coords_t coords,
                                     unsigned char (&out)[METAPATCH_MAPPINGS_OUT_MAX]);
// 0 both buses, 1 main, 2 aux; 3 when the slot has no type or no parameter 1.
unsigned metapatch_fx_universal_bus_type(const unsigned char* patch, unsigned long fx_slot);
