/*
 * Renders one chunk of a voice from its patch bytes: mappings, oscillators, noise, effects, reverb
 * and output stages in turn, then the control stage and modulators, whose results the next chunk
 * reads. setup() hands out the arena and has to come before reset(), which builds the models that
 * process() runs. Models live in per-slot storage, and the built_ arrays record which type each
 * slot holds, so a model is rebuilt only when its type changes. Gains are smoothed states that
 * carry over from chunk to chunk. The shortcuts for silence rely on telling +0 from -0 and on
 * moving those states on exactly as a full rendering would.
 */
#include "synth/synth_dsp.h"

#include <cfloat>
#include <cstring>
#include <new>

#include "patch/patch_defaults.h"
#include "synth/dsp_random.h"
#include "synth/dsp_hot.h"
#include "synth/dsp_silence.h"
#include "synth/dsp_smooth.h"
#include "synth/dsp_vector_clones.h"
#include "synth/osc/synth_dsp_osc_replicant.h"
#include "synth/synth_dsp_patch.h"

namespace {

constexpr size_t N = SYNTH_CHUNK;
// Per-sample smoothing of the mix gains and of the soft-reset fade.
constexpr float SMOOTH_MIX = 0.9942582f;
// A draw of 2^31 becomes 1 here, and 0 once the noise loop has subtracted its 1.
constexpr float NOISE_SCALE = 1.0f / 2147483648.0f;  // 2^-31
constexpr float RANDOM_SCALE = 1.0f / 4294967296.0f; // 2^-32
constexpr float REVERB_SEND_SCALE = 0.5f;
constexpr float INPUT_MIX_SCALE = 0.5f;
constexpr float FX_CONSTANT = 0.375f;
// Gains that decay towards 0 are set to 0 before they turn subnormal.
constexpr float GAIN_FLOOR = 1e-20f;
constexpr unsigned char FX_TYPE_LAST = SYNTH_DSP_FX_TYPE_LAST;
// Types count from 1, so the number of modulator types is also the last valid type and is compared
// with <=.
constexpr unsigned char MOD_TYPE_LAST = SYNTH_DSP_MOD_TYPE_COUNT;
constexpr unsigned LEVEL_TABLE_SIZE = SYNTH_DSP_FX_LEVELS;

// Stands in for absent inputs, is the source for clearing blocks, and feeds followers that decay
// on silence.
alignas(16) constexpr float SILENCE[N] = {};

// A NaN fails both comparisons and is returned unchanged, so a clamped value can still be NaN.
float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
// Lets a released gain arrive at exactly 0, which the skip tests below compare against. At
// SMOOTH_MIX a gain of 1 with target 0 passes the floor after about 8000 samples; without the
// floor it would stay just above 0 for much longer and keep its source rendering.
float flush(float g) { return (g < GAIN_FLOOR && g > -GAIN_FLOOR) ? 0.0f : g; }

// Reads a parameter by its offset in the patch together with this chunk's mapping results, so it
// can be used only after the mappings have been evaluated. Both pointers are borrowed.
struct reader_t {
    const unsigned char* patch;
    const float* results;
    float value(unsigned offset) const { return dsp_param_value(patch[offset], results); }
    float unit(unsigned offset) const { return dsp_param_unit(patch[offset], results); }
};

// The one-pole smoother y = (y - t) c + t over one chunk in closed form,
// y_i = t + (y_0 - t) c^(i + 1), so that the audio loops around it have no
// chain from sample to sample.
struct ramp_powers_t {
    float p[N];
};
// Entry i holds c^(i + 1), not c^i: for c = 0.5 the table starts 0.5, 0.25, 0.125. The first
// sample of a chunk is therefore already one step on from the stored state.
constexpr ramp_powers_t make_powers(float c) {
    ramp_powers_t r{};
    float x = 1.0f;
    for (size_t i = 0; i < N; ++i) r.p[i] = x *= c;
    return r;
}
constexpr ramp_powers_t SAMPLE_POWERS = make_powers(DSP_SMOOTH_SAMPLE);
// With this coefficient a gain covers about 63 percent of the way to its target in some 174
// samples.
constexpr ramp_powers_t MIX_POWERS = make_powers(SMOOTH_MIX);

// The chunk's gains, computed where they are used rather than stored in a
// block of their own and read back.
struct ramp_t {
    float target;
    // Distance of the state from the target when the chunk began; negative while the gain rises.
    float d;
    // Points at one of the two constant tables above, so copying a ramp copies no powers.
    const float* p;
    float operator[](size_t i) const { return target + d * p[i]; }
};

// The ramp from `y` to `target`; the state moves to its last gain.
ramp_t ramp(float& y, float target, const ramp_powers_t& powers) {
    // Takes the old state before the next line overwrites it. From y = 0 to target 1 with c = 0.5,
    // d is -1 and the gains run 0.5, 0.75, 0.875.
    const ramp_t g{target, y - target, powers.p};
    // The next chunk starts from the last gain used, so there is no step at the boundary. This has
    // to happen once per chunk for each state, even when the gains themselves are not needed.
    y = flush(g[N - 1]);
    return g;
}

// Adds `src` times a smoothed gain to `dst`, and returns what was added in
// `added` when given.
void mix_into(float* dst, const float* src, float& gain, float target, float* added) {
    const ramp_t g = ramp(gain, target, MIX_POWERS);
    // `added` is overwritten, not accumulated, so it holds this source's share alone while `dst`
    // holds the sum.
    if (added != nullptr) {
        for (size_t i = 0; i < N; ++i) {
            added[i] = src[i] * g[i];
            dst[i] += added[i];
        }
    } else {
        for (size_t i = 0; i < N; ++i) dst[i] += src[i] * g[i];
    }
}

void scale(float* x, float& gain, float target, const ramp_powers_t& powers) {
    const ramp_t g = ramp(gain, target, powers);
    for (size_t i = 0; i < N; ++i) x[i] *= g[i];
}

// Both channels share one gain state. Calling scale() once per channel would advance it twice in a
// chunk and give the right channel later gains than the left.
void scale_stereo(float* left, float* right, float& gain, float target, const ramp_powers_t& powers) {
    const ramp_t g = ramp(gain, target, powers);
    for (size_t i = 0; i < N; ++i) {
        left[i] *= g[i];
        right[i] *= g[i];
    }
}

// Gains (and the smoother states they ramp between) under which +0 stays +0:
// finite and not negative, which a NaN is not either.
bool output_gains_plain(float a, float b, float c, float d) {
    // A negative gain would turn +0 into -0, and an infinite one would turn it into NaN, hence
    // both bounds. Callers with fewer than four gains fill up with 0, which passes.
    const auto plain = [](float x) { return x >= 0.0f && x <= FLT_MAX; };
    return plain(a) && plain(b) && plain(c) && plain(d);
}
// Pans, whose complements must not turn negative either.
bool pans_plain(float a, float b, float c, float d) {
    // A pan of 1.2 would give the left side a gain of 1 - 1.2 = -0.2, and +0 times that is -0.
    const auto plain = [](float x) { return x >= 0.0f && x <= 1.0f; };
    return plain(a) && plain(b) && plain(c) && plain(d);
}

// Runs the destructor but frees no memory, as the model sits in its slot's own block. Setting the
// pointer to null makes a second call harmless and lets process() see an empty slot.
void destroy_osc(synth_dsp_osc*& object) {
    if (object != nullptr) object->~synth_dsp_osc();
    object = nullptr;
}
// Effects are kept as byte pointers, so the object has to be recovered from the pointer before its
// destructor can run.
void destroy_fx(unsigned char*& object) {
    if (object != nullptr) synth_dsp_fx_object(object)->~synth_dsp_fx();
    object = nullptr;
}
void destroy_mod(unsigned char*& object) {
    if (object != nullptr) synth_dsp_mod_object(object)->~synth_dsp_mod();
    object = nullptr;
}

// The signal-level record of the snapshot voice, when it is rendered.
struct levels_t {
    // Receives the display levels. The snapshot's pointer is null for a voice that is not being
    // shown, which turns all level work off.
    float* record;
    synth_dsp_audio_snapshotter* followers;
    // Copy of silence_skipping. When it is false the followers run over each block in full.
    bool skipping;
    // Both pointers are needed. follow() and follow_silence() use `followers` without checking it,
    // so they may be called only when this holds.
    explicit operator bool() const { return record != nullptr && followers != nullptr; }
    float follow(unsigned entry, const float* x) const {
        float& v = followers->follower[entry];
        // A follower at 0 on silence stays at 0, (0 - 0) c + 0 sample after
        // sample, and shows 0.
        if (skipping && v == 0.0f && dsp_block_is_zero(x, N)) return 0.0f;
        // Updates the follower in place and returns the display level, not the raw follower value.
        return synth_dsp_signal_level(v, x, N);
    }
    // The same for a chunk known to be silent, without reading it.
    float follow_silence(unsigned entry) const {
        // A follower that is still above 0 has to decay through the silent samples; returning 0 at
        // once would make the display drop abruptly.
        float& v = followers->follower[entry];
        if (skipping && v == 0.0f) return 0.0f;
        return synth_dsp_signal_level(v, SILENCE, N);
    }
};

// Inputs of the output stages of a chunk that is not known to be silent.
struct output_args_t {
    // The pointers are borrowed for one call. `reverb_block` is read only when `reverb_on` is set,
    // and `monitor` only when `point` selects an audition.
    const float* main;
    const float* aux;
    const float* reverb_block;
    const float* monitor;
    float* out_left;
    float* out_right;
    // Targets rather than current gains; the states that move towards them are members of the
    // voice.
    float main_level, aux_level, pan_main_target, pan_aux_target, wet, master_target, fade_target;
    bool reverb_on;
    synth_dsp_monitor_point_t point;
};

// 10-13: levels, pans, reverb return, audition, master level and fade.
DSP_HOT DSP_VECTOR_CLONES void output_stages(synth_dsp& v, const output_args_t& a, const levels_t& levels) {
    const float* const main = a.main;
    const float* const aux = a.aux;
    const float* const reverb_block = a.reverb_block;
    const float* const monitor = a.monitor;
    float* const out_left = a.out_left;
    float* const out_right = a.out_right;
    const float main_level = a.main_level, aux_level = a.aux_level, wet = a.wet;
    const float pan_main_target = a.pan_main_target, pan_aux_target = a.pan_aux_target;
    const float master_target = a.master_target, fade_target = a.fade_target;
    const bool reverb_on = a.reverb_on;
    const synth_dsp_monitor_point_t point = a.point;
    float& level_main = v.level_main;
    float& level_aux = v.level_aux;
    float& pan_main = v.pan_main;
    float& pan_aux = v.pan_aux;
    float& reverb_wet_left = v.reverb_wet_left;
    float& reverb_wet_right = v.reverb_wet_right;
    float& master_gain = v.master_gain;
    float& fade_gain = v.fade_gain;
    // The buses themselves stay as the effects left them, for the modulators.
    alignas(16) float main_out[N];
    alignas(16) float aux_out[N];
    std::memcpy(main_out, main, sizeof main_out);
    std::memcpy(aux_out, aux, sizeof aux_out);
    // The two levels are ramped per sample, while the pans below take one step per chunk and stay
    // constant within it.
    scale(main_out, level_main, main_level, SAMPLE_POWERS);
    scale(aux_out, level_aux, aux_level, SAMPLE_POWERS);
    if (levels) {
        levels.record[SYNTH_DSP_LEVEL_MAIN] = levels.follow(SYNTH_DSP_LEVEL_MAIN, main_out);
        levels.record[SYNTH_DSP_LEVEL_AUX] = levels.follow(SYNTH_DSP_LEVEL_AUX, aux_out);
    }
    pan_main = dsp_smooth_step(pan_main, pan_main_target, DSP_SMOOTH_CHUNK_SLOW);
    pan_aux = dsp_smooth_step(pan_aux, pan_aux_target, DSP_SMOOTH_CHUNK_SLOW);
    // Locals, so that the loop need not reload them after every store.
    const float p_main = pan_main, p_aux = pan_aux;
    // A linear pan: 0.25 sends 0.75 of a bus to the left and 0.25 to the right, and 0.5 sends half
    // to each. The outputs are assigned, not added to, so whatever the caller's blocks held is
    // replaced.
    for (size_t i = 0; i < N; ++i) {
        out_left[i] = aux_out[i] * (1.0f - p_aux) + main_out[i] * (1.0f - p_main);
        out_right[i] = aux_out[i] * p_aux + main_out[i] * p_main;
    }
    // Taken before the reverb return, so these two entries show the dry signal only.
    if (levels) {
        levels.record[SYNTH_DSP_LEVEL_PAN_LEFT] = levels.follow(SYNTH_DSP_LEVEL_PAN_LEFT, out_left);
        levels.record[SYNTH_DSP_LEVEL_PAN_RIGHT] = levels.follow(SYNTH_DSP_LEVEL_PAN_RIGHT, out_right);
    }
    // Crossfades from dry to wet: with dry 0.8, reverb 0.2 and a gain of 0.25 the result is 0.8 -
    // 0.6 * 0.25 = 0.65. The reverb is a single block used for both sides. While it is bypassed
    // the wet states keep their values.
    if (reverb_on) {
        const ramp_t w_left = ramp(reverb_wet_left, wet, SAMPLE_POWERS);
        const ramp_t w_right = ramp(reverb_wet_right, wet, SAMPLE_POWERS);
        for (size_t i = 0; i < N; ++i) {
            out_left[i] += (reverb_block[i] - out_left[i]) * w_left[i];
            out_right[i] += (reverb_block[i] - out_right[i]) * w_right[i];
        }
    }

    // Audition of one point instead of the voice.
    if (point <= SYNTH_DSP_MONITOR_REVERB) {
        // Replaces the panned mix on both sides with the same block. The stages above have run all
        // the same, so their states stay current for when the audition ends, and the master level
        // and fade below still apply.
        std::memcpy(out_left, monitor, N * sizeof(float));
        std::memcpy(out_right, monitor, N * sizeof(float));
    }

    // Master level, applied once.
    scale_stereo(out_left, out_right, master_gain, master_target, SAMPLE_POWERS);
    // Read before the fade, so a soft reset does not show in the output levels.
    if (levels) {
        levels.record[SYNTH_DSP_LEVEL_OUT_LEFT] = levels.follow(SYNTH_DSP_LEVEL_OUT_LEFT, out_left);
        levels.record[SYNTH_DSP_LEVEL_OUT_RIGHT] = levels.follow(SYNTH_DSP_LEVEL_OUT_RIGHT, out_right);
    }

    // Soft-reset fade: out while a reset is asked for and for a while
    // after it, then back in.
    scale_stereo(out_left, out_right, fade_gain, fade_target, MIX_POWERS);
}

} // namespace

