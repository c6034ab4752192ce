/*
 * Applies lists of edits to a patch's parameter bytes in place and records which modules each edit
 * touched. patch_transaction_process dispatches by kind: set and reset meet in set_param, while
 * move and swap rearrange whole slots and then share carry_references. Mappings and modulator
 * sources refer to slots by number and to destinations by list position, so an edit that shifts
 * slots or changes a module type also rewrites the bytes that point there. Changes are folded into
 * the caller's report, which is not cleared here, so it must be initialised before the first call.
 */
#include "patch/patch_transaction.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr unsigned char PARAM_INDEX_LIMIT = 32; // report bytes below it name a parameter
constexpr unsigned MAPPING_COUNT = 32;

// Points straight into the patch, so a write through the result edits the patch itself.
unsigned char* slot_bytes(unsigned char* patch, unsigned section, unsigned slot) {
    return metapatch_module_param(patch, {static_cast<unsigned char>(section), static_cast<unsigned char>(slot)});
}

unsigned char* mapping_bytes(unsigned char* patch, unsigned mapping) {
    return slot_bytes(patch, METAPATCH_SECTION_MAPPINGS, mapping);
}

void report_several(patch_update_t& update, unsigned section, unsigned slot) {
    // Not every slot need have a global index; one at or above METAPATCH_MODULE_COUNT has no byte
    // in the report, and writing it would run past the array.
    const unsigned char global = metapatch.global_index[section][slot];
    if (global < METAPATCH_MODULE_COUNT) update[global] = PATCH_UPDATE_SEVERAL;
}

void report_param(patch_update_t& update, unsigned section, unsigned slot, unsigned char param) {
    const unsigned char global = metapatch.global_index[section][slot];
    if (global < METAPATCH_MODULE_COUNT) patch_update_merge(update[global], param);
}

// Brings a value into the range its type allows, after a general cap at 127, which is the only
// limit when there is no type. An ordinal with 5 values turns 9 into 4, its last index; one with
// no values gives 0.
unsigned char clamp_to_type(const metapatch_type_t* type, unsigned char value) {
    if (value > 127) value = 127;
    if (!type) return value;
    switch (type->kind) {
    case METAPATCH_KIND_ORDINAL:
        if (type->value_count == 0) return 0;
        return value < type->value_count ? value : static_cast<unsigned char>(type->value_count - 1);
    case METAPATCH_KIND_RANGE:
        if (value < type->min) return type->min;
        if (value > type->max) return type->max;
        return value;
    default:
        return value;
    }
}

// Position of a destination entry in a module type's list, or no destination.
unsigned char destination_position(const metapatch_module_t* module, unsigned char entry) {
    if (module)
        for (unsigned p = 0; p < module->destination_count; ++p)
            if (module->destinations[p] == entry) return static_cast<unsigned char>(p);
    return METAPATCH_MAPPING_NO_DESTINATION;
}

// Where a mapping's destination position goes when the module under it changes
// from type `from` to type `to`.
unsigned char follow_destination(unsigned char pos, const metapatch_module_t& from, const metapatch_module_t* to) {
    // With no new type the count is 0, so each path below ends in no destination.
    const unsigned char to_count = to ? to->destination_count : 0;
    // A position outside the old list names no entry that could be followed. It stays as a bare
    // number if the new list is long enough: with an old list of 5 and a new one of 10, position 7
    // stays 7, but with a new list of 6 it becomes no destination.
    if (pos >= from.destination_count) return pos >= to_count ? METAPATCH_MAPPING_NO_DESTINATION : pos;

    const unsigned char entry = from.destinations[pos];
    // Additional destinations are matched by number, not by value type: the third one (k = 2)
    // survives only if the new type has at least three. Its position is looked up afresh, because
    // the same entry can stand elsewhere in the new list.
    if (entry >= METAPATCH_ADDITIONAL_DEST) {
        if (to && entry - METAPATCH_ADDITIONAL_DEST < to->additional_count && to_count)
            return destination_position(to, entry);
        return METAPATCH_MAPPING_NO_DESTINATION;
    }
    // A parameter destination survives only where the type change kept that
    // parameter (same index, same value type); the byte at the old position may
    // now be some other parameter, which the mapping must not start modulating.
    if (to && entry < from.param_count && entry < to->param_count &&
        from.params[entry].type == to->params[entry].type)
        return destination_position(to, entry);
    return METAPATCH_MAPPING_NO_DESTINATION;
}

