/*
 * Turns the level of a bus into a gain curve and multiplies the bus by it. A peak follower reduces
 * the chunk to one decibel level per step, a per-effect rule maps those levels to gains, and
 * apply_gains ramps between them sample by sample. The compressor and the gate read the level
 * first and delay the audio afterwards, so a gain change can lead the sound that caused it. Each
 * effect keeps the last gain of a chunk as the start of the next ramp, which keeps the gain
 * continuous over chunk borders.
 */
#include "synth/fx/synth_dsp_fx_dynamics.h"

#include <cmath>
#include <cstring>
#include <emmintrin.h>

#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/tables/dsp_dynamics_tables.h"
#include "synth/tables/dsp_engine_rate.h"

namespace {

constexpr float SILENCE_DB = -200.0f;
constexpr float DB_PER_OCTAVE = 6.0205999f;     // 20 log10(2)
constexpr float OCTAVES_PER_DB = 0.16609640f;   // log2(10) / 20
// Indexed by the parameter value. The largest delay must stay last, because both the assertion
// below and the clamp in dsp_lookahead_samples take the last entry as the limit.
constexpr uint32_t LOOKAHEAD_SAMPLES[] = {0, 48, 96, 240, 480, 960};
constexpr unsigned LOOKAHEAD_CHOICES = sizeof LOOKAHEAD_SAMPLES / sizeof LOOKAHEAD_SAMPLES[0];
static_assert(LOOKAHEAD_SAMPLES[LOOKAHEAD_CHOICES - 1] < DSP_LOOKAHEAD_LINE);

// The gate hears the level through a peak follower of this release time: slow
// enough to hold across a low note's cycle, fast enough to close promptly.
constexpr float GATE_DETECTOR_SECONDS = 0.02f;
constexpr float BOOSTER_DETECTOR_SECONDS = 0.1f;
constexpr float BOOSTER_GAIN_SECONDS = 0.01f;
constexpr float BOOSTER_RANGE_DB = 24.0f;
constexpr float BOOSTER_SENSITIVITY_RANGE_DB = 48.0f;
constexpr float ATTENUATION_SILENT_DB = 60.0f; // "-inf dB"

// Per-step factor of a one-pole with time constant `seconds`; 0 is immediate.
float step_factor(float seconds) {
    // The negated test also catches NaN, which a plain `seconds <= 0` would let through to the
    // division.
    if (!(seconds > 0.0f)) return 0.0f;
    return std::exp(-float(DSP_DYNAMICS_STEP) / (seconds * float(DSP_ENGINE_RATE)));
}

// Multiplies `in` by a gain moving linearly from `from` to each step's gain.
// A gain below 1 would turn the faintest normal samples subnormal.
// Four samples at a time, with the same sums as one at a time.
void apply_gains(const float* in, float* out, const float* gains, float from) {
    // The two constant vectors hold the ramp positions 1 to 8, so another step length needs other
    // vectors.
    static_assert(DSP_DYNAMICS_STEP == 8);
    const __m128 first = _mm_setr_ps(1.0f, 2.0f, 3.0f, 4.0f), second = _mm_setr_ps(5.0f, 6.0f, 7.0f, 8.0f);
    const __m128 threshold = _mm_set1_ps(DSP_FX_FLUSH_THRESHOLD), sign = _mm_set1_ps(-0.0f);
    // Clears the lanes whose magnitude is below the threshold. A NaN lane compares false and
    // passes unchanged.
    const auto flush = [&](__m128 x) {
        return _mm_andnot_ps(_mm_cmplt_ps(_mm_andnot_ps(sign, x), threshold), x);
    };
    for (unsigned s = 0; s < DSP_DYNAMICS_STEPS; ++s) {
        // Position 8 lands on gains[s] itself: from 1.0 to 0.2 the slope is -0.1 and the eight
        // samples get 0.9, 0.8 and so on down to 0.2. Each group of four is loaded before it is
        // stored, so `in` and `out` may be the same buffer, as the booster uses it.
        const __m128 step = _mm_set1_ps((gains[s] - from) * (1.0f / float(DSP_DYNAMICS_STEP)));
        const __m128 base = _mm_set1_ps(from);
        const size_t i = s * DSP_DYNAMICS_STEP;
        const __m128 g0 = _mm_add_ps(base, _mm_mul_ps(step, first));
        const __m128 g1 = _mm_add_ps(base, _mm_mul_ps(step, second));
        _mm_storeu_ps(out + i, flush(_mm_mul_ps(_mm_loadu_ps(in + i), g0)));
        _mm_storeu_ps(out + i + 4, flush(_mm_mul_ps(_mm_loadu_ps(in + i + 4), g1)));
        from = gains[s];
    }
}

} // namespace

