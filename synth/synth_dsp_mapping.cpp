#include "synth/synth_dsp_mapping.h"

#include <cmath>
#include <cstring>

#include "patch/metapatch.h"
#include "patch/patch.h"
#include "synth/dsp_hot.h"
#include "synth/synth_dsp_patch.h"
#include "synth/tables/dsp_curve_tables.h"
#include "synth/tables/dsp_smoother_tables.h"

namespace {

constexpr float RANGE_DIVISOR = 127.0f; // min and max are a plain division, not the unit rule
constexpr float PARAM_TOP = 127.0f;
constexpr float NO_OUTPUTS[SYNTH_DSP_MAPPINGS] = {};

struct mapping_target_t {
    unsigned char* address; // a parameter byte, or null for an additional destination
    unsigned char module;
    unsigned char index;
};

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Resolves a mapping's destination against the current module type of the
// slot it names. Anything that does not fit that type reaches nothing. Run
// only when the route's bytes changed, so it stays out of the hot code.
__attribute__((noinline, cold)) void resolve_route(const unsigned char* patch, unsigned char module_value,
                                                   unsigned char position, synth_dsp_mapping_route_t& route) {
    route = {1, module_value, position, 0, SYNTH_DSP_MAPPING_ROUTE_NONE, SYNTH_DSP_MAPPING_ROUTE_NONE, 0,
             SYNTH_DSP_MAPPING_NO_MODULE, 0};
    if (module_value >= METAPATCH_MODULE_COUNT || position == METAPATCH_MAPPING_NO_DESTINATION) return;
    const metapatch_module_coords_t coords = metapatch_module_list_value_to_coords[module_value];
    if (coords.section >= METAPATCH_SECTION_COUNT || coords.slot >= metapatch_section[coords.section].slot_count)
        return;
    const size_t slot_offset = size_t(metapatch_module_param(patch, coords) - patch);
    if (metapatch_section[coords.section].typed) {
        route.type_offset = static_cast<uint16_t>(slot_offset);
        route.type_value = patch[slot_offset];
    }
    const metapatch_module_t* module = metapatch_module(patch, coords);
    if (module == nullptr || module->destinations == nullptr || position >= module->destination_count) return;
    const unsigned char entry = module->destinations[position];
    if (entry < METAPATCH_ADDITIONAL_DEST) {
        if (entry >= module->param_count) return;
        route.param_offset = static_cast<uint16_t>(slot_offset + entry);
        route.reaches = 1;
        return;
    }
    const unsigned char index = static_cast<unsigned char>(entry - METAPATCH_ADDITIONAL_DEST);
    if (index >= module->additional_count) return;
    route.module = module_value;
    route.index = index;
    route.reaches = 1;
}

bool mapping_target(unsigned char* patch, const unsigned char* bytes, synth_dsp_mapping_route_t& route,
                    mapping_target_t& target) {
    const unsigned char module_value = bytes[METAPATCH_MAPPING_DESTINATION_MODULE];
    const unsigned char position = bytes[METAPATCH_MAPPING_DESTINATION_PARAM];
    if (!route.resolved || route.module_value != module_value || route.position != position ||
        (route.type_offset != SYNTH_DSP_MAPPING_ROUTE_NONE && patch[route.type_offset] != route.type_value))
        resolve_route(patch, module_value, position, route);
    if (!route.reaches) return false;
    target = {route.param_offset != SYNTH_DSP_MAPPING_ROUTE_NONE ? patch + route.param_offset : nullptr,
              route.module, route.index};
    return true;
}

// The result a target shares with earlier mappings, or a new one.
unsigned find_result(synth_dsp_mapping_results_t& results, const mapping_target_t& target) {
    for (unsigned i = 0; i < results.count; ++i) {
        if (target.address != nullptr ? results.address[i] == target.address
                                      : results.address[i] == nullptr && results.module[i] == target.module &&
                                            results.index[i] == target.index)
            return i;
    }
    const unsigned i = results.count++;
    results.address[i] = target.address;
    results.module[i] = target.module;
    results.index[i] = target.index;
    if (target.address != nullptr) {
        const unsigned char byte = *target.address;
        results.original[i] = byte;
        results.value[i] = byte < 0x80 ? float(byte) : PARAM_TOP;
        *target.address = static_cast<unsigned char>(0x80u | i);
    } else {
        results.original[i] = 0;
        results.value[i] = 0.0f;
        if (target.module == SYNTH_DSP_MAPPING_MODULE_MACROS && target.index < PATCH_SNAPSHOT_CONTROLLER_OUTPUTS)
            results.macro_output_mapped[target.index] = 1;
    }
    return i;
}


} // namespace

// Whole steps of equal size, so that the last one lands on the target
// instead of leaving a jump for the chunk after the ramp.
void synth_dsp_smoother_restart(synth_dsp_mapping_smoother_t& s, float target, float unit) {
    s.unit = unit;
    s.target = target;
    const float position = unit * DSP_SMOOTHER_POSITION_MAX;
    const uint64_t n = dsp_smoother_steps_at(position);
    s.step = n > 0 ? (target - s.current) / float(n) : 0.0f;
    s.remaining = n;
}

