// The module types each section's factory builds, and slot bytes for them at
// their defaults or at the ends of every parameter's range, read from the
// catalogue. The sweeps, the budget benchmark and the gallery share these, so
// a new model is picked up everywhere as soon as its factory row exists.
#pragma once

#include <cstring>
#include <vector>

#include "patch/metapatch.h"
#include "patch/types/metapatch_types.h"

enum class model_setting { defaults, lowest, highest };

inline const metapatch_module_t& model_module(unsigned section, unsigned type) {
    return metapatch_section[section].modules[type];
}

// The largest byte a parameter's value type keeps.
inline unsigned char model_param_max(const metapatch_param_t& param) {
    const metapatch_type_t& t = *param.type;
    if (t.kind == METAPATCH_KIND_ORDINAL) return t.value_count > 0 ? static_cast<unsigned char>(t.value_count - 1) : 0;
    if (t.kind == METAPATCH_KIND_RANGE) return t.max;
    return 127;
}
inline unsigned char model_param_min(const metapatch_param_t& param) {
    return param.type->kind == METAPATCH_KIND_RANGE ? param.type->min : 0;
}
// Any byte brought into the parameter's range.
inline unsigned char model_param_clamp(const metapatch_param_t& param, unsigned value) {
    const unsigned lo = model_param_min(param), hi = model_param_max(param);
    return static_cast<unsigned char>(value < lo ? lo : value > hi ? hi : value);
}

// Fills `bytes` (the section's stride) for `type`: byte 0 is the type, every
// other parameter its default or the end of its range.
inline void model_fill_slot(unsigned section, unsigned type, model_setting setting, unsigned char* bytes) {
    const metapatch_module_t& m = model_module(section, type);
    std::memset(bytes, 0, metapatch_section[section].stride);
    for (unsigned k = 0; k < m.param_count; ++k) {
        const metapatch_param_t& param = m.params[k];
        unsigned char v = param.default_value;
        if (param.index != 0) {
            if (setting == model_setting::lowest) v = model_param_min(param);
            if (setting == model_setting::highest) v = model_param_max(param);
        }
        bytes[param.index] = v;
    }
    bytes[0] = static_cast<unsigned char>(type);
}

// The module's estimated cost for the slot bytes given.
inline float model_cost(unsigned section, unsigned type, const unsigned char* bytes) {
    const metapatch_module_t& m = model_module(section, type);
    return m.cost_function ? m.cost_function(bytes, &m) : m.cost;
}

// The parameter a gallery sweep moves: the first one that belongs to the
// model itself, past the slot's shared bytes (type, pitch, bus, send, mix).
inline const metapatch_param_t* model_main_param(unsigned section, unsigned type) {
    static const char* const shared[] = {"type", "pitch_source", "semitone", "fine", "bus", "send", "dry_wet"};
    const metapatch_module_t& m = model_module(section, type);
    for (unsigned k = 0; k < m.param_count; ++k) {
        bool is_shared = false;
        for (const char* id : shared) is_shared = is_shared || std::strcmp(m.params[k].id, id) == 0;
        if (!is_shared) return &m.params[k];
    }
    return nullptr;
}
