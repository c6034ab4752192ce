// The sound of one voice: the module graph that turns the shared patch copy
// and the voice's input into one 48-sample stereo chunk. Mappings first, then
// oscillators, noise and input onto the main and aux buses, the five effects,
// the reverb, pans, master level and the soft-reset fade, and last the
// control stage that prepares the next chunk. The first 440 bytes are the
// feedback snapshot.
#pragma once

#include <cstddef>
#include <cstdint>

#include "patch/types/metapatch_types.h"
#include "synth/dsp_param.h"
#include "synth/fx/kernels/dsp_reverb_kernel.h"
#include "synth/fx/synth_dsp_fx.h"
#include "synth/mod/synth_dsp_mod.h"
#include "synth/osc/synth_dsp_osc.h"
#include "synth/patch_snapshot.h"
#include "synth/synth_dsp_control.h"
#include "synth/synth_dsp_mapping.h"
#include "synth/synth_dsp_monitor.h"
#include "synth/synth_input.h"
#include "synth/tuning_table.h"

// A voice's arena and where each slot's memory lies in it. The graph claims
// the first SYNTH_DSP_ARENA_USED bytes from the first 64-byte boundary.
constexpr size_t SYNTH_DSP_ARENA_SIZE = 2446662;
constexpr size_t SYNTH_DSP_ARENA_ALIGN = 64;
constexpr size_t SYNTH_DSP_ARENA_OSC = 0x0;
constexpr size_t SYNTH_DSP_ARENA_FX = 0x18000;
constexpr size_t SYNTH_DSP_ARENA_MOD = 0x1F8000;
constexpr size_t SYNTH_DSP_ARENA_REVERB = 0x238000;
constexpr size_t SYNTH_DSP_ARENA_USED = 0x248000;
static_assert(SYNTH_DSP_ARENA_FX == SYNTH_DSP_ARENA_OSC + SYNTH_DSP_OSC_SLOTS * SYNTH_DSP_OSC_ARENA_SIZE);
static_assert(SYNTH_DSP_ARENA_MOD == SYNTH_DSP_ARENA_FX + SYNTH_DSP_FX_SLOTS * SYNTH_DSP_FX_ARENA_SIZE);
static_assert(SYNTH_DSP_ARENA_REVERB == SYNTH_DSP_ARENA_MOD + SYNTH_DSP_MOD_SLOTS * SYNTH_DSP_MOD_ARENA_SIZE);
static_assert(SYNTH_DSP_ARENA_USED == SYNTH_DSP_ARENA_REVERB + DSP_REVERB_BUFFER_BYTES);
static_assert(SYNTH_DSP_ARENA_USED + SYNTH_DSP_ARENA_ALIGN <= SYNTH_DSP_ARENA_SIZE);

// After a soft reset (and at construction) the voice stays silent for this
// many chunks before it fades in.
constexpr uint32_t SYNTH_DSP_FADE_HOLD_CHUNKS = 16;
constexpr float SYNTH_DSP_FADE_DONE = 0.0001f;
// While silence goes into the reverb, its buffer is read for rest once in
// this many chunks.
constexpr uint32_t SYNTH_DSP_REVERB_REST_CHECK_CHUNKS = 64;

// A plain record without a constructor: the owner zeroes it, `setup` binds
// it to its arena once, and `reset` brings it to the start state.
struct synth_dsp {
    patch_snapshot_t snapshot; // first: the renderer copies these 440 bytes out

    synth_dsp_osc_block_t osc_blocks[SYNTH_DSP_OSC_SLOTS];
    synth_dsp_fx_block_t fx_blocks[SYNTH_DSP_FX_SLOTS];
    synth_dsp_mod_block_t mod_blocks[SYNTH_DSP_MOD_SLOTS];

    // Objects, null when a slot holds none.
    synth_dsp_osc* osc[SYNTH_DSP_OSC_SLOTS];
    unsigned char* fx[SYNTH_DSP_FX_SLOTS];
    unsigned char* mod[SYNTH_DSP_MOD_SLOTS];
    unsigned char* osc_arena[SYNTH_DSP_OSC_SLOTS];
    unsigned char* fx_arena[SYNTH_DSP_FX_SLOTS];
    unsigned char* mod_arena[SYNTH_DSP_MOD_SLOTS];

    // The type each slot was built with, and the oscillator types of the
    // current chunk (to resolve replicants).
    unsigned char built_osc[SYNTH_DSP_OSC_SLOTS];
    unsigned char chunk_osc_type[SYNTH_DSP_OSC_SLOTS];
    unsigned char built_fx[SYNTH_DSP_FX_SLOTS];
    unsigned char built_mod[SYNTH_DSP_MOD_SLOTS];

    // Per-sample gain smoothers of the mix.
    float osc_main_gain[SYNTH_DSP_OSC_SLOTS];
    float osc_aux_gain[SYNTH_DSP_OSC_SLOTS];
    float osc_monitor_gain[SYNTH_DSP_OSC_SLOTS];
    float noise_main_gain;
    float noise_aux_gain;

    dsp_reverb_kernel reverb;
    synth_dsp_mapping_smoother_t mapping_smoothers[SYNTH_DSP_MAPPINGS];
    synth_dsp_mapping_route_t mapping_routes[SYNTH_DSP_MAPPINGS];
    float pitch[SYNTH_DSP_PITCH_SOURCES];
    unsigned char trigger_flags[SYNTH_TRIGGER_SOURCES];

    // Output-stage smoothers.
    float reverb_send_main;
    float reverb_send_aux;
    float reverb_send;
    float reverb_wet_left;
    float reverb_wet_right;
    float master_gain;
    float fade_gain;
    float pan_main;
    float pan_aux;
    float level_main;
    float level_aux;

    synth_dsp_control_t control;
    uint32_t fade_counter;
    unsigned char osc_audible[SYNTH_DSP_OSC_SLOTS]; // in the previous chunk
    // The reverb buffer is cleared in the voice's next chunk rather than in
    // the reset, so that a reset of every voice does not clear all their
    // buffers in one chunk.
    unsigned char reverb_stale;
    // The reverb's buffer and filter were found at +0 and only +0 has come in
    // since; `reverb_quiet_chunks` counts the chunks of +0 until the next look.
    unsigned char reverb_at_rest;
    uint32_t reverb_quiet_chunks;
    // Off: every stage runs even where its result is known (for comparing).
    bool silence_skipping;

    // Binds the graph to `arena` (SYNTH_DSP_ARENA_SIZE bytes) and sets the
    // start values; returns the bytes it claims from `arena` on.
    size_t setup(unsigned char* arena);

    // Renders one chunk into out_left/out_right (SYNTH_CHUNK samples each).
    // `patch` is the 960-byte patch copy, modulated and restored within the
    // call. True once the fade-out of a soft reset is complete.
    bool process(synth_input_t const& input, float const* in_left, float const* in_right, float* out_left,
                 float* out_right, unsigned char* patch, float gain, bool soft_reset, OrvelExternalTuner const* tuner,
                 unsigned int time_ms, tuning_table_t const& tuning, synth_dsp_audio_snapshotter* snapshotter,
                 synth_dsp_monitor_point_t point);

    // Start state on `patch`: every slot that the patch fills gets a fresh
    // model. The reverb buffer is cleared in the voice's next chunk.
    void reset(unsigned char* patch);

    // Rebuild one slot when the type differs from its built type.
    void change_osc(unsigned long slot, metapatch_type_osc_type_t type);
    void change_fx(unsigned long slot, metapatch_type_fx_type_t type);
    void change_mod(unsigned long slot, metapatch_type_mod_type_t type);
};
