// Drives one modulator through a script of chunks: triggers, gates, value
// sources and audio set at given chunks, the outputs and raised trigger flags
// checked at given chunks. The slot starts at the catalogue's defaults.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "patch/metapatch.h"
#include "synth/mod/synth_dsp_mod.h"

// Trigger, gate and value-source indexes the scripts use.
constexpr unsigned MOD_TRIG_NOTE_ON = 3;
constexpr unsigned MOD_TRIG_DIV1_16 = 16;
constexpr unsigned MOD_TRIG_TRIG1 = 20;
constexpr unsigned MOD_GATE_CONTROLLER = 1;
constexpr unsigned MOD_GATE_GATE1 = 7;
constexpr unsigned MOD_VS_CTRL1 = 3; // a value source the scripts set freely

struct mod_script_rig {
    synth_dsp_mod_block_t block{};
    synth_dsp_mod_arena_t arena{};
    unsigned char bytes[SYNTH_DSP_MOD_SLOT_BYTES]{};
    float audio[SYNTH_DSP_MOD_AUDIO_BLOCKS][SYNTH_CHUNK]{};
    float value_sources[SYNTH_VALUE_SOURCES]{};
    unsigned char triggers[SYNTH_TRIGGER_SOURCES]{};
    unsigned char gates[SYNTH_GATE_SOURCES]{};
    float pitch[10]{};
    float results[SYNTH_MAPPING_RESULTS]{};
    uint32_t clock = 0;
    synth_dsp_mod* mod = nullptr;
    float output = 0.0f;

    explicit mod_script_rig(unsigned type) {
        const metapatch_module_t& m = metapatch_section[METAPATCH_SECTION_MOD].modules[type];
        for (unsigned k = 0; k < m.param_count && k < SYNTH_DSP_MOD_SLOT_BYTES; ++k) bytes[k] = m.params[k].default_value;
        bytes[0] = static_cast<unsigned char>(type);
        mod = synth_dsp_mod_object(
            synth_dsp_make_mod(static_cast<metapatch_type_mod_type_t>(type), block.bytes, arena.bytes));
    }
    ~mod_script_rig() {
        if (mod) mod->~synth_dsp_mod();
    }
    mod_script_rig(const mod_script_rig&) = delete;
    mod_script_rig& operator=(const mod_script_rig&) = delete;

    // One chunk; triggers are cleared first, as the control stage does.
    float run() {
        synth_dsp_mod_process_param_t p{};
        p.output = output;
        p.bytes = bytes;
        p.module_index = 16;
        for (unsigned a = 0; a < SYNTH_DSP_MOD_AUDIO_BLOCKS; ++a) p.audio[a] = audio[a];
        p.value_sources = value_sources;
        p.trigger_flags = triggers;
        p.gate_flags = gates;
        p.pitch_table = pitch;
        p.mapping_results = results;
        p.clock = clock;
        mod->process(p);
        output = p.output;
        return output;
    }
    void clear_triggers() { std::memset(triggers, 0, sizeof triggers); }
};

// What happens before a chunk runs.
enum class mod_event_kind { trigger, gate_on, gate_off, value, audio_level, clock, param };
struct mod_event_t {
    unsigned chunk;
    mod_event_kind kind;
    unsigned index;
    float value = 0.0f;
};
// What a chunk must give: the output within `tolerance` and, when `flag` is
// set, whether that trigger flag is raised after the chunk.
struct mod_expect_t {
    unsigned chunk;
    float output;
    float tolerance = 1e-6f;
    int flag = -1;
    bool flag_raised = true;
};

struct mod_script_t {
    const char* name;
    unsigned type;
    std::vector<std::pair<unsigned, unsigned char>> params; // over the defaults
    std::vector<mod_event_t> events;
    std::vector<mod_expect_t> expects;
};

inline void mod_apply(mod_script_rig& rig, const mod_event_t& e) {
    switch (e.kind) {
    case mod_event_kind::trigger: rig.triggers[e.index] = 1; break;
    case mod_event_kind::gate_on: rig.gates[e.index] = 1; break;
    case mod_event_kind::gate_off: rig.gates[e.index] = 0; break;
    case mod_event_kind::value: rig.value_sources[e.index] = e.value; break;
    case mod_event_kind::audio_level:
        for (float& s : rig.audio[e.index]) s = e.value;
        break;
    case mod_event_kind::clock: rig.clock = static_cast<uint32_t>(e.value); break;
    case mod_event_kind::param: rig.bytes[e.index] = static_cast<unsigned char>(e.value); break;
    }
}

inline void mod_run_script(const mod_script_t& s) {
    SCOPED_TRACE(s.name);
    mod_script_rig rig(s.type);
    ASSERT_NE(rig.mod, nullptr);
    for (const auto& [k, v] : s.params) rig.bytes[k] = v;
    unsigned last = 0;
    for (const mod_expect_t& e : s.expects) last = e.chunk > last ? e.chunk : last;
    for (unsigned c = 0; c <= last; ++c) {
        rig.clear_triggers();
        for (const mod_event_t& e : s.events) {
            if (e.chunk == c) mod_apply(rig, e);
        }
        const float out = rig.run();
        for (const mod_expect_t& e : s.expects) {
            if (e.chunk != c) continue;
            EXPECT_NEAR(out, e.output, e.tolerance) << "chunk " << c;
            if (e.flag >= 0) {
                EXPECT_EQ(rig.triggers[e.flag] != 0, e.flag_raised) << "flag " << e.flag << " chunk " << c;
            }
        }
    }
}

// Chunks (counted from 0) in which the trigger flag `flag` was raised by the
// modulator over `chunks` chunks, with `before` run ahead of each chunk.
template <class F>
std::vector<unsigned> mod_fired_chunks(mod_script_rig& rig, unsigned chunks, unsigned flag, F before) {
    std::vector<unsigned> fired;
    for (unsigned c = 0; c < chunks; ++c) {
        rig.clear_triggers();
        before(c);
        rig.run();
        if (rig.triggers[flag] != 0) fired.push_back(c);
    }
    return fired;
}