// Divides the arena among the slots and the reverb, and returns how many bytes from `arena` on are
// taken, alignment included. The caller's block must be at least that long and has to outlive the
// voice's use of it.
size_t synth_dsp::setup(unsigned char* arena) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(arena);
    // The outer modulo turns a full step into none. With an alignment of 16, an address 5 past a
    // boundary needs 11 bytes, and an aligned one gives 16 % 16 = 0.
    const size_t slack = (SYNTH_DSP_ARENA_ALIGN - address % SYNTH_DSP_ARENA_ALIGN) % SYNTH_DSP_ARENA_ALIGN;
    unsigned char* base = arena + slack;
    // Each slot gets a fixed stretch of the arena whatever model it holds, so changing one slot's
    // type moves nothing else.
    for (unsigned k = 0; k < SYNTH_DSP_OSC_SLOTS; ++k)
        osc_arena[k] = base + SYNTH_DSP_ARENA_OSC + k * SYNTH_DSP_OSC_ARENA_SIZE;
    for (unsigned k = 0; k < SYNTH_DSP_FX_SLOTS; ++k)
        fx_arena[k] = base + SYNTH_DSP_ARENA_FX + k * SYNTH_DSP_FX_ARENA_SIZE;
    for (unsigned k = 0; k < SYNTH_DSP_MOD_SLOTS; ++k)
        mod_arena[k] = base + SYNTH_DSP_ARENA_MOD + k * SYNTH_DSP_MOD_ARENA_SIZE;
    // Gives the reverb its buffer. Later resets pass no address and reuse this one.
    reverb.reset(base + SYNTH_DSP_ARENA_REVERB);
    reverb_stale = 0;
    reverb_at_rest = 0;
    reverb_quiet_chunks = 0;
    silence_skipping = true;
    synth_dsp_control_reset(control);
    // No parameter byte is marked as modulated until the mappings have run.
    for (int16_t& offset : snapshot.offsets) offset = PATCH_SNAPSHOT_NO_OFFSET;
    return slack + SYNTH_DSP_ARENA_USED;
}

