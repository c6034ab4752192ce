// One oscillator slot with everything the graph would hand its model: the
// aligned block and arena, the chunk record and the voice data it points to.
#pragma once

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "synth/osc/synth_dsp_osc.h"

struct osc_rig {
    synth_dsp_osc_block_t block;
    synth_dsp_osc_arena_t arena;
    alignas(16) float output[SYNTH_CHUNK];
    alignas(16) float scratch[SYNTH_DSP_OSC_SCRATCH_BLOCKS][SYNTH_CHUNK];
    alignas(16) float input[2][SYNTH_CHUNK];
    alignas(16) float silence[SYNTH_CHUNK];
    unsigned char bytes[SYNTH_DSP_OSC_SLOT_BYTES];
    unsigned char replicant[SYNTH_DSP_OSC_SLOT_BYTES];
    float value_sources[SYNTH_VALUE_SOURCES];
    unsigned char triggers[SYNTH_TRIGGER_SOURCES];
    float pitch[SYNTH_DSP_OSC_PITCH_SOURCES];
    float mapping[SYNTH_MAPPING_RESULTS];
    synth_dsp_osc_process_param_t record;
    synth_dsp_osc* osc = nullptr;

    // Pitch source 0 at `note`, semitone and fine centred, every model
    // parameter 0, level 1.
    explicit osc_rig(unsigned char type, float note = 69.0f) {
        std::memset(scratch, 0, sizeof scratch);
        std::memset(input, 0, sizeof input);
        std::memset(silence, 0, sizeof silence);
        std::memset(bytes, 0, sizeof bytes);
        std::memset(replicant, 0, sizeof replicant);
        std::memset(value_sources, 0, sizeof value_sources);
        std::memset(triggers, 0, sizeof triggers);
        std::memset(mapping, 0, sizeof mapping);
        for (float& p : pitch) p = note;
        bytes[SYNTH_DSP_OSC_BYTE_TYPE] = type;
        bytes[SYNTH_DSP_OSC_BYTE_SEMITONE] = 64;
        bytes[SYNTH_DSP_OSC_BYTE_FINE] = 64;
        record = synth_dsp_osc_process_param_t{
            output, {scratch[0], scratch[1], scratch[2], scratch[3]}, input[0], input[1], silence, bytes,
            8, value_sources, triggers, pitch, mapping, 1.0f, 0.0f, true, true, false, nullptr, nullptr};
        osc = synth_dsp_make_osc(type, block.bytes, arena.bytes);
    }
    ~osc_rig() {
        if (osc != nullptr) osc->~synth_dsp_osc();
    }
    osc_rig(const osc_rig&) = delete;
    osc_rig& operator=(const osc_rig&) = delete;

    // Renders whole chunks, `samples` rounded up to a chunk.
    std::vector<float> render(size_t samples) {
        std::vector<float> out;
        out.reserve(samples + SYNTH_CHUNK);
        while (out.size() < samples) {
            osc->process(record);
            record.start = false;
            out.insert(out.end(), output, output + SYNTH_CHUNK);
        }
        out.resize(samples);
        return out;
    }
};

// The rig is large (two slot memories); tests keep it on the heap.
inline std::unique_ptr<osc_rig> make_osc_rig(unsigned char type, float note = 69.0f) {
    return std::make_unique<osc_rig>(type, note);
}

inline double note_hz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }
