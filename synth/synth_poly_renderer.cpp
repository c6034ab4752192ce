#include "synth/synth_poly_renderer.h"

#include <cmath>
#include <cstring>
#include <new>

#include "synth/dsp_silence.h"
#include "synth/dsp_smooth.h"
#include "synth/synth_dsp.h"
#include "synth/synth_dsp_patch.h"
#include "synth/tables/dsp_curve_tables.h"

// A build may leave the skipping off from the start, to compare against.
#ifndef ORVEL_SILENCE_SKIPPING
#define ORVEL_SILENCE_SKIPPING 1
#endif

namespace {

constexpr size_t MEMORY_ALIGN = 64;
constexpr size_t PAGE_BYTES = 4096;
constexpr size_t ARENA_STRIDE = (SYNTH_VOICE_ARENA_BYTES + MEMORY_ALIGN - 1) / MEMORY_ALIGN * MEMORY_ALIGN;
constexpr size_t GRAPHS_OFFSET = ARENA_STRIDE * SYNTH_VOICES;
constexpr size_t GRAPHS_BYTES = (sizeof(synth_dsp) * SYNTH_VOICES + MEMORY_ALIGN - 1) / MEMORY_ALIGN * MEMORY_ALIGN;
constexpr size_t MEMORY_BYTES = GRAPHS_OFFSET + GRAPHS_BYTES;
static_assert(SYNTH_VOICE_ARENA_BYTES == SYNTH_DSP_ARENA_SIZE);

constexpr float LEVEL_CURVE_BLEND = 0.5f;
constexpr float LEVEL_HEADROOM = 1.25f;
constexpr float LIMITER_ENVELOPE_START = 0.5f;
constexpr float LIMITER_ATTACK = 0.05f;
constexpr float LIMITER_RELEASE = 0.00002f;
constexpr float LIMITER_CEILING = 0.8f;
constexpr float SOFT_CLIP_RANGE = 3.0f; // y (y^2 + 27) / (9 y^2 + 27) reaches 1 here and turns back beyond
constexpr float VOICE_GAIN = 1.0f;
constexpr unsigned char ARP_LATCH = 2;

float finite_or_zero(float x) { return std::isfinite(x) ? x : 0.0f; }

float soft_clip(float y) {
    if (y > SOFT_CLIP_RANGE) y = SOFT_CLIP_RANGE;
    if (y < -SOFT_CLIP_RANGE) y = -SOFT_CLIP_RANGE;
    const float y2 = y * y;
    return y * (y2 + 27.0f) / (9.0f * y2 + 27.0f);
}

// A NaN's bits, sign cleared, lie above those of infinity.
constexpr int32_t FLOAT_ABS_MASK = 0x7FFFFFFF;
constexpr int32_t FLOAT_INFINITY_BITS = 0x7F800000;

// True when the chunk holds a NaN. On the bits, so that it vectorises: the
// difference turns negative only for a NaN, and the OR keeps its sign.
bool has_nan(const float* left, const float* right) {
    int32_t any = 0;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        int32_t l, r;
        std::memcpy(&l, &left[i], sizeof l);
        std::memcpy(&r, &right[i], sizeof r);
        any |= (FLOAT_INFINITY_BITS - (l & FLOAT_ABS_MASK)) | (FLOAT_INFINITY_BITS - (r & FLOAT_ABS_MASK));
    }
    return any < 0;
}

// Silence by magnitude: a signed sum cancels for L = -R and for tones that
// fit the chunk a whole number of times. The sum of magnitudes never falls as
// it runs, so it can stop at the threshold; a NaN anywhere would have made the
// whole sum NaN, which reads as silence.
bool audible(const float* left, const float* right) {
    if (has_nan(left, right)) return false;
    float magnitude = 0.0f;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        magnitude += std::fabs(left[i]) + std::fabs(right[i]);
        if (magnitude >= SYNTH_VOICE_SILENCE) return true;
    }
    return false;
}

// The snapshot record in 16-byte pieces, unrolled: a plain copy of its 440
// bytes would become a string instruction, whose start-up costs more.
void copy_snapshot(patch_snapshot_t& to, const patch_snapshot_t& from) {
    constexpr size_t PIECE = 16;
    constexpr size_t WHOLE = sizeof(patch_snapshot_t) / PIECE * PIECE;
    auto* d = reinterpret_cast<unsigned char*>(&to);
    const auto* s = reinterpret_cast<const unsigned char*>(&from);
#pragma GCC unroll 32
    for (size_t i = 0; i < WHOLE; i += PIECE) std::memcpy(d + i, s + i, PIECE);
    std::memcpy(d + WHOLE, s + WHOLE, sizeof(patch_snapshot_t) - WHOLE);
}

} // namespace

