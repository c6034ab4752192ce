// Renders the voices in use for one 48-sample chunk on one shared copy of the
// patch, sums them, frees voices that fell silent, applies the master level
// and the optional soft limiter, runs the reset protocol and keeps the
// feedback snapshot of the snapshot voice.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/dsp_param.h"
#include "synth/orvel_external_tuner.h"
#include "synth/patch_snapshot.h"
#include "synth/synth_dsp_monitor.h"
#include "synth/synth_input.h"
#include "synth/tuning_table.h"

struct synth_dsp;

constexpr size_t SYNTH_VOICE_ARENA_BYTES = 2446662;
constexpr size_t SYNTH_PATCH_COPY_BYTES = 960;
// A voice quieter than this over a whole chunk (sum of magnitudes of both
// channels) counts as silent.
constexpr float SYNTH_VOICE_SILENCE = 0.005f;
// How long a voice stays silent before it is given back.
constexpr uint32_t SYNTH_VOICE_RELEASE_MS = 200;
// The limiter's envelope follows peaks up to this level, so that a wild
// sample costs a moment of quiet rather than minutes.
constexpr float SYNTH_LIMITER_PEAK_CEILING = 64.0f;
// Voices whose graphs a chunk may rebuild after a reset. Rebuilding builds
// every model afresh and clears its memory; doing all sixteen voices at once
// would take the chunk far past its time.
constexpr unsigned SYNTH_VOICE_RESETS_PER_CHUNK = 1;

class synth_poly_renderer {
public:
    synth_poly_renderer();
    ~synth_poly_renderer();
    synth_poly_renderer(const synth_poly_renderer&) = delete;
    synth_poly_renderer& operator=(const synth_poly_renderer&) = delete;

    void use_voice(unsigned long index, bool used);
    bool is_voice_used(unsigned long index) const { return index < SYNTH_VOICES && voice_used[index] != 0; }
    bool is_voice_sounding(unsigned long index) const { return index < SYNTH_VOICES && voice_sounding[index] != 0; }
    void set_snapshot_voice_index(unsigned long index) {
        if (index < SYNTH_VOICES) snapshot_voice = index;
    }
    unsigned long snapshot_voice_index() const { return snapshot_voice; }
    // Whether the next chunk reads the input record of voice `index`: a voice
    // in use, the preview voice, and every voice when a reset is due.
    bool reads_input(unsigned long index, unsigned long preview_voice) const {
        return reset_pending != 0 || hard_reset_pending != 0 || index == preview_voice ||
               (index < SYNTH_VOICES && voice_used[index] != 0);
    }
    void set_monitor_point(synth_dsp_monitor_point_t point) { monitor_point = point; }
    void needs_reset() { reset_pending = 1; }
    void needs_hard_reset() { hard_reset_pending = 1; }
    patch_snapshot_t const& snapshot() const { return snapshot_record; }
    void free_all_voices();
    // On (the default), work whose result is known is skipped: stages at rest
    // that hear only silence, oscillators nobody hears, a master gain at its
    // target. Off, everything runs; the output is the same either way.
    void set_silence_skipping(bool on);
    // A voice whose graph still waits for its share of the latest reset; it
    // is rebuilt before it next plays.
    bool is_voice_reset_pending(unsigned long index) const {
        return index < SYNTH_VOICES && voice_reset_pending[index] != 0;
    }

    // Renders one chunk of SYNTH_CHUNK samples into out_left/out_right; false
    // when the chunk went to a reset and no voice was rendered.
    bool process(unsigned char const* patch, synth_input_t const* inputs, unsigned long voice_count, float level,
                 bool limiter, unsigned long preview_voice, tuning_table_t const& tuning, unsigned int time_ms,
                 float const* in_left, float const* in_right, float* out_left, float* out_right,
                 OrvelExternalTuner const* tuner);

    // The gain the renderer applies to the mix for a level setting (-1..1):
    // a blend of the logarithmic and linear curves, 1.25 at full level,
    // squared. The voices get unit gain, so the level is applied once, here,
    // and is not capped by the voices' own volume.
    static float level_gain(float level);

private:
    bool render_voice(unsigned v, synth_input_t const& input, float const* in_left, float const* in_right,
                      float* voice_left, float* voice_right, bool soft_reset, tuning_table_t const& tuning,
                      unsigned time_ms, OrvelExternalTuner const* tuner);
    // Back to the start state on the patch copy. Voices whose inputs hold
    // notes stay in use, so that a note played while the reset was pending
    // is heard once the reset is through.
    void reset_voices(synth_input_t const* inputs, unsigned long voice_count, unsigned time_ms);
    // Rebuilds the graph of `v` when it waits for a reset and the chunk has
    // room left; false when it must wait for a later chunk.
    bool catch_up_reset(unsigned v, unsigned& budget);
    void apply_level(float* out_left, float* out_right, float target);
    void apply_limiter(float* out_left, float* out_right);

    unsigned char* memory;     // arenas and graphs, one block from construction on
    unsigned char* arenas;     // SYNTH_VOICES arenas of SYNTH_VOICE_ARENA_BYTES
    synth_dsp* graphs;         // SYNTH_VOICES graphs
    unsigned char patch_copy[SYNTH_PATCH_COPY_BYTES];
    uint32_t last_audible_time[SYNTH_VOICES];
    float signal_levels[SYNTH_DSP_SIGNAL_LEVELS];
    float mapping_outputs[SYNTH_MAPPING_RESULTS];
    synth_dsp_audio_snapshotter snapshotter;
    patch_snapshot_t snapshot_record;
    synth_dsp_monitor_point_t monitor_point;
    float limiter_envelope;
    float master_gain; // smoothed level gain
    float gain_level;  // the level setting whose gain `level_target` holds
    float level_target;
    unsigned char voice_used[SYNTH_VOICES];
    unsigned char voice_sounding[SYNTH_VOICES];
    unsigned char voice_reset_pending[SYNTH_VOICES];
    unsigned long snapshot_voice;
    uint32_t chunk_time;
    unsigned char reset_pending;
    unsigned char hard_reset_pending;
    bool silence_skipping;
};