// Runs after the new type byte is stored: `to` is read from the patch, while the former type can
// only come from the caller as `from`.
void change_module_type(unsigned char* patch, metapatch_module_coords_t coords, const metapatch_module_t& from,
                        patch_update_t& update) {
    const metapatch_section_t& section = metapatch_section[coords.section];
    unsigned char* bytes = metapatch_module_param(patch, coords);
    const metapatch_module_t* to = metapatch_slot_module(section, coords.slot, bytes);

    if (to) {
        // Bounded by the stride as well, so that defaults cannot spill into the next slot.
        const unsigned count = to->param_count < section.stride ? to->param_count : section.stride;
        // Starts at 1 because byte 0 is the type just set. A parameter keeps its value only if the
        // old type had the same value type at that index; the others take the new type's default.
        for (unsigned l = 1; l < count; ++l)
            if (l >= from.param_count || from.params[l].type != to->params[l].type)
                bytes[l] = to->params[l].default_value;
    }
    report_several(update, coords.section, coords.slot);

    const unsigned char list_value = metapatch.module_list_value[coords.section][coords.slot];
    for (unsigned m = 0; m < MAPPING_COUNT; ++m) {
        unsigned char* mapping = mapping_bytes(patch, m);
        if (mapping[METAPATCH_MAPPING_SOURCE] == METAPATCH_MAPPING_UNASSIGNED) continue;
        if (mapping[METAPATCH_MAPPING_DESTINATION_MODULE] != list_value) continue;
        // Reported even if the position number comes out the same, since that number may now stand
        // for a different entry.
        report_several(update, METAPATCH_SECTION_MAPPINGS, m);
        mapping[METAPATCH_MAPPING_DESTINATION_PARAM] =
            follow_destination(mapping[METAPATCH_MAPPING_DESTINATION_PARAM], from, to);
    }
}

// Keeps a mapping's destination position inside its destination module's list.
void recheck_mapping_destination(unsigned char* mapping, const unsigned char* patch) {
    unsigned char& module_value = mapping[METAPATCH_MAPPING_DESTINATION_MODULE];
    unsigned char& pos = mapping[METAPATCH_MAPPING_DESTINATION_PARAM];
    if (module_value < METAPATCH_MODULE_COUNT) {
        const metapatch_module_t* target = metapatch_module(patch, metapatch_module_list_value_to_coords[module_value]);
        if (target) {
            // "No destination" is a choice, not a position to pull into the list.
            if (pos == METAPATCH_MAPPING_NO_DESTINATION) return;
            // A position past the end is pulled back to the last entry: 9 in a list of 5 becomes
            // 4. An empty list gives 0.
            if (target->destination_count == 0)
                pos = 0;
            else if (pos >= target->destination_count)
                pos = static_cast<unsigned char>(target->destination_count - 1);
            return;
        }
    }
    // The module value is out of range or its slot has no type, so there is no list to check
    // against and both bytes go back to 0.
    module_value = 0;
    pos = 0;
}

void set_param(unsigned char* patch, metapatch_param_coords_t coords, unsigned char value, patch_update_t& update) {
    // Looked up before the write, because a change of the type byte needs the former type to
    // decide which parameters and destinations survive.
    const metapatch_module_t* module = metapatch_module(patch, coords.module());
    if (!module || coords.param >= module->param_count) return;
    unsigned char* bytes = metapatch_module_param(patch, coords.module());
    // Setting the stored value again is not a change: nothing is reported, and a repeated type
    // does not run the defaults and mapping updates.
    if (bytes[coords.param] == value) return;

    bytes[coords.param] = clamp_to_type(module->params[coords.param].type, value);

    const metapatch_section_t& section = metapatch_section[coords.section];
    // In a typed section parameter 0 selects the module type, so changing it affects the rest of
    // the slot and the mappings aimed at it.
    if (section.typed && coords.param == 0) {
        change_module_type(patch, coords.module(), *module, update);
    } else if (coords.section == METAPATCH_SECTION_MAPPINGS && coords.param <= METAPATCH_MAPPING_DESTINATION_PARAM) {
        report_several(update, coords.section, coords.slot);
        // The position is checked against the module currently selected, so a caller setting both
        // must set the module first. Setting position 8 while a module with 5 destinations is
        // still selected would store 4.
        if (coords.param != METAPATCH_MAPPING_SOURCE) recheck_mapping_destination(bytes, patch);
    } else {
        report_param(update, coords.section, coords.slot, coords.param);
    }
}

