// How every model reads its slot's parameter bytes. A byte below 0x80 is its
// own value; a byte with bit 7 set names one of the voice's mapping results.
#pragma once

#include <cstddef>

constexpr unsigned SYNTH_MAPPING_RESULTS = 32;
constexpr unsigned SYNTH_VALUE_SOURCES = 47;
constexpr unsigned SYNTH_TRIGGER_SOURCES = 26;
constexpr unsigned SYNTH_GATE_SOURCES = 11;
constexpr size_t SYNTH_CHUNK = 48; // samples per engine chunk (1 ms at 48 kHz)

// The value of a parameter byte, 0..127. Only the graph marks bytes as mapped
// and it never names a result past the array; a byte that does anyway reads 0
// rather than memory beside the results.
inline float dsp_param_value(unsigned char b, const float* mapping_results) {
    if (b < 0x80) return float(b);
    const unsigned index = b & 0x7Fu;
    if (index >= SYNTH_MAPPING_RESULTS || mapping_results == nullptr) return 0.0f;
    const float v = mapping_results[index];
    if (!(v > 0.0f)) return 0.0f; // also catches NaN
    return v > 127.0f ? 127.0f : v;
}

// v / 128, with 127 read as exactly 1.
inline float dsp_param_unit_of(float v) { return v >= 127.0f ? 1.0f : v * (1.0f / 128.0f); }
// v / 64 - 1, with 127 read as exactly 1.
inline float dsp_param_bipolar_of(float v) { return v >= 127.0f ? 1.0f : v * (1.0f / 64.0f) - 1.0f; }

inline float dsp_param_unit(unsigned char b, const float* mapping_results) {
    return dsp_param_unit_of(dsp_param_value(b, mapping_results));
}
inline float dsp_param_bipolar(unsigned char b, const float* mapping_results) {
    return dsp_param_bipolar_of(dsp_param_value(b, mapping_results));
}

// A value-source parameter; such bytes are never mapped.
inline float dsp_param_value_source(unsigned char index, const float* value_sources) {
    return index < SYNTH_VALUE_SOURCES ? value_sources[index] : 0.0f;
}
inline bool dsp_param_trigger(unsigned char index, const unsigned char* trigger_flags) {
    return index < SYNTH_TRIGGER_SOURCES && trigger_flags[index] != 0;
}
inline bool dsp_param_gate(unsigned char index, const unsigned char* gate_flags) {
    return index < SYNTH_GATE_SOURCES && gate_flags[index] != 0;
}