// Returns the voice to its starting state and builds models for `patch`. The arena pointers from
// setup() must already be in place, since the new models receive them.
void synth_dsp::reset(unsigned char* patch) {
    // The destructors run first, while the pointers still lead to live objects in the slots'
    // storage.
    for (unsigned k = 0; k < SYNTH_DSP_OSC_SLOTS; ++k) destroy_osc(osc[k]);
    for (unsigned k = 0; k < SYNTH_DSP_FX_SLOTS; ++k) destroy_fx(fx[k]);
    for (unsigned k = 0; k < SYNTH_DSP_MOD_SLOTS; ++k) destroy_mod(mod[k]);
    // The built types must go back to none along with the objects. Otherwise the change calls
    // below would find the type unchanged, return early and leave the slot without a model.
    std::memset(built_osc, 0, sizeof built_osc);
    std::memset(chunk_osc_type, 0, sizeof chunk_osc_type);
    std::memset(built_fx, 0, sizeof built_fx);
    std::memset(built_mod, 0, sizeof built_mod);
    std::memset(trigger_flags, 0, sizeof trigger_flags);
    std::memset(snapshot.value_sources, 0, sizeof snapshot.value_sources);
    std::memset(snapshot.gate_flags, 0, sizeof snapshot.gate_flags);
    // Smoother and route state is dropped, so the first chunk's mappings do not glide on from the
    // previous sound.
    std::memset(mapping_smoothers, 0, sizeof mapping_smoothers);
    std::memset(mapping_routes, 0, sizeof mapping_routes);
    for (unsigned k = 0; k < SYNTH_DSP_OSC_SLOTS; ++k) {
        // All gains start at 0, so a voice rises from silence along its ramps instead of starting
        // with a step.
        osc_main_gain[k] = osc_aux_gain[k] = osc_monitor_gain[k] = 0.0f;
        // Marks the slot as not sounding, so its first audible chunk is flagged as a start.
        osc_audible[k] = 0;
    }
    noise_main_gain = noise_aux_gain = 0.0f;
    reverb_send_main = reverb_send_aux = reverb_send = 0.0f;
    reverb_wet_left = reverb_wet_right = 0.0f;
    master_gain = fade_gain = 0.0f;
    pan_main = pan_aux = level_main = level_aux = 0.0f;
    // The poly sources keep their note until another note fills them; until
    // the first one does they read a neutral note, not the bottom one. The
    // control stage fills every other source from the first chunk on.
    for (float& p : pitch) p = 0.0f;
    for (unsigned k = metapatch_type_pitch_source_poly_first; k <= metapatch_type_pitch_source_poly_third; ++k)
        pitch[k] = SYNTH_DSP_PITCH_NONE;
    synth_dsp_control_reset(control);
    // The buffer is not cleared here. The first chunk that has the reverb switched on does it, so
    // a patch that bypasses the reverb does not pay for it.
    reverb_stale = 1;
    reverb_at_rest = 0;
    reverb_quiet_chunks = 0;

    // Fresh models for every slot the patch fills. Each clears only the arena
    // bytes it uses.
    for (unsigned k = 0; k < SYNTH_DSP_OSC_SLOTS; ++k)
        chunk_osc_type[k] = patch[SYNTH_DSP_OSC_OFFSET + k * SYNTH_DSP_SLOT_STRIDE + SYNTH_DSP_OSC_BYTE_TYPE];
    // A second loop, because change_osc() resolves a slot from the table of types, and that table
    // has to describe the new patch before the first model is built.
    for (unsigned k = 0; k < SYNTH_DSP_OSC_SLOTS; ++k) {
        const unsigned char type = chunk_osc_type[k];
        // Empty slots and unknown types keep the null pointer left by the destruction above.
        if (type == SYNTH_DSP_OSC_TYPE_NONE || type > SYNTH_DSP_OSC_TYPE_REPLICANT) continue;
        // A replicant in the first slot gets no model; process() leaves the slot silent too.
        if (k == 0 && type == SYNTH_DSP_OSC_TYPE_REPLICANT) continue;
        change_osc(k, static_cast<metapatch_type_osc_type_t>(type));
    }
    for (unsigned k = 0; k < SYNTH_DSP_FX_SLOTS; ++k) {
        const unsigned char type = patch[SYNTH_DSP_FX_OFFSET + k * SYNTH_DSP_SLOT_STRIDE];
        if (type >= 1 && type <= FX_TYPE_LAST) change_fx(k, static_cast<metapatch_type_fx_type_t>(type));
    }
    for (unsigned k = 0; k < SYNTH_DSP_MOD_SLOTS; ++k) {
        const unsigned char type = patch[SYNTH_DSP_MOD_OFFSET + k * SYNTH_DSP_SLOT_STRIDE];
        if (type >= 1 && type <= MOD_TYPE_LAST) change_mod(k, static_cast<metapatch_type_mod_type_t>(type));
    }
}