void reset_param(unsigned char* patch, metapatch_param_coords_t coords, patch_update_t& update) {
    const metapatch_param_t* param = metapatch_param(patch, coords);
    // Goes through set_param, so resetting a type byte or a mapping destination has the same side
    // effects as setting it.
    if (param) set_param(patch, coords, param->default_value, update);
}

// Rewrites every reference to the slots of a section after they were
// rearranged: `moved_to[p]` is the slot that the module from slot p now holds.
void carry_references(unsigned char* patch, unsigned section_id, const unsigned char* moved_to,
                      patch_update_t& update) {
    const metapatch_section_t& section = metapatch_section[section_id];
    const unsigned char* list_value = metapatch.module_list_value[section_id];

    for (unsigned m = 0; m < MAPPING_COUNT; ++m) {
        unsigned char& target = mapping_bytes(patch, m)[METAPATCH_MAPPING_DESTINATION_MODULE];
        for (unsigned p = 0; p < section.slot_count; ++p) {
            if (list_value[p] != target) continue;
            const unsigned char now = list_value[moved_to[p]];
            if (now != target) {
                target = now;
                report_several(update, METAPATCH_SECTION_MAPPINGS, m);
            }
            // Needed for correctness, not just speed: after a swap of slots 0 and 1, a target on
            // slot 0 becomes slot 1, and going on to p = 1 would match the new value and turn it
            // back.
            break;
        }
    }

    // Only slots of this section also serve as value sources; for other sections the mapping
    // destinations are all there is to rewrite.
    if (section_id != METAPATCH_SECTION_MOD) return;
    // Translates a source number. Those below the first modulator, or past the last slot, stay as
    // they are; first modulator + 2 becomes first modulator + 0 when moved_to[2] is 0.
    auto through = [&](unsigned char source) -> unsigned char {
        if (source < METAPATCH_VALUE_SOURCE_FIRST_MODULATOR) return source;
        const unsigned slot = source - METAPATCH_VALUE_SOURCE_FIRST_MODULATOR;
        if (slot >= section.slot_count) return source;
        return static_cast<unsigned char>(METAPATCH_VALUE_SOURCE_FIRST_MODULATOR + moved_to[slot]);
    };

    // Modulators can take other modulators as sources. The slots already hold their new contents,
    // so each type is read from where the module is now.
    for (unsigned i = 0; i < section.slot_count; ++i) {
        unsigned char* bytes = slot_bytes(patch, section_id, i);
        const metapatch_module_t* module = metapatch_slot_module(section, i, bytes);
        if (!module) continue;
        for (unsigned l = 1; l < module->param_count && l < section.stride; ++l) {
            const metapatch_type_t* type = module->params[l].type;
            if (!type || type->sub_kind != METAPATCH_SUB_VALUE_SOURCE) continue;
            const unsigned char now = through(bytes[l]);
            if (now == bytes[l]) continue;
            bytes[l] = now;
            report_param(update, section_id, i, static_cast<unsigned char>(l));
        }
    }
    for (unsigned m = 0; m < MAPPING_COUNT; ++m) {
        unsigned char* mapping = mapping_bytes(patch, m);
        // The main source and the sidechain can each name a modulator, so both are translated.
        for (unsigned char k : {METAPATCH_MAPPING_SOURCE, METAPATCH_MAPPING_SIDECHAIN}) {
            const unsigned char now = through(mapping[k]);
            if (now == mapping[k]) continue;
            mapping[k] = now;
            report_several(update, METAPATCH_SECTION_MAPPINGS, m);
        }
    }
}

// Gate for move and swap. Equal slots are refused, so such an edit leaves patch and report alone,
// and the stride limit guarantees that a slot fits the `saved` buffers.
bool slots_movable(const patch_transaction_t::slots_operands_t& op) {
    if (op.section >= METAPATCH_SECTION_COUNT || op.a == op.b) return false;
    const metapatch_section_t& section = metapatch_section[op.section];
    return section.movable && op.a < section.slot_count && op.b < section.slot_count &&
           section.stride <= METAPATCH_MAX_PARAMS;
}

// Starting point for both rearrangements: slots they do not touch must map to themselves, or
// references to them would be redirected.
void identity(unsigned char (&moved_to)[METAPATCH_MAX_SLOTS]) {
    for (unsigned p = 0; p < METAPATCH_MAX_SLOTS; ++p) moved_to[p] = static_cast<unsigned char>(p);
}

