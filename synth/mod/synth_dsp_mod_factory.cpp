#include <cstdint>
#include <new>

#include "synth/mod/synth_dsp_mod.h"

namespace {

using synth_dsp_mod_build_t = synth_dsp_mod* (*)(unsigned char* obj);

// Value-initialised, so every field a class leaves without an initialiser
// starts at zero.
template <class T>
synth_dsp_mod* synth_dsp_mod_build(unsigned char* obj) {
    static_assert(sizeof(T) <= SYNTH_DSP_MOD_BLOCK_SIZE, "modulator does not fit its block");
    static_assert(alignof(T) <= SYNTH_DSP_MOD_ALIGN, "modulator needs a stricter block alignment");
    return ::new (obj) T();
}

// One entry per type; a null entry is a type whose class is not built yet.
// A new class takes its row: `synth_dsp_mod_build<synth_dsp_mod_KEY>,`.
constexpr synth_dsp_mod_build_t synth_dsp_mod_builders[SYNTH_DSP_MOD_TYPE_COUNT + 1] = {
    nullptr, // 0 none
    nullptr, // 1 lfo_simple
    nullptr, // 2 lfo
    nullptr, // 3 slow_lfo
    nullptr, // 4 lfo_sync
    nullptr, // 5 env_simple
    nullptr, // 6 env
    nullptr, // 7 slow_env
    nullptr, // 8 stepsequencer
    nullptr, // 9 euclidean_sequencer
    nullptr, // 10 hexadecimal_sequencer
    nullptr, // 11 envelope_follower
    nullptr, // 12 timbre_follower
    nullptr, // 13 drum_trigger
    nullptr, // 14 xform
    nullptr, // 15 curve
    nullptr, // 16 quantize
    nullptr, // 17 polarize
    nullptr, // 18 smooth
    nullptr, // 19 accumulate
    nullptr, // 20 lut16
    nullptr, // 21 bouncing_ball
    nullptr, // 22 bouncing_balls
    nullptr, // 23 spring_damper
    nullptr, // 24 logistic_map
    nullptr, // 25 tent_map
    nullptr, // 26 circle_map
    nullptr, // 27 chaotic_map
    nullptr, // 28 cellular_automaton
    nullptr, // 29 gate_combinator
    nullptr, // 30 trigger_combinator
    nullptr, // 31 gate2trig
    nullptr, // 32 gate_delay
    nullptr, // 33 trigger_delay
    nullptr, // 34 impulse
    nullptr, // 35 count
    nullptr, // 36 time
    nullptr, // 37 delay
    nullptr, // 38 latch
    nullptr, // 39 min
    nullptr, // 40 max
    nullptr, // 41 compare
    nullptr, // 42 clamp
    nullptr, // 43 wrap
    nullptr, // 44 fold
    nullptr, // 45 lerp
    nullptr, // 46 morph
    nullptr, // 47 calculate
};

} // namespace

unsigned char* synth_dsp_make_mod(metapatch_type_mod_type_t type, unsigned char* obj, unsigned char* buf) {
    if (type > SYNTH_DSP_MOD_TYPE_COUNT) return nullptr;
    const synth_dsp_mod_build_t build = synth_dsp_mod_builders[type];
    if (build == nullptr) return nullptr;
    // An object or arena placed off its alignment would fault on SIMD loads.
    // Classes that keep no history accept a missing arena.
    if (obj == nullptr || reinterpret_cast<uintptr_t>(obj) % SYNTH_DSP_MOD_ALIGN != 0) return nullptr;
    if (reinterpret_cast<uintptr_t>(buf) % SYNTH_DSP_MOD_ALIGN != 0) return nullptr;
    synth_dsp_mod* mod = build(obj);
    mod->setup(buf);
    return obj;
}

synth_dsp_mod* synth_dsp_mod_object(unsigned char* obj) {
    return obj == nullptr ? nullptr : std::launder(reinterpret_cast<synth_dsp_mod*>(obj));
}
