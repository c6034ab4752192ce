// One effect slot with everything the graph would hand its effect: the aligned
// block and arena, the chunk record and the voice data it points to.
#pragma once

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "synth/fx/synth_dsp_fx.h"

struct fx_rig {
    synth_dsp_fx_block_t block;
    synth_dsp_fx_arena_t arena;
    alignas(16) float main[SYNTH_CHUNK];
    alignas(16) float aux[SYNTH_CHUNK];
    alignas(16) float scratch[SYNTH_DSP_FX_SCRATCH_BLOCKS][SYNTH_CHUNK];
    alignas(16) float input[2][SYNTH_CHUNK];
    alignas(16) float silence[SYNTH_CHUNK];
    unsigned char bytes[SYNTH_DSP_FX_SLOT_BYTES];
    float value_sources[SYNTH_VALUE_SOURCES];
    unsigned char triggers[SYNTH_TRIGGER_SOURCES];
    unsigned char gates[SYNTH_GATE_SOURCES];
    float pitch[SYNTH_DSP_FX_PITCH_SOURCES];
    float levels[SYNTH_DSP_FX_LEVELS];
    float mapping[SYNTH_MAPPING_RESULTS];
    synth_dsp_fx_process_param_t record;
    synth_dsp_fx* fx = nullptr;

    // Every parameter byte 0 except the type; nothing is built yet.
    explicit fx_rig(unsigned char type) {
        std::memset(main, 0, sizeof main);
        std::memset(aux, 0, sizeof aux);
        std::memset(scratch, 0, sizeof scratch);
        std::memset(input, 0, sizeof input);
        std::memset(silence, 0, sizeof silence);
        std::memset(bytes, 0, sizeof bytes);
        std::memset(value_sources, 0, sizeof value_sources);
        std::memset(triggers, 0, sizeof triggers);
        std::memset(gates, 0, sizeof gates);
        std::memset(levels, 0, sizeof levels);
        std::memset(mapping, 0, sizeof mapping);
        for (float& p : pitch) p = 64.0f;
        bytes[SYNTH_DSP_FX_BYTE_TYPE] = type;
        record = synth_dsp_fx_process_param_t{
            main, aux, {scratch[0], scratch[1], scratch[2], scratch[3]}, silence, input[0], input[1], bytes,
            SYNTH_DSP_FX_MODULE_INDEX_FIRST, value_sources, triggers, gates, pitch, levels, mapping, 0, 0.375f, 0};
    }
    ~fx_rig() {
        if (fx != nullptr) fx->~synth_dsp_fx();
    }
    fx_rig(const fx_rig&) = delete;
    fx_rig& operator=(const fx_rig&) = delete;

    bool build() {
        unsigned char* obj = synth_dsp_make_fx(metapatch_type_fx_type_t(bytes[SYNTH_DSP_FX_BYTE_TYPE]), block.bytes,
                                               arena.bytes);
        fx = synth_dsp_fx_object(obj);
        return fx != nullptr;
    }

    // Runs whole chunks of `in` (rounded up with zeros) through the effect on
    // the chosen bus; the other bus carries `other` (or silence) and is
    // returned in `other_out` when given.
    std::vector<float> run(const std::vector<float>& in, bool on_aux = false, const std::vector<float>* other = nullptr,
                           std::vector<float>* other_out = nullptr) {
        std::vector<float> out;
        out.reserve(in.size() + SYNTH_CHUNK);
        for (size_t at = 0; at < in.size(); at += SYNTH_CHUNK) {
            float* bus = on_aux ? aux : main;
            float* second = on_aux ? main : aux;
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                bus[i] = at + i < in.size() ? in[at + i] : 0.0f;
                second[i] = other != nullptr && at + i < other->size() ? (*other)[at + i] : 0.0f;
            }
            fx->process(record);
            out.insert(out.end(), bus, bus + SYNTH_CHUNK);
            if (other_out != nullptr) other_out->insert(other_out->end(), second, second + SYNTH_CHUNK);
        }
        out.resize(in.size());
        return out;
    }
};

// The rig is large (a 384 KiB arena); tests keep it on the heap.
inline std::unique_ptr<fx_rig> make_fx_rig(unsigned char type) { return std::make_unique<fx_rig>(type); }

inline std::vector<float> fx_sine(double hz, size_t n, double amplitude = 1.0, double rate = 48000.0) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = float(amplitude * std::sin(2.0 * 3.14159265358979323846 * hz * double(i) / rate));
    return x;
}
