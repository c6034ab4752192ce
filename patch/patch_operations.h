// Whole-patch operations shared by the editor and the random patch generator.
#pragma once

#include "patch/patch.h"
#include "patch/patch_transaction.h"

// The second source of a mapping: its sidechain and the sidechain's amount.
struct patch_mapping_sidechain_t {
    unsigned char source = 0;
    unsigned char amount = 64;
};

// Assigns the first unassigned mapping slot: `source` onto `destination` (a
// parameter index, or 32 + k for the module's additional destination k) with
// `amount`, and the sidechain when its source is nonzero; every other byte
// takes the mapping defaults. The change goes through set transactions and is
// merged into `update`. False, with nothing changed, when every mapping is
// taken, the destination slot has no module type, or the entry is not one of
// its type's mapping destinations.
bool patch_operation_add_mapping(unsigned char* patch, unsigned char source, metapatch_param_coords_t destination,
                                 unsigned char amount, patch_update_t& update,
                                 patch_mapping_sidechain_t sidechain = {});
