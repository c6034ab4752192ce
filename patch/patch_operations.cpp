/*
 * Adds a mapping to a patch by filling the first free slot through a transaction list. All checks
 * come before patch_transaction_process, so a false return leaves both the patch and update
 * untouched.
 */
#include "patch/patch_operations.h"

#include "patch/patch_defaults.h"

namespace {

constexpr unsigned MAPPING_COUNT = 32;

} // namespace

bool patch_operation_add_mapping(unsigned char* patch, unsigned char source, metapatch_param_coords_t destination,
                                 unsigned char amount, patch_update_t& update, patch_mapping_sidechain_t sidechain) {
    const unsigned char slot = metapatch_first_unassigned_mapping_slot(patch);
    if (slot >= MAPPING_COUNT) return false;
    // These bounds protect the module_list_value lookup, which happens before the null test on
    // module.
    if (destination.section >= METAPATCH_SECTION_COUNT || destination.slot >= METAPATCH_MAX_SLOTS) return false;
    const metapatch_module_t* module = metapatch_module(patch, destination.module());
    const unsigned char list_value = metapatch.module_list_value[destination.section][destination.slot];
    if (!module || !module->destination_count || list_value == METAPATCH_NO_GLOBAL_INDEX) return false;
    // The slot stores the position in the destination list, so a parameter missing from that list
    // cannot be mapped.
    unsigned position = 0;
    while (position < module->destination_count && module->destinations[position] != destination.param) ++position;
    if (position == module->destination_count) return false;

    const metapatch_module_t& mapping = metapatch_section[METAPATCH_SECTION_MAPPINGS].modules[0];
    unsigned char bytes[METAPATCH_MAX_PARAMS] = {};
    // Starting from defaults keeps values left by an earlier mapping in this slot from leaking
    // into the new one.
    for (unsigned k = 0; k < mapping.param_count; ++k) bytes[k] = mapping.params[k].default_value;
    bytes[METAPATCH_MAPPING_SOURCE] = source;
    bytes[METAPATCH_MAPPING_DESTINATION_MODULE] = list_value;
    bytes[METAPATCH_MAPPING_DESTINATION_PARAM] = static_cast<unsigned char>(position);
    bytes[METAPATCH_MAPPING_AMOUNT] = amount;
    // Without a sidechain source the given sidechain amount is ignored and both bytes stay at
    // their defaults.
    if (sidechain.source) {
        bytes[METAPATCH_MAPPING_SIDECHAIN] = sidechain.source;
        bytes[METAPATCH_MAPPING_SIDECHAIN_AMOUNT] = sidechain.amount;
    }
    // The source first: it is what makes the slot taken.
    patch_transaction_t transactions[METAPATCH_MAX_PARAMS];
    const metapatch_module_coords_t coords{METAPATCH_SECTION_MAPPINGS, slot};
    // Ascending k puts the source first, since its index is 0.
    for (unsigned k = 0; k < mapping.param_count; ++k)
        transactions[k] = patch_transaction_t::set(coords, static_cast<unsigned char>(k), bytes[k]);
    patch_transaction_process(patch, transactions, mapping.param_count, update);
    return true;
}