float dsp_step_factor_cache::of(float s) {
    if (s != seconds) {
        seconds = s;
        factor = step_factor(s);
    }
    return factor;
}

namespace {

// Only the detector input is switched here; the gain is still applied to the effect's own bus.
const float* sidechain_or_bus(const synth_dsp_fx_process_param_t& p, unsigned byte, const float* bus) {
    return synth_dsp_fx_value(p, byte) != 0.0f ? synth_dsp_fx_other_bus(p, SYNTH_DSP_FX_BYTE_BUS) : bus;
}

} // namespace

float dsp_fast_db(float linear) {
    // Zero, negative and NaN inputs all end here. The cut joins the curve without a jump, since
    // 1e-10 is -200 dB, and it keeps subnormals away from the exponent extraction below.
    if (!(linear > 1e-10f)) return SILENCE_DB;
    uint32_t bits;
    std::memcpy(&bits, &linear, sizeof bits);
    // Splits the float into a power of two and a mantissa m in [1, 2), so only log2(m) needs the
    // polynomial. For 0.5 the exponent is -1 and m is 1, so t is 0 and the result is -6.0206 dB.
    const float exponent = float(int((bits >> 23) & 0xFFu) - 127);
    bits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float m;
    std::memcpy(&m, &bits, sizeof m);
    const float t = m - 1.0f;
    const float log2m = t * (1.4386380f + t * (-0.67774327f + t * (0.32187971f + t * -0.082860698f)));
    return (exponent + log2m) * DB_PER_OCTAVE;
}

