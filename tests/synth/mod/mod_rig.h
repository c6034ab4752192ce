// One modulator slot with everything the graph would hand its class: the
// aligned block and arena, the chunk record and the voice data it points to.
#pragma once

#include <cstring>
#include <memory>

#include "synth/mod/synth_dsp_mod.h"

struct mod_rig {
    synth_dsp_mod_block_t block;
    synth_dsp_mod_arena_t arena;
    alignas(16) float audio[SYNTH_DSP_MOD_AUDIO_BLOCKS][SYNTH_CHUNK];
    unsigned char bytes[SYNTH_DSP_MOD_SLOT_BYTES];
    float value_sources[SYNTH_VALUE_SOURCES];
    unsigned char triggers[SYNTH_TRIGGER_SOURCES];
    unsigned char gates[SYNTH_GATE_SOURCES];
    float pitch[10];
    float mapping[SYNTH_MAPPING_RESULTS];
    synth_dsp_mod_process_param_t record;
    synth_dsp_mod* mod = nullptr;
    unsigned chunks = 0;

    // Everything zero: silent audio, no value, no trigger, no gate.
    explicit mod_rig(unsigned char type) {
        std::memset(audio, 0, sizeof audio);
        std::memset(bytes, 0, sizeof bytes);
        std::memset(value_sources, 0, sizeof value_sources);
        std::memset(triggers, 0, sizeof triggers);
        std::memset(gates, 0, sizeof gates);
        std::memset(pitch, 0, sizeof pitch);
        std::memset(mapping, 0, sizeof mapping);
        bytes[0] = type;
        record = synth_dsp_mod_process_param_t{};
        record.bytes = bytes;
        record.module_index = 16;
        for (unsigned k = 0; k < SYNTH_DSP_MOD_AUDIO_BLOCKS; ++k) record.audio[k] = audio[k];
        record.value_sources = value_sources;
        record.trigger_flags = triggers;
        record.gate_flags = gates;
        record.pitch_table = pitch;
        record.mapping_results = mapping;
    }
    ~mod_rig() {
        if (mod != nullptr) mod->~synth_dsp_mod();
    }
    mod_rig(const mod_rig&) = delete;
    mod_rig& operator=(const mod_rig&) = delete;

    // Builds the class named by bytes[0]; the other bytes may be set first.
    bool build() {
        unsigned char* obj = synth_dsp_make_mod(metapatch_type_mod_type_t(bytes[0]), block.bytes, arena.bytes);
        mod = obj != nullptr ? synth_dsp_mod_object(obj) : nullptr;
        return mod != nullptr;
    }

    // One chunk with the clock at 120 BPM (24 ticks per quarter note); the
    // trigger flags the class raised stay for the caller to read.
    float step() {
        record.clock = uint32_t(uint64_t(chunks++) * 24u / 500u);
        mod->process(record);
        return record.output;
    }
};

inline std::unique_ptr<mod_rig> make_mod_rig(unsigned char type) { return std::make_unique<mod_rig>(type); }
