#include <cstdint>
#include <new>

#include "synth/mod/synth_dsp_mod.h"
#include "synth/mod/synth_dsp_mod_arithmetic.h"
#include "synth/mod/synth_dsp_mod_chaos.h"
#include "synth/mod/synth_dsp_mod_envelope.h"
#include "synth/mod/synth_dsp_mod_follower.h"
#include "synth/mod/synth_dsp_mod_lfo.h"
#include "synth/mod/synth_dsp_mod_logic.h"
#include "synth/mod/synth_dsp_mod_physics.h"
#include "synth/mod/synth_dsp_mod_sequencer.h"
#include "synth/mod/synth_dsp_mod_shaping.h"
#include "synth/mod/synth_dsp_mod_timing.h"

namespace {

using synth_dsp_mod_build_t = synth_dsp_mod* (*)(unsigned char* obj, unsigned char* buf);

// Value-initialised, so every field a class leaves without an initialiser
// starts at zero. A class that keeps a history in the arena declares its
// size and is not built without one.
template <class T>
synth_dsp_mod* synth_dsp_mod_build(unsigned char* obj, unsigned char* buf) {
    static_assert(sizeof(T) <= SYNTH_DSP_MOD_BLOCK_SIZE, "modulator does not fit its block");
    static_assert(alignof(T) <= SYNTH_DSP_MOD_ALIGN, "modulator needs a stricter block alignment");
    if constexpr (requires { T::ARENA_BYTES; }) {
        static_assert(T::ARENA_BYTES <= SYNTH_DSP_MOD_ARENA_SIZE, "modulator history does not fit its arena");
        if (buf == nullptr) return nullptr;
    }
    return ::new (obj) T();
}

// One entry per type; a null entry is a type whose class is not built yet.
constexpr synth_dsp_mod_build_t synth_dsp_mod_builders[SYNTH_DSP_MOD_TYPE_COUNT + 1] = {
    nullptr, // 0 none
    synth_dsp_mod_build<synth_dsp_mod_lfo_simple>, // 1 lfo_simple
    synth_dsp_mod_build<synth_dsp_mod_lfo>, // 2 lfo
    synth_dsp_mod_build<synth_dsp_mod_slow_lfo>, // 3 slow_lfo
    synth_dsp_mod_build<synth_dsp_mod_lfo_sync>, // 4 lfo_sync
    synth_dsp_mod_build<synth_dsp_mod_env_simple>, // 5 env_simple
    synth_dsp_mod_build<synth_dsp_mod_env>, // 6 env
    synth_dsp_mod_build<synth_dsp_mod_slow_env>, // 7 slow_env
    synth_dsp_mod_build<synth_dsp_mod_sequencer>, // 8 stepsequencer
    synth_dsp_mod_build<synth_dsp_mod_euclidean_sequencer>, // 9 euclidean_sequencer
    synth_dsp_mod_build<synth_dsp_mod_hexadecimal_sequencer>, // 10 hexadecimal_sequencer
    synth_dsp_mod_build<synth_dsp_mod_envelope_follower>, // 11 envelope_follower
    synth_dsp_mod_build<synth_dsp_mod_timbre_follower>, // 12 timbre_follower
    synth_dsp_mod_build<synth_dsp_mod_drum_trigger>, // 13 drum_trigger
    synth_dsp_mod_build<synth_dsp_mod_xform>, // 14 xform
    synth_dsp_mod_build<synth_dsp_mod_curve>, // 15 curve
    synth_dsp_mod_build<synth_dsp_mod_quantize>, // 16 quantize
    synth_dsp_mod_build<synth_dsp_mod_polarize>, // 17 polarize
    synth_dsp_mod_build<synth_dsp_mod_smooth>, // 18 smooth
    synth_dsp_mod_build<synth_dsp_mod_accumulate>, // 19 accumulate
    synth_dsp_mod_build<synth_dsp_mod_lut16>, // 20 lut16
    synth_dsp_mod_build<synth_dsp_mod_bouncing_ball>, // 21 bouncing_ball
    synth_dsp_mod_build<synth_dsp_mod_bouncing_balls>, // 22 bouncing_balls
    synth_dsp_mod_build<synth_dsp_mod_spring_damper>, // 23 spring_damper
    synth_dsp_mod_build<synth_dsp_mod_logistic_map>, // 24 logistic_map
    synth_dsp_mod_build<synth_dsp_mod_tent_map>, // 25 tent_map
    synth_dsp_mod_build<synth_dsp_mod_circle_map>, // 26 circle_map
    synth_dsp_mod_build<synth_dsp_mod_chaotic_map>, // 27 chaotic_map
    synth_dsp_mod_build<synth_dsp_mod_cellular_automaton>, // 28 cellular_automaton
    synth_dsp_mod_build<synth_dsp_mod_gate_combinator>, // 29 gate_combinator
    synth_dsp_mod_build<synth_dsp_mod_trigger_combinator>, // 30 trigger_combinator
    synth_dsp_mod_build<synth_dsp_mod_gate2trig>, // 31 gate2trig
    synth_dsp_mod_build<synth_dsp_mod_gate_delay>, // 32 gate_delay
    synth_dsp_mod_build<synth_dsp_mod_trigger_delay>, // 33 trigger_delay
    synth_dsp_mod_build<synth_dsp_mod_impulse>, // 34 impulse
    synth_dsp_mod_build<synth_dsp_mod_count>, // 35 count
    synth_dsp_mod_build<synth_dsp_mod_time>, // 36 time
    synth_dsp_mod_build<synth_dsp_mod_delay>, // 37 delay
    synth_dsp_mod_build<synth_dsp_mod_latch>, // 38 latch
    synth_dsp_mod_build<synth_dsp_mod_min>, // 39 min
    synth_dsp_mod_build<synth_dsp_mod_max>, // 40 max
    synth_dsp_mod_build<synth_dsp_mod_compare>, // 41 compare
    synth_dsp_mod_build<synth_dsp_mod_clamp>, // 42 clamp
    synth_dsp_mod_build<synth_dsp_mod_wrap>, // 43 wrap
    synth_dsp_mod_build<synth_dsp_mod_fold>, // 44 fold
    synth_dsp_mod_build<synth_dsp_mod_lerp>, // 45 lerp
    synth_dsp_mod_build<synth_dsp_mod_morph>, // 46 morph
    synth_dsp_mod_build<synth_dsp_mod_calculate>, // 47 calculate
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
    synth_dsp_mod* mod = build(obj, buf);
    if (mod == nullptr) return nullptr;
    mod->setup(buf);
    return obj;
}

synth_dsp_mod* synth_dsp_mod_object(unsigned char* obj) {
    return obj == nullptr ? nullptr : std::launder(reinterpret_cast<synth_dsp_mod*>(obj));
}