synth_poly_renderer::synth_poly_renderer()
    : monitor_point(SYNTH_DSP_MONITOR_NONE), limiter_envelope(LIMITER_ENVELOPE_START), master_gain(0.0f),
      gain_level(0.0f), level_target(level_gain(0.0f)), snapshot_voice(0), chunk_time(0), reset_pending(1), hard_reset_pending(1), silence_skipping(true) {
    memory = static_cast<unsigned char*>(::operator new(MEMORY_BYTES, std::align_val_t(MEMORY_ALIGN)));
    // Write every page now, so that no first use faults on the audio thread.
    std::memset(memory, 0, MEMORY_BYTES);
    for (size_t i = 0; i < MEMORY_BYTES; i += PAGE_BYTES) static_cast<volatile unsigned char*>(memory)[i] = 0;
    arenas = memory;
    graphs = reinterpret_cast<synth_dsp*>(memory + GRAPHS_OFFSET);
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) graphs[v].setup(arenas + ARENA_STRIDE * v);

    std::memset(patch_copy, 0, sizeof patch_copy);
    std::memset(last_audible_time, 0, sizeof last_audible_time);
    std::memset(signal_levels, 0, sizeof signal_levels);
    std::memset(mapping_outputs, 0, sizeof mapping_outputs);
    std::memset(&snapshotter, 0, sizeof snapshotter);
    std::memset(&snapshot_record, 0, sizeof snapshot_record);
    std::memset(voice_used, 0, sizeof voice_used);
    std::memset(voice_sounding, 0, sizeof voice_sounding);
    std::memset(voice_reset_pending, 0, sizeof voice_reset_pending);
    voice_used[0] = 1;
    set_silence_skipping(ORVEL_SILENCE_SKIPPING != 0);
}

synth_poly_renderer::~synth_poly_renderer() {
    // Graphs own no memory outside the block; their models are left as they are.
    ::operator delete(memory, std::align_val_t(MEMORY_ALIGN));
}

void synth_poly_renderer::use_voice(unsigned long index, bool used) {
    if (index >= SYNTH_VOICES) return;
    // A voice taken into use has its full grace period before silence frees it.
    if (used && !voice_used[index]) last_audible_time[index] = chunk_time;
    voice_used[index] = used ? 1 : 0;
}

void synth_poly_renderer::free_all_voices() {
    std::memset(signal_levels, 0, sizeof signal_levels);
    std::memset(mapping_outputs, 0, sizeof mapping_outputs);
    std::memset(voice_used, 0, sizeof voice_used);
    std::memset(voice_sounding, 0, sizeof voice_sounding);
    voice_used[0] = 1;
}

void synth_poly_renderer::set_silence_skipping(bool on) {
    silence_skipping = on;
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) graphs[v].silence_skipping = on;
}

float synth_poly_renderer::level_gain(float level) {
    float x = std::fabs(level);
    if (!(x > 0.0f)) x = 0.0f; // also NaN
    if (x > 1.0f) x = 1.0f;
    const float a = dsp_curve_read(dsp_curve_table_log, x);
    const float b = dsp_curve_read(dsp_curve_table_lin, x);
    const float gain = (a + (b - a) * LEVEL_CURVE_BLEND) * LEVEL_HEADROOM;
    // The square would lose the sign: a negative level inverts the output.
    return level < 0.0f ? -(gain * gain) : gain * gain;
}

bool synth_poly_renderer::render_voice(unsigned v, synth_input_t const& input, float const* in_left,
                                       float const* in_right, float* voice_left, float* voice_right,
                                       bool soft_reset, tuning_table_t const& tuning, unsigned time_ms,
                                       OrvelExternalTuner const* tuner) {
    synth_dsp& graph = graphs[v];
    const bool snapshot_voice_now = v == snapshot_voice;
    if (snapshot_voice_now) {
        graph.snapshot.mapping_outputs = mapping_outputs;
        graph.snapshot.signal_levels = signal_levels;
    }
    const bool faded = graph.process(input, in_left, in_right, voice_left, voice_right, patch_copy, VOICE_GAIN,
                                     soft_reset, tuner, time_ms, tuning, snapshot_voice_now ? &snapshotter : nullptr,
                                     monitor_point);
    if (snapshot_voice_now) {
        copy_snapshot(snapshot_record, graph.snapshot);
        graph.snapshot.mapping_outputs = nullptr;
        graph.snapshot.signal_levels = nullptr;
    }
    return faded;
}

void synth_poly_renderer::reset_voices(synth_input_t const* inputs, unsigned long voice_count, unsigned time_ms) {
    limiter_envelope = LIMITER_ENVELOPE_START;
    reset_pending = 0;
    hard_reset_pending = 0;
    // Voice 0 now, the others one by one in the chunks that follow, each
    // before it next plays.
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) {
        last_audible_time[v] = 0;
        voice_reset_pending[v] = 1;
    }
    unsigned budget = SYNTH_VOICE_RESETS_PER_CHUNK;
    catch_up_reset(0, budget);
    free_all_voices();
    for (unsigned v = 0; inputs != nullptr && v < voice_count; ++v) {
        if (inputs[v].held.count == 0) continue;
        voice_used[v] = 1;
        last_audible_time[v] = time_ms;
    }
}

