// The 32 modulation mappings of a voice, evaluated at the start of every
// chunk. A modulated parameter byte is replaced in the graph's patch copy by
// 0x80 | result index, so that every reader finds the result through the one
// byte rule; destinations that are not bytes collect float sums. At the end of
// the chunk the bytes are put back.
#pragma once

#include <cstdint>

#include "synth/dsp_param.h"
#include "synth/patch_snapshot.h"

constexpr unsigned SYNTH_DSP_MAPPINGS = 32;
constexpr unsigned char SYNTH_DSP_MAPPING_NO_MODULE = 64; // module-list value "none"
constexpr unsigned char SYNTH_DSP_MAPPING_MODULE_GENERAL = 0;
constexpr unsigned char SYNTH_DSP_MAPPING_MODULE_MACROS = 5;
constexpr unsigned char SYNTH_DSP_MAPPING_MODULE_OSC1 = 8;

// The chunk's results, on the stack of the graph. `value` comes first so that
// it is the float array every model reads.
struct synth_dsp_mapping_results_t {
    float value[SYNTH_MAPPING_RESULTS];
    unsigned char* address[SYNTH_MAPPING_RESULTS]; // the modulated byte, null for float results
    unsigned char original[SYNTH_MAPPING_RESULTS]; // its unmodulated value
    unsigned char module[SYNTH_MAPPING_RESULTS];   // module-list value of a float result
    unsigned char index[SYNTH_MAPPING_RESULTS];    // its additional-destination index
    unsigned count;
    unsigned char macro_output_mapped[PATCH_SNAPSHOT_CONTROLLER_OUTPUTS];
};

// Per mapping, kept across chunks; indexed by evaluation order (entry 0
// belongs to mapping slot 31).
struct synth_dsp_mapping_smoother_t {
    float current;
    float unit;       // the smoothing unit value last used
    uint64_t remaining;
    float step;
    float target;
};
static_assert(sizeof(synth_dsp_mapping_smoother_t) == 6 * sizeof(float));

// Where one mapping slot's destination was found, kept across chunks so that
// the module tables are looked up only when the bytes the answer rests on
// change: the slot's destination module and position, and the type byte of
// the module it names (checked every chunk, so an edit counts at once).
constexpr uint16_t SYNTH_DSP_MAPPING_ROUTE_NONE = 0xFFFF;
struct synth_dsp_mapping_route_t {
    unsigned char resolved; // 0 in a zeroed record: nothing found yet
    unsigned char module_value;
    unsigned char position;
    unsigned char type_value;
    uint16_t type_offset;  // patch offset of the type byte read, or NONE
    uint16_t param_offset; // patch offset of the modulated byte, or NONE
    unsigned char reaches; // the destination exists in that module type
    unsigned char module;  // module-list value of an additional destination
    unsigned char index;   // its index
};

// Linear ramp towards the latest target over the steps a smoothing unit value
// gives; a new unit or target restarts it from where it stands. The mapping
// smoothers and the linear glide share it, so both take the times shown.
void synth_dsp_smoother_restart(synth_dsp_mapping_smoother_t& s, float target, float unit);
inline float synth_dsp_smoother_ramp(synth_dsp_mapping_smoother_t& s, float target, float unit) {
    if (unit != s.unit || target != s.target) synth_dsp_smoother_restart(s, target, unit);
    if (s.remaining > 1) {
        s.current += s.step;
        --s.remaining;
    } else {
        s.remaining = 0;
        s.current = s.target;
    }
    return s.current;
}

// Evaluates all mappings on `patch` (the graph's 960-byte copy), leaving
// `results` filled and the modulated bytes replaced. `mapping_outputs` is
// null or the 32-float record of each slot's output. `routes` holds one
// record per slot (zeroed at start).
void synth_dsp_mapping_evaluate(unsigned char* patch, const float* value_sources,
                                synth_dsp_mapping_smoother_t* smoothers, synth_dsp_mapping_route_t* routes,
                                synth_dsp_mapping_results_t& results, float* mapping_outputs);

// Puts the unmodulated bytes back and reports the modulated ones in the
// snapshot's offsets and values.
void synth_dsp_mapping_restore(unsigned char* patch, const synth_dsp_mapping_results_t& results,
                               patch_snapshot_t& snapshot);

// The float result aimed at a module's additional destination, or null when
// no mapping reaches it.
const float* synth_dsp_mapping_find(const synth_dsp_mapping_results_t& results, unsigned char module,
                                    unsigned char index);

// Shaping of one mapping, exposed for tests: the range step (|s| between the
// values of `min` and `max`, signed like s; a range whose ends meet gives
// their value whatever the source) and the curve.
float synth_dsp_mapping_range(float s, float min_value, float max_value);
float synth_dsp_mapping_curve(float r, float curve_unit);