// Moving 1 to 3 saves slot 1, copies 2 to 1 and 3 to 2, then puts the saved bytes in 3, giving
// moved_to[1] = 3, moved_to[2] = 1 and moved_to[3] = 2. Moving 3 to 1 runs the same loop
// downwards.
void move_slot(unsigned char* patch, const patch_transaction_t::slots_operands_t& op, patch_update_t& update) {
    if (!slots_movable(op)) return;
    const unsigned stride = metapatch_section[op.section].stride;
    const int step = op.a < op.b ? 1 : -1;
    unsigned char saved[METAPATCH_MAX_PARAMS];
    std::memcpy(saved, slot_bytes(patch, op.section, op.a), stride);

    unsigned char moved_to[METAPATCH_MAX_SLOTS];
    identity(moved_to);
    for (int i = op.a; i != op.b; i += step) {
        // Walking from a towards b means each slot overwritten has already been copied, the first
        // into `saved`.
        std::memcpy(slot_bytes(patch, op.section, i), slot_bytes(patch, op.section, i + step), stride);
        report_several(update, op.section, i);
        moved_to[i + step] = static_cast<unsigned char>(i);
    }
    std::memcpy(slot_bytes(patch, op.section, op.b), saved, stride);
    report_several(update, op.section, op.b);
    moved_to[op.a] = op.b;

    // Must follow the copying, because carry_references reads module types from the rearranged
    // slots.
    carry_references(patch, op.section, moved_to, update);
}

void swap_slots(unsigned char* patch, const patch_transaction_t::slots_operands_t& op, patch_update_t& update) {
    if (!slots_movable(op)) return;
    const unsigned stride = metapatch_section[op.section].stride;
    unsigned char* a = slot_bytes(patch, op.section, op.a);
    unsigned char* b = slot_bytes(patch, op.section, op.b);
    unsigned char saved[METAPATCH_MAX_PARAMS];
    std::memcpy(saved, a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, saved, stride);
    report_several(update, op.section, op.a);
    report_several(update, op.section, op.b);

    unsigned char moved_to[METAPATCH_MAX_SLOTS];
    identity(moved_to);
    moved_to[op.a] = op.b;
    moved_to[op.b] = op.a;
    carry_references(patch, op.section, moved_to, update);
}

} // namespace

void patch_update_fill(patch_update_t& update, unsigned char value) {
    std::memset(update.module, value, sizeof update.module);
}

void patch_update_merge(unsigned char& into, unsigned char change) {
    // Tested first because 0x20 is not a parameter index and would otherwise fall through to
    // several.
    if (change == PATCH_UPDATE_UNCHANGED) return;
    // From unchanged, a 5 gives 5 and another 5 keeps it; a 7 then gives several, which no later
    // change can undo.
    if (change < PARAM_INDEX_LIMIT && (into == PATCH_UPDATE_UNCHANGED || into == change)) {
        into = change;
        return;
    }
    into = PATCH_UPDATE_SEVERAL;
}

void patch_update_merge(patch_update_t& into, const patch_update_t& change) {
    for (unsigned i = 0; i < METAPATCH_MODULE_COUNT; ++i) patch_update_merge(into[i], change[i]);
}

void patch_transaction_process(unsigned char* patch, const patch_transaction_t* transactions, unsigned long count,
                               patch_update_t& update) {
    if (!patch || !transactions) return;
    // Applied in order, each edit seeing the results of those before it. A replace without a
    // source or an unknown kind is skipped and the rest still run.
    for (unsigned long i = 0; i < count; ++i) {
        const patch_transaction_t& t = transactions[i];
        switch (t.kind) {
        case PATCH_TRANSACTION_REPLACE:
            if (!t.source) break;
            // memmove allows the source to overlap the patch being written.
            std::memmove(patch, t.source, PATCH_PARAM_BYTES);
            // The copy is not compared with the old bytes, so every module is reported, whatever
            // earlier edits had recorded.
            patch_update_fill(update, PATCH_UPDATE_SEVERAL);
            break;
        case PATCH_TRANSACTION_SET:
            set_param(patch, {t.param.module.section, t.param.module.slot, t.param.param, 0}, t.param.value, update);
            break;
        case PATCH_TRANSACTION_RESET:
            reset_param(patch, {t.param.module.section, t.param.module.slot, t.param.param, 0}, update);
            break;
        case PATCH_TRANSACTION_MOVE:
            move_slot(patch, t.slots, update);
            break;
        case PATCH_TRANSACTION_SWAP:
            swap_slots(patch, t.slots, update);
            break;
        default:
            break;
        }
    }
}