bool synth_poly_renderer::catch_up_reset(unsigned v, unsigned& budget) {
    if (!voice_reset_pending[v]) return true;
    if (budget == 0) return false;
    --budget;
    voice_reset_pending[v] = 0;
    graphs[v].reset(patch_copy);
    return true;
}

void synth_poly_renderer::apply_level(float* out_left, float* out_right, float target) {
    float g = master_gain;
    // A gain that one more step leaves where it is stays there for the whole
    // chunk: the same products without the chain from sample to sample.
    if (silence_skipping && dsp_smooth_step(g, target, DSP_SMOOTH_SAMPLE) == g) {
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            out_left[i] = finite_or_zero(out_left[i]) * g;
            out_right[i] = finite_or_zero(out_right[i]) * g;
        }
        return;
    }
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        g = dsp_smooth_step(g, target, DSP_SMOOTH_SAMPLE);
        out_left[i] = finite_or_zero(out_left[i]) * g;
        out_right[i] = finite_or_zero(out_right[i]) * g;
    }
    master_gain = g;
}

void synth_poly_renderer::apply_limiter(float* out_left, float* out_right) {
    float envelope = limiter_envelope;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        const float l = out_left[i], r = out_right[i];
        float peak = std::fmax(std::fabs(l), std::fmax(std::fabs(r), std::fabs(r - l)));
        if (peak > SYNTH_LIMITER_PEAK_CEILING) peak = SYNTH_LIMITER_PEAK_CEILING;
        envelope += (peak - envelope) * (peak > envelope ? LIMITER_ATTACK : LIMITER_RELEASE);
        const float g = envelope > 1.0f ? LIMITER_CEILING / envelope : LIMITER_CEILING;
        out_left[i] = soft_clip(l * g);
        out_right[i] = soft_clip(r * g);
    }
    limiter_envelope = envelope;
}

bool synth_poly_renderer::process(unsigned char const* patch, synth_input_t const* inputs, unsigned long voice_count,
                                  float level, bool limiter, unsigned long preview_voice,
                                  tuning_table_t const& tuning, unsigned int time_ms, float const* in_left,
                                  float const* in_right, float* out_left, float* out_right,
                                  OrvelExternalTuner const* tuner) {
    if (!reset_pending && patch != nullptr) std::memcpy(patch_copy, patch, sizeof patch_copy);
    dsp_block_clear<SYNTH_CHUNK>(out_left);
    dsp_block_clear<SYNTH_CHUNK>(out_right);
    if (voice_count > SYNTH_VOICES) voice_count = SYNTH_VOICES;

    if (!hard_reset_pending) {
        const bool soft_reset = reset_pending != 0;
        const bool latched = patch_copy[SYNTH_DSP_ARP + SYNTH_DSP_ARP_ENABLED] == ARP_LATCH;
        bool all_faded = true;
        unsigned resets = SYNTH_VOICE_RESETS_PER_CHUNK;
        for (unsigned v = 0; v < voice_count; ++v) {
            const bool used = voice_used[v] != 0;
            if (!used && v != preview_voice) continue;
            // A voice still waiting for its reset has nothing to play yet:
            // it stays silent, and in use, until its turn.
            if (!catch_up_reset(v, resets)) continue;
            alignas(MEMORY_ALIGN) float voice_left[SYNTH_CHUNK];
            alignas(MEMORY_ALIGN) float voice_right[SYNTH_CHUNK];
            const bool faded = render_voice(v, inputs[v], in_left, in_right, voice_left, voice_right, soft_reset,
                                            tuning, time_ms, tuner);
            if (!used) continue; // the preview voice is heard nowhere
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                out_left[i] += voice_left[i];
                out_right[i] += voice_right[i];
            }
            if (audible(voice_left, voice_right)) {
                last_audible_time[v] = time_ms;
                voice_sounding[v] = 1;
            } else if (time_ms - last_audible_time[v] > SYNTH_VOICE_RELEASE_MS) {
                voice_sounding[v] = 0;
                if (!latched && inputs[v].held.count == 0) voice_used[v] = 0;
            }
            all_faded = all_faded && faded;
        }
        for (unsigned v = 0; v < SYNTH_VOICES && resets > 0; ++v) catch_up_reset(v, resets);
        // The curve is read again only for a new setting (by its bits: -0 and
        // NaN are settings of their own).
        if (std::memcmp(&gain_level, &level, sizeof level) != 0) {
            gain_level = level;
            level_target = level_gain(level);
        }
        apply_level(out_left, out_right, level_target);
        if (limiter) apply_limiter(out_left, out_right);
        if (!soft_reset || !all_faded) {
            chunk_time = time_ms;
            return true;
        }
    }

    const bool rendered = !hard_reset_pending;
    if (patch != nullptr) std::memcpy(patch_copy, patch, sizeof patch_copy);
    reset_voices(inputs, voice_count, time_ms);
    chunk_time = time_ms;
    return rendered;
}