float dsp_fast_gain(float db) {
    float x = db * OCTAVES_PER_DB;
    // Below this the exponent field built further down would reach 0 and no longer describe a
    // normal number. NaN also gives 0.
    if (!(x > -126.0f)) return 0.0f;
    if (x > 126.0f) x = 126.0f;
    const float truncated = float(int(x));
    // The int conversion rounds toward zero, so negative fractions need one less. For x = -1.5 it
    // gives -1, corrected to -2, which leaves f = 0.5; the polynomial gives about 1.4142 and the
    // scale is 0.25, together 0.3536.
    const float whole = truncated > x ? truncated - 1.0f : truncated; // floor
    const float f = x - whole;
    const float p = 1.0f + f * (0.69301751f + f * (0.24144866f + f * (0.051947953f + f * 0.013581664f)));
    const uint32_t bits = uint32_t(int(whole) + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return p * scale;
}

// The line is borrowed memory of DSP_LOOKAHEAD_LINE floats. Clearing it makes the first delayed
// samples silence instead of whatever the buffer held.
void dsp_lookahead::bind(float* buf) {
    line = buf;
    std::memset(line, 0, DSP_LOOKAHEAD_LINE * sizeof(float));
    write = 0;
}

// Writing before reading is what lets a delay of 0 return the current chunk. It also requires
// samples + n to stay within DSP_LOOKAHEAD_LINE, or the write replaces the oldest samples before
// they are read: at a delay of 960, n can be at most 64.
void dsp_lookahead::process(const float* in, float* out, size_t n, uint32_t samples) {
    // Copies in at most two runs each: up to the line's end, then from its start.
    const auto runs = [](size_t at, size_t count, auto&& copy) {
        const size_t first = DSP_LOOKAHEAD_LINE - at < count ? DSP_LOOKAHEAD_LINE - at : count;
        copy(at, 0, first);
        if (first < count) copy(0, first, count - first);
    };
    runs(write & DSP_LOOKAHEAD_MASK, n, [&](size_t at, size_t i, size_t count) {
        std::memcpy(line + at, in + i, count * sizeof(float));
    });
    // Adding the line length keeps the sum from going below zero: with write 0 and a delay of 48,
    // reading starts at 976.
    const uint32_t from = write + DSP_LOOKAHEAD_LINE - samples;
    runs(from & DSP_LOOKAHEAD_MASK, n, [&](size_t at, size_t i, size_t count) {
        std::memcpy(out + i, line + at, count * sizeof(float));
    });
    write = (write + uint32_t(n)) & DSP_LOOKAHEAD_MASK;
}

uint32_t dsp_lookahead_samples(float value) {
    // Fractions are dropped and values past the table take the longest delay: 2.9 gives 96
    // samples, 7 gives 960. NaN gives no delay.
    const unsigned k = value > 0.0f ? unsigned(value) : 0u;
    return LOOKAHEAD_SAMPLES[k < LOOKAHEAD_CHOICES ? k : LOOKAHEAD_CHOICES - 1];
}

void dsp_peak_follower::process(const float* x, float* step_db, float release_per_step) {
    float l = level;
    for (unsigned s = 0; s < DSP_DYNAMICS_STEPS; ++s) {
        // The largest magnitude, four lanes at a time: the same for any order,
        // and a NaN sample is passed over as one at a time would.
        const __m128 sign = _mm_set1_ps(-0.0f);
        const float* const at = x + s * DSP_DYNAMICS_STEP;
        // _mm_max_ps returns its second operand when either one is NaN, so the sample has to be
        // the first operand here and in the next line.
        __m128 m4 = _mm_max_ps(_mm_andnot_ps(sign, _mm_loadu_ps(at)), _mm_setzero_ps());
        m4 = _mm_max_ps(_mm_andnot_ps(sign, _mm_loadu_ps(at + 4)), m4);
        // Folds the upper two lanes onto the lower two, then lane 1 onto lane 0.
        m4 = _mm_max_ps(m4, _mm_movehl_ps(m4, m4));
        const float m = _mm_cvtss_f32(_mm_max_ss(m4, _mm_shuffle_ps(m4, m4, 1)));
        // A rise is taken at once and only the fall is slowed: from a level of 1.0 with a factor
        // of 0.9, quiet steps give 0.9, then 0.81. The flush stops this decay from running on into
        // subnormals during silence.
        const float held = l * release_per_step;
        l = dsp_fx_flush(m > held ? m : held);
        step_db[s] = dsp_fast_db(l);
    }
    level = l;
}

// With threshold -20, knee 6 and slope 0.75, a level of -24 gives 0 dB, -20 gives 0.75 * 9 / 12 =
// 0.5625 dB and -10 gives 7.5 dB. The quadratic meets both straight parts at the knee's edges.
// With a knee of 0 the first two tests leave no level for the middle branch, so its division by
// the knee is not reached.
float dsp_compressor_reduction_db(float level_db, float threshold_db, float knee_db, float slope) {
    const float over = level_db - threshold_db;
    if (2.0f * over <= -knee_db) return 0.0f;
    if (2.0f * over < knee_db) {
        const float q = over + 0.5f * knee_db;
        return slope * q * q / (2.0f * knee_db);
    }
    return slope * over;
}

// Compressor.

namespace {
constexpr unsigned COMPRESSOR_DRY_WET = 2, COMPRESSOR_SIDECHAIN = 3, COMPRESSOR_THRESHOLD = 4, COMPRESSOR_RATIO = 5,
                   COMPRESSOR_ATTACK = 6, COMPRESSOR_RELEASE = 7, COMPRESSOR_KNEE = 8, COMPRESSOR_MAKEUP = 9,
                   COMPRESSOR_LOOKAHEAD = 10;
}

void synth_dsp_fx_compressor::setup(unsigned char* buf) { lookahead.bind(reinterpret_cast<float*>(buf)); }

void synth_dsp_fx_compressor::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    const float* const detect = sidechain_or_bus(p, COMPRESSOR_SIDECHAIN, bus);
    const float threshold = -dsp_compressor_threshold_db(synth_dsp_fx_value(p, COMPRESSOR_THRESHOLD));
    const float ratio = dsp_compressor_ratio(synth_dsp_fx_value(p, COMPRESSOR_RATIO));
    // The slope is the share of the overshoot that is removed: a ratio of 4 gives 0.75. From the
    // limit on, the ratio counts as infinite and the output stays at the threshold.
    const float slope = ratio >= DSP_COMPRESSOR_RATIO_LIMIT ? 1.0f : 1.0f - 1.0f / ratio;
    const float knee = dsp_compressor_knee_db(synth_dsp_fx_value(p, COMPRESSOR_KNEE));
    const float attack = this->attack.of(dsp_compressor_attack_seconds(synth_dsp_fx_value(p, COMPRESSOR_ATTACK)));
    const float release = this->release.of(dsp_table_read(
        dsp_compressor_table_release_seconds, dsp_dynamics_time_position(synth_dsp_fx_value(p, COMPRESSOR_RELEASE))));
    // Makeup as a share of the reduction a full-scale peak gets.
    const float makeup = synth_dsp_fx_unit(p, COMPRESSOR_MAKEUP) * dsp_compressor_reduction_db(0.0f, threshold, knee, slope);

    float levels[DSP_DYNAMICS_STEPS], gains[DSP_DYNAMICS_STEPS];
    // Must run before wet_stage writes the bus, since `detect` may be that same bus.
    follower.process(detect, levels, release);
    float r = reduction_db;
    for (unsigned s = 0; s < DSP_DYNAMICS_STEPS; ++s) {
        const float target = dsp_compressor_reduction_db(levels[s], threshold, knee, slope);
        // Only a growing reduction is smoothed. A shrinking one follows the target directly,
        // because the follower's decay already carries the release time and smoothing here would
        // apply a second one.
        r = target > r ? target + (r - target) * attack : target;
        gains[s] = dsp_fast_gain(makeup - r);
    }
    reduction_db = r;

    float* const delayed = p.scratch[1];
    float* const work = p.scratch[0];
    lookahead.process(bus, delayed, SYNTH_CHUNK,
                      dsp_lookahead_samples(synth_dsp_fx_value(p, COMPRESSOR_LOOKAHEAD)));
    // The ramp and wet_stage both take the delayed signal, so dry and wet stay aligned. Mixing
    // with the undelayed bus would set them apart by the lookahead.
    apply_gains(delayed, work, gains, gain);
    gain = gains[DSP_DYNAMICS_STEPS - 1];
    slot.wet_stage(delayed, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, COMPRESSOR_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}

// Noise gate.

namespace {
constexpr unsigned GATE_DRY_WET = 2, GATE_SIDECHAIN = 3, GATE_THRESHOLD = 4, GATE_ATTACK = 5, GATE_HOLD = 6,
                   GATE_RELEASE = 7, GATE_HYSTERESIS = 8, GATE_ATTENUATION = 9, GATE_INVERTED = 10,
                   GATE_LOOKAHEAD = 11;

// Computed once when the program loads, not on the audio thread.
const float GATE_DETECTOR_FACTOR = step_factor(GATE_DETECTOR_SECONDS);

float gate_time(const std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE>& table, float value) {
    return dsp_table_read(table, dsp_dynamics_time_position(value));
}
} // namespace

void synth_dsp_fx_noise_gate::setup(unsigned char* buf) { lookahead.bind(reinterpret_cast<float*>(buf)); }

void synth_dsp_fx_noise_gate::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    const float* const detect = sidechain_or_bus(p, GATE_SIDECHAIN, bus);
    const float threshold = -dsp_compressor_threshold_db(synth_dsp_fx_value(p, GATE_THRESHOLD));
    // With a threshold of -40 and a hysteresis of 6 the gate opens at -40, and an open gate starts
    // to count its hold only below -46.
    const float closing = threshold - dsp_noise_gate_hysteresis_db(synth_dsp_fx_value(p, GATE_HYSTERESIS));
    const float attack =
        this->attack.of(gate_time(dsp_noise_gate_table_attack_seconds, synth_dsp_fx_value(p, GATE_ATTACK)));
    const float release =
        this->release.of(gate_time(dsp_noise_gate_table_release_seconds, synth_dsp_fx_value(p, GATE_RELEASE)));
    const uint32_t hold = uint32_t(gate_time(dsp_noise_gate_table_hold_seconds, synth_dsp_fx_value(p, GATE_HOLD)) *
                                   float(DSP_ENGINE_RATE));
    const float attenuation_db = dsp_compressor_threshold_db(synth_dsp_fx_value(p, GATE_ATTENUATION));
    // From 60 dB on the closed gate is fully silent instead of passing a gain of 0.001.
    const float closed_gain = attenuation_db >= ATTENUATION_SILENT_DB ? 0.0f : dsp_fast_gain(-attenuation_db);
    const bool inverted = synth_dsp_fx_value(p, GATE_INVERTED) != 0.0f;

    float levels[DSP_DYNAMICS_STEPS], gains[DSP_DYNAMICS_STEPS];
    follower.process(detect, levels, GATE_DETECTOR_FACTOR);
    float g = gain;
    for (unsigned s = 0; s < DSP_DYNAMICS_STEPS; ++s) {
        if (levels[s] >= threshold) {
            open = true;
            held = 0;
        } else if (open) {
            // A level between the two thresholds keeps an open gate open and restarts its hold,
            // but does not open a closed one.
            if (levels[s] >= closing) {
                held = 0;
            } else if ((held += DSP_DYNAMICS_STEP) > hold) {
                open = false;
            }
        }
        // Inversion swaps only the gains; the open and hold logic above is unchanged.
        const float target = open != inverted ? 1.0f : closed_gain;
        // The time is chosen by the direction of the gain, not by `open`, so an inverted gate also
        // rises with the attack and falls with the release.
        g = dsp_fx_flush(target + (g - target) * (target > g ? attack : release));
        gains[s] = g;
    }

    float* const delayed = p.scratch[1];
    float* const work = p.scratch[0];
    lookahead.process(bus, delayed, SYNTH_CHUNK, dsp_lookahead_samples(synth_dsp_fx_value(p, GATE_LOOKAHEAD)));
    apply_gains(delayed, work, gains, gain);
    gain = g;
    slot.wet_stage(delayed, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, GATE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}

// Booster.

namespace {
constexpr unsigned BOOSTER_SENSITIVITY = 2, BOOSTER_BOOST = 3;
}

void synth_dsp_fx_booster::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    // Full sensitivity puts the level at 0 dB, none at -48 dB, half at -24 dB.
    const float level = -BOOSTER_SENSITIVITY_RANGE_DB * (1.0f - synth_dsp_fx_unit(p, BOOSTER_SENSITIVITY));
    const float boost = synth_dsp_fx_bipolar(p, BOOSTER_BOOST);
    // Computed on the first call and then shared by all boosters, which is possible because the
    // times are constants.
    static const float detector = step_factor(BOOSTER_DETECTOR_SECONDS);
    static const float smooth = step_factor(BOOSTER_GAIN_SECONDS);

    float levels[DSP_DYNAMICS_STEPS], gains[DSP_DYNAMICS_STEPS];
    follower.process(bus, levels, detector);
    float d = gain_db;
    for (unsigned s = 0; s < DSP_DYNAMICS_STEPS; ++s) {
        float below = level - levels[s];
        // The cap matters in silence, where the follower reports -200 dB. At a level of -24, a bus
        // at -40 is 16 dB below, and a boost of 0.5 then aims for +8 dB.
        below = below < 0.0f ? 0.0f : below < BOOSTER_RANGE_DB ? below : BOOSTER_RANGE_DB;
        const float target = boost * below;
        d = target + (d - target) * smooth;
        gains[s] = dsp_fast_gain(d);
    }
    gain_db = d;
    // Works in place, as there is neither a delay nor a dry signal to keep.
    apply_gains(bus, bus, gains, gain);
    gain = gains[DSP_DYNAMICS_STEPS - 1];
}