DSP_HOT float synth_dsp_mapping_range(float s, float min_value, float max_value) {
    if (!(s == s)) s = 0.0f; // NaN reaches no destination
    const float lo = min_value / RANGE_DIVISOR;
    const float hi = max_value / RANGE_DIVISOR;
    const float a = lo < hi ? lo : hi;
    const float b = lo < hi ? hi : lo;
    // A range without width has nothing to spread the source over: it holds
    // its one value, rather than 0/0.
    if (!(b > a)) return a;
    float r = clamp((std::fabs(s) - a) / (b - a), 0.0f, 1.0f);
    if (max_value < min_value) r = 1.0f - r;
    return s < 0.0f ? -r : r;
}

DSP_HOT float synth_dsp_mapping_curve(float r, float curve_unit) {
    const float x = clamp(std::fabs(r), 0.0f, 1.0f);
    float y;
    if (curve_unit < 0.5f) {
        const float first = dsp_curve_read(dsp_curve_table_log, x);
        const float second = dsp_curve_read(dsp_curve_table_lin, x);
        y = first + (second - first) * (2.0f * curve_unit);
    } else {
        const float first = dsp_curve_read(dsp_curve_table_lin, x);
        const float second = dsp_curve_read(dsp_curve_table_exp, x);
        y = first + (second - first) * (2.0f * curve_unit - 1.0f);
    }
    return r < 0.0f ? -y : y;
}

DSP_HOT void synth_dsp_mapping_evaluate(unsigned char* patch, const float* value_sources,
                                synth_dsp_mapping_smoother_t* smoothers, synth_dsp_mapping_route_t* routes,
                                synth_dsp_mapping_results_t& results, float* mapping_outputs) {
    results.count = 0;
    for (unsigned k = 0; k < PATCH_SNAPSHOT_CONTROLLER_OUTPUTS; ++k) results.macro_output_mapped[k] = 0;
    // Cleared in one pass up front: most slots are empty and skip the body.
    // Copied from zeros: a plain clear becomes a string instruction whose
    // start-up costs more than the copy.
    if (mapping_outputs != nullptr) std::memcpy(mapping_outputs, NO_OUTPUTS, sizeof NO_OUTPUTS);

    // From the last slot down, so that a mapping can steer the mappings below it.
    for (unsigned order = 0; order < SYNTH_DSP_MAPPINGS; ++order) {
        const unsigned slot = SYNTH_DSP_MAPPINGS - 1 - order;
        const unsigned char* bytes = patch + SYNTH_DSP_MAPPING_OFFSET + slot * SYNTH_DSP_MAPPING_STRIDE;

        const unsigned char source = bytes[METAPATCH_MAPPING_SOURCE];
        if (source == METAPATCH_MAPPING_UNASSIGNED || source >= SYNTH_VALUE_SOURCES) continue;
        mapping_target_t target{};
        if (!mapping_target(patch, bytes, routes[slot], target)) continue;
        const unsigned result = find_result(results, target);

        const float* r = results.value;
        const float s = value_sources[source];
        const float ranged = synth_dsp_mapping_range(s, dsp_param_value(bytes[METAPATCH_MAPPING_MIN], r),
                                                     dsp_param_value(bytes[METAPATCH_MAPPING_MAX], r));
        const float shaped = synth_dsp_mapping_curve(ranged, dsp_param_unit(bytes[METAPATCH_MAPPING_CURVE], r));
        const float smoothed =
            synth_dsp_smoother_ramp(smoothers[order], shaped, dsp_param_unit(bytes[METAPATCH_MAPPING_SMOOTHING], r));

        float amount = dsp_param_bipolar(bytes[METAPATCH_MAPPING_AMOUNT], r);
        const unsigned char sidechain = bytes[METAPATCH_MAPPING_SIDECHAIN];
        if (sidechain != METAPATCH_MAPPING_UNASSIGNED && sidechain < SYNTH_VALUE_SOURCES)
            amount = clamp(amount + dsp_param_bipolar(bytes[METAPATCH_MAPPING_SIDECHAIN_AMOUNT], r) *
                                        value_sources[sidechain],
                           -1.0f, 1.0f);
        const float output = amount * smoothed * dsp_param_unit(bytes[METAPATCH_MAPPING_SCALE], r);
        if (mapping_outputs != nullptr) mapping_outputs[slot] = output;

        if (target.address != nullptr)
            results.value[result] = clamp(results.value[result] + output * PARAM_TOP, 0.0f, PARAM_TOP);
        else
            results.value[result] += output;
    }
}

DSP_HOT void synth_dsp_mapping_restore(unsigned char* patch, const synth_dsp_mapping_results_t& results,
                               patch_snapshot_t& snapshot) {
    const unsigned used = results.count < SYNTH_MAPPING_RESULTS ? results.count : SYNTH_MAPPING_RESULTS;
    // The whole record first, at its fixed size: a few vector stores, where
    // the unused rest alone (of varying length) became a string instruction.
    for (int16_t& offset : snapshot.offsets) offset = PATCH_SNAPSHOT_NO_OFFSET;
    for (unsigned char& value : snapshot.values) value = 0;
    for (unsigned i = 0; i < used; ++i) {
        if (results.address[i] != nullptr) {
            snapshot.offsets[i] = static_cast<int16_t>(results.address[i] - patch);
            snapshot.values[i] = static_cast<unsigned char>(clamp(results.value[i], 0.0f, PARAM_TOP));
            *results.address[i] = results.original[i];
        }
    }
}

DSP_HOT const float* synth_dsp_mapping_find(const synth_dsp_mapping_results_t& results, unsigned char module,
                                    unsigned char index) {
    for (unsigned i = 0; i < results.count; ++i)
        if (results.address[i] == nullptr && results.module[i] == module && results.index[i] == index)
            return &results.value[i];
    return nullptr;
}