// Ignores a slot that is out of range. It does not check the type itself; reset() filters it
// before calling.
void synth_dsp::change_osc(unsigned long slot, metapatch_type_osc_type_t type) {
    if (slot >= SYNTH_DSP_OSC_SLOTS) return;
    chunk_osc_type[slot] = type;
    // A replicant resolves to the type it stands for, which is why the requested type goes into
    // the table first and the resolved one is compared and stored.
    const unsigned char resolved = synth_dsp_osc_resolve_slot(chunk_osc_type, unsigned(slot)).type;
    // With the same resolved type the running model stays, and with it its phase and other state.
    if (resolved == built_osc[slot]) return;
    // The old model has to be destroyed before the new one is built, as both use the same block
    // and arena stretch.
    destroy_osc(osc[slot]);
    built_osc[slot] = resolved;
    osc[slot] = synth_dsp_make_osc(resolved, osc_blocks[slot].bytes, osc_arena[slot]);
}

// A repeated type returns early, so an effect keeps its state. For a new type the order is the
// same as for oscillators: destroy, record, build in place.
void synth_dsp::change_fx(unsigned long slot, metapatch_type_fx_type_t type) {
    if (slot >= SYNTH_DSP_FX_SLOTS || type == built_fx[slot]) return;
    destroy_fx(fx[slot]);
    built_fx[slot] = type;
    fx[slot] = synth_dsp_make_fx(type, fx_blocks[slot].bytes, fx_arena[slot]);
}

// Works as change_fx() does, on the modulator slots.
void synth_dsp::change_mod(unsigned long slot, metapatch_type_mod_type_t type) {
    if (slot >= SYNTH_DSP_MOD_SLOTS || type == built_mod[slot]) return;
    destroy_mod(mod[slot]);
    built_mod[slot] = type;
    mod[slot] = synth_dsp_make_mod(type, mod_blocks[slot].bytes, mod_arena[slot]);
}

// Renders one chunk into `out_left` and `out_right`, overwriting both. Returns true in a chunk
// that is fading out and whose fade gain has fallen below SYNTH_DSP_FADE_DONE. The single return
// sits after the mapping restore; an early exit added in between would leave the patch bytes
// unrestored and the control stage behind by a chunk.
DSP_HOT bool synth_dsp::process(synth_input_t const& input, float const* in_left, float const* in_right, float* out_left,
                        float* out_right, unsigned char* patch, float gain, bool soft_reset, OrvelExternalTuner const* tuner,
                        unsigned int time_ms, tuning_table_t const& tuning,
                        synth_dsp_audio_snapshotter* snapshotter, synth_dsp_monitor_point_t point) {
    // Absent inputs become a silent block, so the stages below need no null checks.
    if (in_left == nullptr) in_left = SILENCE;
    if (in_right == nullptr) in_right = SILENCE;
    // Points at the snapshot's live array, so what the control stage writes at the end of this
    // chunk is what the mappings read in the next.
    float* vs = snapshot.value_sources;
    const levels_t levels{snapshot.signal_levels, snapshotter, silence_skipping};

    // 1-2. Mappings, the constant and the random source.
    synth_dsp_mapping_results_t results;
    // Comes first because the reader, the level table and the mix parameters all depend on its
    // results.
    synth_dsp_mapping_evaluate(patch, vs, mapping_smoothers, mapping_routes, results, snapshot.mapping_outputs);
    const reader_t r{patch, results.value};
    vs[metapatch_type_value_source_constant] = 1.0f;
    // Drawn after the mappings were evaluated, so this chunk's mappings do not see the new value.
    // A draw of 2^31 gives 0.5.
    vs[metapatch_type_value_source_random] = float(dsp_random()) * RANDOM_SCALE;

    // 3. Level table: the voice expression and each oscillator's own.
    float level_table[LEVEL_TABLE_SIZE] = {};
    // Entry 0 of the table stays 0, entry 1 is the voice expression, and the oscillators follow
    // from entry 2. The effects receive the same table.
    const float* voice_expression = synth_dsp_mapping_find(results, SYNTH_DSP_MAPPING_MODULE_GENERAL, 0);
    level_table[1] = voice_expression != nullptr ? *voice_expression : 0.0f;
    for (unsigned k = 0; k < SYNTH_DSP_OSC_SLOTS; ++k) {
        const float* own = synth_dsp_mapping_find(
            results, static_cast<unsigned char>(SYNTH_DSP_MAPPING_MODULE_OSC1 + k), 0);
        // The two levels are added later, so a lack of mappings must not mute the slot. With
        // neither mapped the sum is 0 + 1 = 1; with only the voice expression at 0.6 it is 0.6 + 0
        // = 0.6; with both at 0.6 and 0.7 it is 1.3, clamped to 1.
        level_table[2 + k] = own != nullptr ? *own : (voice_expression != nullptr ? 0.0f : 1.0f);
    }

    // 4. Mix parameters.
    float mix_main[SYNTH_DSP_OSC_SLOTS];
    float mix_aux[SYNTH_DSP_OSC_SLOTS];
    for (unsigned k = 0; k < SYNTH_DSP_OSC_SLOTS; ++k) {
        mix_main[k] = r.unit(SYNTH_DSP_MIX_MAIN + SYNTH_DSP_MIX_OSC1 + k);
        mix_aux[k] = r.unit(SYNTH_DSP_MIX_AUX + SYNTH_DSP_MIX_OSC1 + k);
    }

    // Copied from silence rather than zero-initialised: the compiler would
    // clear them with a string instruction whose start-up costs more.
    alignas(16) float main[N];
    alignas(16) float aux[N];
    alignas(16) float monitor[N];
    std::memcpy(main, SILENCE, sizeof main);
    std::memcpy(aux, SILENCE, sizeof aux);
    std::memcpy(monitor, SILENCE, sizeof monitor);
    // Both buses hold +0 in every sample, known without looking. Kept only
    // while skipping: it lets later stages skip their reading.
    bool buses_clear = silence_skipping;
    alignas(16) float block[N];
    alignas(16) float scratch[SYNTH_DSP_OSC_SCRATCH_BLOCKS][N];
    alignas(16) float input_mix[N];
    // The mean of both inputs, so two equal channels give the same signal back.
    for (size_t i = 0; i < N; ++i) input_mix[i] = (in_left[i] + in_right[i]) * INPUT_MIX_SCALE;

    // 5. Oscillators.
    for (unsigned k = 0; k < SYNTH_DSP_OSC_SLOTS; ++k) {
        // Written before any of the `continue` paths, so a slot that is skipped shows 0 rather
        // than its last level.
        if (levels) levels.record[SYNTH_DSP_LEVEL_OSC_MAIN + k] = levels.record[SYNTH_DSP_LEVEL_OSC_AUX + k] = 0.0f;
        unsigned char* bytes = patch + SYNTH_DSP_OSC_OFFSET + k * SYNTH_DSP_SLOT_STRIDE;
        const unsigned char type = bytes[SYNTH_DSP_OSC_BYTE_TYPE];
        // The table is filled as the loop goes: for slot k, the entries up to k are from this
        // chunk and the later ones still from the one before.
        chunk_osc_type[k] = type;
        if (type == SYNTH_DSP_OSC_TYPE_NONE || type > SYNTH_DSP_OSC_TYPE_REPLICANT) {
            // The type may change in the patch bytes without change_osc() being called, so both
            // this branch and the comparison below bring the slot's model in line with the patch.
            if (built_osc[k] != SYNTH_DSP_OSC_TYPE_NONE) {
                destroy_osc(osc[k]);
                built_osc[k] = SYNTH_DSP_OSC_TYPE_NONE;
            }
            osc_audible[k] = 0;
            continue;
        }
        if (k == 0 && type == SYNTH_DSP_OSC_TYPE_REPLICANT) {
            osc_audible[k] = 0;
            continue;
        }
        const synth_dsp_osc_slot_source_t source = synth_dsp_osc_resolve_slot(chunk_osc_type, k);
        // Compares resolved types, so a replicant is rebuilt when the type it follows changes.
        if (source.type != built_osc[k]) {
            destroy_osc(osc[k]);
            built_osc[k] = source.type;
            osc[k] = synth_dsp_make_osc(source.type, osc_blocks[k].bytes, osc_arena[k]);
        }
        if (osc[k] == nullptr) {
            osc_audible[k] = 0;
            continue;
        }
        // For example, 0.7 from the slot's own mapping and 0.5 from the voice expression make 1.2,
        // which is clamped to 1.
        const float level = clamp01(level_table[2 + k] + level_table[1]);
        const bool audible = level > 0.0f;
        synth_dsp_osc_process_param_t p{};
        p.output = block;
        for (unsigned s = 0; s < SYNTH_DSP_OSC_SCRATCH_BLOCKS; ++s) p.scratch[s] = scratch[s];
        // Refilled for each slot, since scratch blocks are shared and the previous model may have
        // overwritten this one.
        std::memcpy(scratch[1], input_mix, sizeof input_mix);
        p.input_left = in_left;
        p.input_right = in_right;
        p.silence = SILENCE;
        // Parameters come from the resolved source slot. A replicant's own bytes are passed
        // separately in `replicant_bytes`.
        p.bytes = patch + SYNTH_DSP_OSC_OFFSET + source.source * SYNTH_DSP_SLOT_STRIDE;
        p.module_index = static_cast<unsigned char>(metapatch_type_module_list_osc1 + k);
        p.value_sources = vs;
        p.trigger_flags = trigger_flags;
        p.pitch = pitch;
        p.mapping_results = results.value;
        p.level = level;
        p.pitch_bend = clamp(input.bend, -1.0f, 1.0f);
        p.audible = audible;
        // True only in the first audible chunk after an inaudible one: levels 0, 0.3, 0.3, 0, 0.2
        // give a start in the second and fifth chunk.
        p.start = audible && osc_audible[k] == 0;
        // Set by the control stage at the end of the previous chunk, like the pitches and trigger
        // flags passed here.
        p.builder_input = control.note_changed != 0;
        p.tuning = nullptr;
        p.replicant_bytes = source.replicant ? bytes : nullptr;
        // Stored only after `p.start` has been worked out from the old value.
        osc_audible[k] = audible;

        // Mixed at gains that are 0 and stay 0, shown nowhere: the buses gain
        // nothing from it, and a model that can moves on without rendering.
        // A model that slews its own level renders, so it is never skipped.
        const float f_in = osc[k]->uses_level_internally() ? 1.0f : p.level;
        // Tests the current gains as well as the targets: a gain still falling to 0 is audible, so
        // its oscillator has to be rendered until the ramp has ended.
        const bool unheard = silence_skipping && !levels && point != SYNTH_DSP_MONITOR_OSC1 + k &&
                             clamp01((f_in * mix_main[k]) * (f_in * mix_main[k])) == 0.0f &&
                             clamp01((f_in * mix_aux[k]) * (f_in * mix_aux[k])) == 0.0f &&
                             osc_main_gain[k] == 0.0f && osc_aux_gain[k] == 0.0f;
        // When the model declines to advance without rendering, control falls through to a normal
        // rendering.
        if (unheard && osc[k]->advance_unheard(p)) continue;
        osc[k]->process(p);
        // A model may hand back a level of its own (the two-formant oscillator
        // slews it), so the record's level after rendering is the one applied.
        const float f = osc[k]->uses_level_internally() ? 1.0f : p.level;
        // The product of level and mix is squared: level 0.5 and mix 0.8 give 0.4, and a gain of
        // 0.16.
        const float main_target = clamp01((f * mix_main[k]) * (f * mix_main[k]));
        const float aux_target = clamp01((f * mix_aux[k]) * (f * mix_aux[k]));
        // At gains that are 0 and stay 0 a finite block adds zeros, which
        // leave a bus of +0 as it is.
        const bool adds_nothing = buses_clear && main_target == 0.0f && aux_target == 0.0f &&
                                  osc_main_gain[k] == 0.0f && osc_aux_gain[k] == 0.0f &&
                                  dsp_block_is_finite(block, N);
        // The finite check matters because infinity or NaN times 0 is NaN, which would reach the
        // bus. It comes last in the condition, as it is the only part that reads the block.
        if (adds_nothing) {
            osc_main_gain[k] = osc_aux_gain[k] = 0.0f;
        } else {
            mix_into(main, block, osc_main_gain[k], main_target, nullptr);
            mix_into(aux, block, osc_aux_gain[k], aux_target, nullptr);
            buses_clear = false;
        }
        // The audition uses the level alone, unsquared and without the mix amounts, so an
        // oscillator can be heard even when it is mixed into neither bus.
        if (point == SYNTH_DSP_MONITOR_OSC1 + k) mix_into(monitor, block, osc_monitor_gain[k], f, nullptr);
        if (levels) {
            const float q = levels.follow(SYNTH_DSP_LEVEL_OSC_MAIN + k, block);
            // Both entries follow the same block, so one pass is enough, and the aux follower is
            // kept equal by copying.
            levels.followers->follower[SYNTH_DSP_LEVEL_OSC_AUX + k] =
                levels.followers->follower[SYNTH_DSP_LEVEL_OSC_MAIN + k];
            // Shows the source's level scaled by the target gain, not the ramped signal: 0.8 at a
            // target of 0.25 shows 0.2.
            levels.record[SYNTH_DSP_LEVEL_OSC_MAIN + k] = q * main_target;
            levels.record[SYNTH_DSP_LEVEL_OSC_AUX + k] = q * aux_target;
        }
    }

    // 6. Noise and input.
    {
        const unsigned char main_source = patch[SYNTH_DSP_MIX_MAIN + SYNTH_DSP_MIX_NOISE_SOURCE];
        const unsigned char aux_source = patch[SYNTH_DSP_MIX_AUX + SYNTH_DSP_MIX_NOISE_SOURCE];
        const float main_noise = r.unit(SYNTH_DSP_MIX_MAIN + SYNTH_DSP_MIX_NOISE);
        const float aux_noise = r.unit(SYNTH_DSP_MIX_AUX + SYNTH_DSP_MIX_NOISE);
        const float main_target = clamp01(main_noise * main_noise);
        const float aux_target = clamp01(aux_noise * aux_noise);
        // A gain above 0 with target 0 still counts, so noise that is turned down fades out along
        // its ramp instead of being cut off.
        const auto heard = [](float target, float gain) { return target > 0.0f || gain > 0.0f; };
        const bool main_heard = heard(main_target, noise_main_gain);
        const bool aux_heard = heard(aux_target, noise_aux_gain);
        // White noise is drawn only when a bus plays it.
        alignas(16) float noise[N];
        // One block is drawn for both buses, so when both play white noise they get identical
        // samples.
        if ((main_heard && main_source == metapatch_type_noise_source_white_noise) ||
            (aux_heard && aux_source == metapatch_type_noise_source_white_noise))
            for (size_t i = 0; i < N; ++i) noise[i] = float(dsp_random()) * NOISE_SCALE - 1.0f;
        const auto signal = [&](unsigned char source) -> const float* {
            switch (source) {
            case metapatch_type_noise_source_input_left: return in_left;
            case metapatch_type_noise_source_input_right: return in_right;
            case metapatch_type_noise_source_input_mix: return input_mix;
            default: return noise;
            }
        };
        alignas(16) float added[N];
        if (main_heard) {
            mix_into(main, signal(main_source), noise_main_gain, main_target, added);
            buses_clear = false;
            if (levels) levels.record[SYNTH_DSP_LEVEL_NOISE_MAIN] = levels.follow(SYNTH_DSP_LEVEL_NOISE_MAIN, added);
        } else if (levels) {
            levels.record[SYNTH_DSP_LEVEL_NOISE_MAIN] = levels.follow_silence(SYNTH_DSP_LEVEL_NOISE_MAIN);
        }
        // `added` is reused here; the main bus's share has already been measured.
        if (aux_heard) {
            mix_into(aux, signal(aux_source), noise_aux_gain, aux_target, added);
            buses_clear = false;
            if (levels) levels.record[SYNTH_DSP_LEVEL_NOISE_AUX] = levels.follow(SYNTH_DSP_LEVEL_NOISE_AUX, added);
        } else if (levels) {
            levels.record[SYNTH_DSP_LEVEL_NOISE_AUX] = levels.follow_silence(SYNTH_DSP_LEVEL_NOISE_AUX);
        }
    }

    // 7. Monitor taps before the effects.
    if (point == SYNTH_DSP_MONITOR_MAIN) std::memcpy(monitor, main, sizeof monitor);
    // Taken here because the effects work in place, so the dry buses are gone afterwards.
    if (point == SYNTH_DSP_MONITOR_AUX) std::memcpy(monitor, aux, sizeof monitor);

    // 8. Effects, in place on the buses.
    {
        // Carries the level of the last active stage along the chain. An empty slot repeats it, so
        // the display does not drop to 0 there.
        float main_entry = levels ? levels.record[SYNTH_DSP_LEVEL_NOISE_MAIN] : 0.0f;
        float aux_entry = levels ? levels.record[SYNTH_DSP_LEVEL_NOISE_AUX] : 0.0f;
        for (unsigned n = 0; n < SYNTH_DSP_FX_SLOTS; ++n) {
            const unsigned char* bytes = patch + SYNTH_DSP_FX_OFFSET + n * SYNTH_DSP_SLOT_STRIDE;
            const unsigned char type = bytes[SYNTH_DSP_FX_BYTE_TYPE];
            if (levels) {
                levels.record[SYNTH_DSP_LEVEL_FX_MAIN + n] = main_entry;
                levels.record[SYNTH_DSP_LEVEL_FX_AUX + n] = aux_entry;
            }
            // Any other type skips the slot and keeps its object for a return.
            if (type < 1 || type > FX_TYPE_LAST) continue;
            // An unchanged type keeps its object, so delay lines and filter states run on from
            // chunk to chunk.
            if (type != built_fx[n]) {
                destroy_fx(fx[n]);
                built_fx[n] = type;
                fx[n] = synth_dsp_make_fx(static_cast<metapatch_type_fx_type_t>(type), fx_blocks[n].bytes,
                                          fx_arena[n]);
            }
            if (fx[n] == nullptr) continue;
            synth_dsp_fx_process_param_t p{};
            p.main = main;
            p.aux = aux;
            for (unsigned s = 0; s < SYNTH_DSP_FX_SCRATCH_BLOCKS; ++s) p.scratch[s] = scratch[s];
            std::memcpy(scratch[1], input_mix, sizeof input_mix);
            p.silence = SILENCE;
            p.input_left = in_left;
            p.input_right = in_right;
            p.bytes = bytes;
            p.module_index = static_cast<unsigned char>(SYNTH_DSP_FX_MODULE_INDEX_FIRST + n);
            p.value_sources = vs;
            p.trigger_flags = trigger_flags;
            p.gate_flags = snapshot.gate_flags;
            p.pitch = pitch;
            p.levels = level_table;
            p.mapping_results = results.value;
            p.zero = 0;
            p.constant = FX_CONSTANT;
            // The count left by the previous chunk's control stage; this chunk's comes only after
            // the audio is done.
            p.clock = control.clock.count;
            synth_dsp_fx_object(fx[n])->process(p);
            // An effect may still be sounding from earlier input, so the buses can no longer be
            // taken as +0 without being read.
            buses_clear = false;
            if (levels) {
                main_entry = levels.record[SYNTH_DSP_LEVEL_FX_MAIN + n] = levels.follow(SYNTH_DSP_LEVEL_FX_MAIN + n, main);
                aux_entry = levels.record[SYNTH_DSP_LEVEL_FX_AUX + n] = levels.follow(SYNTH_DSP_LEVEL_FX_AUX + n, aux);
            }
            // Reached only when the slot's effect has run. Auditioning an empty slot leaves
            // `monitor` at silence.
            if (point == SYNTH_DSP_MONITOR_FX1 + n) {
                // Picks the bus the effect works on: the mean of both for 0, main for 1, aux for
                // 2. Any other answer leaves the audition silent.
                switch (metapatch_fx_universal_bus_type(patch, n)) {
                case 0:
                    for (size_t i = 0; i < N; ++i) monitor[i] = (main[i] + aux[i]) * 0.5f;
                    break;
                case 1: std::memcpy(monitor, main, sizeof monitor); break;
                case 2: std::memcpy(monitor, aux, sizeof monitor); break;
                default: break;
                }
            }
        }
    }

    // 9. Reverb stage.
    alignas(16) float reverb_block[N];
    // Only a bypass value of exactly 0 switches the reverb on.
    const bool reverb_on = r.value(SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_BYPASS) == 0.0f;
    bool reverb_out_clear = !reverb_on; // +0 from the reverb, known without looking
    {
        const float send_main = r.unit(SYNTH_DSP_MIX_MAIN + SYNTH_DSP_MIX_REVERB);
        const float send_aux = r.unit(SYNTH_DSP_MIX_AUX + SYNTH_DSP_MIX_REVERB);
        // Halved, so that two buses at full send add up to no more than one bus at full gain.
        const float send_main_target = send_main * REVERB_SEND_SCALE;
        const float send_aux_target = send_aux * REVERB_SEND_SCALE;
        const float send_target = r.unit(SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_SEND);
        // Buses of +0 through sends that are finite and not negative send +0.
        const bool sends_nothing =
            buses_clear && output_gains_plain(send_main_target, send_aux_target, send_target, reverb_send_main) &&
            output_gains_plain(reverb_send_aux, reverb_send, 0.0f, 0.0f);
        // The send ramps move on even when nothing is sent or the reverb is bypassed, so the sends
        // are up to date when sound returns.
        const ramp_t g_main = ramp(reverb_send_main, send_main_target, SAMPLE_POWERS);
        const ramp_t g_aux = ramp(reverb_send_aux, send_aux_target, SAMPLE_POWERS);
        const ramp_t g_send = ramp(reverb_send, send_target, SAMPLE_POWERS);
        if (sends_nothing)
            std::memcpy(reverb_block, SILENCE, sizeof reverb_block);
        else
            for (size_t i = 0; i < N; ++i) reverb_block[i] = (main[i] * g_main[i] + aux[i] * g_aux[i]) * g_send[i];
        // While bypassed, the reverb is neither run nor cleared: a tail stays in its buffer and
        // continues once the bypass ends, unless reset() has marked it stale.
        if (reverb_on) {
            // Does the clearing that reset() put off. The buffer is empty afterwards, so it counts
            // as at rest without a scan.
            if (reverb_stale != 0) {
                reverb.reset();
                reverb_stale = 0;
                reverb_at_rest = 1;
            }
            // Silence into a tail that has died away to +0 everywhere only
            // moves the kernel on. Whether it has died away is read from the
            // buffer now and then while silence comes in.
            const bool clear = sends_nothing || dsp_block_is_clear(reverb_block, N);
            // Any input puts the reverb back to work and starts the quiet count over.
            if (!clear) {
                reverb_at_rest = 0;
                reverb_quiet_chunks = 0;
            } else if (reverb_at_rest == 0 && ++reverb_quiet_chunks >= SYNTH_DSP_REVERB_REST_CHECK_CHUNKS) {
                // Restarting the count spaces out the scans: while a tail is still sounding, the
                // next look comes only after another SYNTH_DSP_REVERB_REST_CHECK_CHUNKS silent
                // chunks.
                reverb_quiet_chunks = 0;
                reverb_at_rest = reverb.at_rest() ? 1 : 0;
            }
            const float time = r.unit(SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_TIME);
            const float diffusion = r.unit(SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_DIFFUSION);
            const float damping = r.unit(SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_DAMPING);
            // The block is silent already and serves as the output as it is, so the reverb only
            // has to keep its internal position in step.
            if (clear && reverb_at_rest != 0 && silence_skipping) {
                reverb.process_at_rest(reverb_block, N, time, diffusion, damping);
                reverb_out_clear = true;
            } else
                reverb.process(reverb_block, reverb_block, N, time, diffusion, damping);
            if (point == SYNTH_DSP_MONITOR_REVERB) std::memcpy(monitor, reverb_block, sizeof monitor);
        }
        // The send entries are computed from the last effect slot's level, while the reverb's own
        // entry follows its output.
        if (levels) {
            const float* record = levels.record;
            levels.record[SYNTH_DSP_LEVEL_REVERB_MAIN] = record[SYNTH_DSP_LEVEL_FX_MAIN + SYNTH_DSP_FX_SLOTS - 1] * send_main;
            levels.record[SYNTH_DSP_LEVEL_REVERB_AUX] = record[SYNTH_DSP_LEVEL_FX_AUX + SYNTH_DSP_FX_SLOTS - 1] * send_aux;
            levels.record[SYNTH_DSP_LEVEL_REVERB] = reverb_out_clear
                                                        ? levels.follow_silence(SYNTH_DSP_LEVEL_REVERB)
                                                        : levels.follow(SYNTH_DSP_LEVEL_REVERB, reverb_block);
        }
    }

    // 10-13. The output stages. Buses and reverb at +0 (and no audition of
    // anything else) leave +0 through every gain that is finite and not
    // negative: only the smoothers and the followers move on.
    const float main_level = r.unit(SYNTH_DSP_MIX_MAIN + SYNTH_DSP_MIX_LEVEL);
    const float aux_level = r.unit(SYNTH_DSP_MIX_AUX + SYNTH_DSP_MIX_LEVEL);
    const float pan_main_target = r.unit(SYNTH_DSP_MIX_MAIN + SYNTH_DSP_MIX_PAN);
    const float pan_aux_target = r.unit(SYNTH_DSP_MIX_AUX + SYNTH_DSP_MIX_PAN);
    // A bypassed reverb gives a wet target of 0, which also passes the gain test for silence
    // below.
    const float wet = reverb_on ? r.unit(SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_DRY_WET) : 0.0f;
    const float volume = r.unit(SYNTH_DSP_GENERAL + SYNTH_DSP_GENERAL_VOLUME) * gain;
    // Squared like the mix gains: volume 0.5 at a gain of 1 gives 0.25.
    const float master_target = clamp01(volume * volume);
    const bool fading_out = soft_reset || fade_counter < SYNTH_DSP_FADE_HOLD_CHUNKS;
    const float fade_target = fading_out ? 0.0f : 1.0f;
    // Blocks are read only when their first sample is +0 already: sound
    // rarely starts a chunk with an exact zero, so a playing voice pays for
    // one look.
    const auto all_clear = [](const float* x) { return dsp_block_is_clear(x, 1) && dsp_block_is_clear(x, N); };
    // The cheap flags come before the block reads. Both targets and current states are tested
    // because each ramp runs between the two, and one negative or infinite gain on the way would
    // spoil the +0.
    const bool silent = silence_skipping && (buses_clear || (all_clear(main) && all_clear(aux))) &&
                        (reverb_out_clear || all_clear(reverb_block)) &&
                        (point > SYNTH_DSP_MONITOR_REVERB || all_clear(monitor)) &&
                        output_gains_plain(main_level, aux_level, wet, master_target) &&
                        output_gains_plain(level_main, level_aux, reverb_wet_left, reverb_wet_right) &&
                        output_gains_plain(master_gain, fade_gain, 0.0f, 0.0f) &&
                        pans_plain(pan_main_target, pan_aux_target, pan_main, pan_aux);
    // Has to move the same states by the same steps as output_stages(). A smoother added there
    // needs its counterpart here, or the gain will jump when sound returns.
    if (silent) {
        // The returned gains are dropped; the call is made for its effect on the state.
        ramp(level_main, main_level, SAMPLE_POWERS);
        ramp(level_aux, aux_level, SAMPLE_POWERS);
        pan_main = dsp_smooth_step(pan_main, pan_main_target, DSP_SMOOTH_CHUNK_SLOW);
        pan_aux = dsp_smooth_step(pan_aux, pan_aux_target, DSP_SMOOTH_CHUNK_SLOW);
        if (reverb_on) {
            ramp(reverb_wet_left, wet, SAMPLE_POWERS);
            ramp(reverb_wet_right, wet, SAMPLE_POWERS);
        }
        ramp(master_gain, master_target, SAMPLE_POWERS);
        ramp(fade_gain, fade_target, MIX_POWERS);
        dsp_block_clear<N>(out_left);
        dsp_block_clear<N>(out_right);
        if (levels)
            for (unsigned entry : {SYNTH_DSP_LEVEL_MAIN, SYNTH_DSP_LEVEL_AUX, SYNTH_DSP_LEVEL_PAN_LEFT,
                                   SYNTH_DSP_LEVEL_PAN_RIGHT, SYNTH_DSP_LEVEL_OUT_LEFT, SYNTH_DSP_LEVEL_OUT_RIGHT})
                levels.record[entry] = levels.follow_silence(entry);
    } else {
        // The fields are matched by position, and seven floats stand in a row, so this list has to
        // keep the order of output_args_t; two swapped levels would compile without complaint.
        const output_args_t args{main, aux, reverb_block, monitor, out_left, out_right, main_level, aux_level,
                                 pan_main_target, pan_aux_target, wet, master_target, fade_target, reverb_on, point};
        output_stages(*this, args, levels);
    }
    // Updated after this chunk's target was chosen. With a hold of 3, the chunk of the request and
    // the next three fade out, and the fourth after it fades in.
    if (soft_reset) fade_counter = 0;
    else if (fade_counter < SYNTH_DSP_FADE_HOLD_CHUNKS) ++fade_counter;
    // Read after the ramp has moved, so it reflects the gain at the end of this chunk. It can hold
    // for several chunks in a row.
    const bool faded = fading_out && fade_gain < SYNTH_DSP_FADE_DONE;

    // 14. Controller outputs of the matrix.
    for (unsigned k = 0; k < PATCH_SNAPSHOT_CONTROLLER_OUTPUTS; ++k) {
        // An output without a mapping reads as 0 rather than keeping its last value.
        const float* out = results.macro_output_mapped[k] != 0
                               ? synth_dsp_mapping_find(results, SYNTH_DSP_MAPPING_MODULE_MACROS,
                                                        static_cast<unsigned char>(k))
                               : nullptr;
        snapshot.controller_outputs[k] = out != nullptr ? clamp01(*out) : 0.0f;
    }

    // 15. Control stage and modulators for the next chunk, then the restore.
    const synth_dsp_control_io_t io{&input, patch, results.value, &tuning, tuner, time_ms, vs,
                                    snapshot.gate_flags, trigger_flags, pitch};
    // Runs after the audio, so new notes, gates and triggers take effect in the next chunk. It has
    // to precede the modulators, which read the same sources, gates and pitches.
    synth_dsp_control_process(control, io);
    // process() builds no modulators itself; the stage is given their storage and built types
    // along with the objects.
    synth_dsp_mod_slots_t slots{mod, mod_blocks, mod_arena, built_mod};
    // The order of these blocks is fixed by position. The buses are as the effects left them,
    // before levels, pans and reverb.
    const float* audio[SYNTH_DSP_MOD_AUDIO_BLOCKS] = {SILENCE, in_left, in_right, main, aux};
    synth_dsp_modulator_stage(slots, io, audio, control.clock.count);

    // Has to follow the control stage and the modulators, the last readers of the patch in this
    // chunk.
    synth_dsp_mapping_restore(patch, results, snapshot);
    // A trigger that did not fire keeps its earlier time. The flags are the ones the control stage
    // has just set, stamped with this chunk's time.
    for (unsigned t = 0; t < SYNTH_TRIGGER_SOURCES; ++t)
        snapshot.trigger_times[t] = trigger_flags[t] != 0 ? time_ms : snapshot.trigger_times[t];
    snapshot.time = time_ms;
    return faded;
}
