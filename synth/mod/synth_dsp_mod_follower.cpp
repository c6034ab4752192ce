#include "synth/mod/synth_dsp_mod_follower.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "synth/tables/dsp_dynamics_tables.h"
#include "synth/tables/dsp_smoother_tables.h"

namespace {

enum : unsigned {
    FOLLOW_INPUT = 1,
    FOLLOW_RISE = 2,
    FOLLOW_FALL = 3,
    FOLLOW_FLOOR = 4,
    FOLLOW_GAIN = 5,
    TIMBRE_SENSITIVITY = 6,
};
enum : unsigned { DRUM_ATTACK = 2, DRUM_RELEASE = 3, DRUM_THRESHOLD = 4, DRUM_TRIGGER_OUT = 6 };

constexpr float SMALLEST_NORMAL = 1.1754944e-38f;
constexpr float FLOOR_PER_STEP = 0.0078046876f;
constexpr float FLOOR_TOP = 0.999f;
constexpr float GAIN_TOP = 4.0f;
// Below this the followed levels would decay into denormals.
constexpr float FLUSH = 1e-30f;

constexpr float TIMBRE_HIGHEST_NOTE = 120.65f;
constexpr float TIMBRE_NOTE_PER_STEP = 0.5953125f;
constexpr float TIMBRE_LOWEST_NOTE = 44.45f;
constexpr float TIMBRE_SCALE = 1000.0f;

constexpr float DRUM_GAIN_PER_STEP = 0.0006510417f;
constexpr float DRUM_GAIN_TOP = 0.083333336f;

using follower_v4 = float __attribute__((vector_size(16)));

// Weights of a per-sample one-pole power follower y = (y - x^2) c + x^2 over
// one chunk: sample i counts (1 - c) c^(47 - i), the old power c^48.
struct power_weights_t {
    alignas(16) float w[SYNTH_CHUNK];
    float chunk;
};
constexpr power_weights_t make_power_weights() {
    power_weights_t p{};
    double c = 1.0;
    for (size_t i = SYNTH_CHUNK; i-- > 0;) {
        p.w[i] = float((1.0 - double(DSP_SMOOTH_SAMPLE)) * c);
        c *= double(DSP_SMOOTH_SAMPLE);
    }
    p.chunk = float(c);
    return p;
}
constexpr power_weights_t power_weights = make_power_weights();

float clamp01(float x) {
    if (!(x > 0.0f)) return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

// The followed quantity of a sample: the root of its magnitude.
float follower_root(float x) {
    const float m = std::fabs(x);
    return m < SMALLEST_NORMAL ? 0.0f : std::sqrt(m);
}

// The roots of a whole chunk, ahead of the follower's serial chain; four at
// a time where the machine has vector roots. A magnitude below the smallest
// normal gives 0, NaN stays NaN, as follower_root gives them.
void follower_roots(const float* in, float* out) {
    size_t i = 0;
#if defined(__SSE__)
    const __m128 smallest = _mm_set1_ps(SMALLEST_NORMAL);
    const __m128 sign = _mm_set1_ps(-0.0f);
    for (; i + 4 <= SYNTH_CHUNK; i += 4) {
        const __m128 m = _mm_andnot_ps(sign, _mm_loadu_ps(in + i));
        _mm_storeu_ps(out + i, _mm_and_ps(_mm_sqrt_ps(m), _mm_cmpnlt_ps(m, smallest)));
    }
#endif
    for (; i < SYNTH_CHUNK; ++i) out[i] = follower_root(in[i]);
}

float follower_gain(float v) { return v < 127.0f ? v * (1.0f / 32.0f) : GAIN_TOP; }

// A one-pole factor of a smoother table read at 127 x the unit value.
template <class Table>
float smoother_factor(const Table& table, float v) {
    return dsp_table_read(table, dsp_smoother_position_of(v));
}

} // namespace

void synth_dsp_mod_envelope_follower::process(synth_dsp_mod_process_param_t& p) {
    const float* in = synth_dsp_mod_audio(p, FOLLOW_INPUT);
    if (in == nullptr) {
        p.output = 0.0f;
        return;
    }
    if (watch.changed(p.bytes)) {
        rise = smoother_factor(dsp_smoother_sample_table_exponential_time_constant, synth_dsp_mod_value(p, FOLLOW_RISE));
        fall = smoother_factor(dsp_smoother_sample_table_exponential_time_constant, synth_dsp_mod_value(p, FOLLOW_FALL));
        const float v = synth_dsp_mod_value(p, FOLLOW_FLOOR);
        floor = v < 127.0f ? FLOOR_PER_STEP * v : FLOOR_TOP;
        gain = follower_gain(synth_dsp_mod_value(p, FOLLOW_GAIN));
    }
    // Rising towards a takes the rise factor, falling the fall factor. Both
    // candidates are computed and the right one is the larger when the rise
    // is the faster (it lands nearer a from below), the smaller otherwise:
    // no branch on the audio, which crosses the level at random.
    const float rise_take = 1.0f - rise, fall_take = 1.0f - fall;
    alignas(16) float root[SYNTH_CHUNK];
    follower_roots(in, root);
    float y = level;
    if (rise <= fall) {
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            const float a = root[i];
            y = std::max(rise * y + rise_take * a, fall * y + fall_take * a);
        }
    } else {
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            const float a = root[i];
            y = std::min(rise * y + rise_take * a, fall * y + fall_take * a);
        }
    }
    level = y < FLUSH ? 0.0f : y;

    float out = level - floor;
    if (!(out > 0.0f)) out = 0.0f;
    if (floor > 0.0f) out /= 1.0f - floor;
    p.output = clamp01(out * gain);
}

void synth_dsp_mod_timbre_follower::process(synth_dsp_mod_process_param_t& p) {
    const float* in = synth_dsp_mod_audio(p, FOLLOW_INPUT);
    if (in == nullptr) {
        p.output = 0.0f;
        return;
    }
    const float sensitivity = synth_dsp_mod_value(p, TIMBRE_SENSITIVITY);
    if (sensitivity != cutoff_value) {
        cutoff_value = sensitivity;
        filter.set_cutoff_note(sensitivity < 127.0f ? TIMBRE_HIGHEST_NOTE - TIMBRE_NOTE_PER_STEP * sensitivity
                                                    : TIMBRE_LOWEST_NOTE);
    }
    if (watch.changed(p.bytes)) {
        rise = smoother_factor(dsp_smoother_table_exponential_time_constant, synth_dsp_mod_value(p, FOLLOW_RISE));
        fall = smoother_factor(dsp_smoother_table_exponential_time_constant, synth_dsp_mod_value(p, FOLLOW_FALL));
        threshold = synth_dsp_mod_unit(p, FOLLOW_FLOOR);
        gain = follower_gain(synth_dsp_mod_value(p, FOLLOW_GAIN));
    }
    alignas(16) float x[SYNTH_CHUNK];
    alignas(16) float h[SYNTH_CHUNK];
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) x[i] = std::fabs(in[i]) < threshold ? 0.0f : in[i];
    filter.process_open_highpass4(x, h, SYNTH_CHUNK);
    // Only the powers at the end of the chunk are read, so the 48 one-pole
    // steps are summed at once with the weight each sample has by then, four
    // samples at a time.
    static_assert(SYNTH_CHUNK % 4 == 0);
    follower_v4 sx = {0.0f, 0.0f, 0.0f, 0.0f}, sh = sx;
    for (size_t i = 0; i < SYNTH_CHUNK; i += 4) {
        follower_v4 w, vx, vh;
        std::memcpy(&w, power_weights.w + i, sizeof w);
        std::memcpy(&vx, x + i, sizeof vx);
        std::memcpy(&vh, h + i, sizeof vh);
        sx += w * (vx * vx);
        sh += w * (vh * vh);
    }
    const float px = power_weights.chunk * input_power + ((sx[0] + sx[1]) + (sx[2] + sx[3]));
    const float ph = power_weights.chunk * high_power + ((sh[0] + sh[1]) + (sh[2] + sh[3]));
    input_power = px < FLUSH ? 0.0f : px;
    high_power = ph < FLUSH ? 0.0f : ph;

    const float b = TIMBRE_SCALE * high_power / (input_power + 1.0f);
    const float c = level <= b ? rise : fall;
    level = (level - b) * c + b;
    if (level < FLUSH) level = 0.0f;
    p.output = clamp01(level * gain);
}

void synth_dsp_mod_drum_trigger::process(synth_dsp_mod_process_param_t& p) {
    const float* in = synth_dsp_mod_audio(p, FOLLOW_INPUT);
    if (in == nullptr) {
        p.output = 0.0f;
        return;
    }
    if (watch.changed(p.bytes)) {
        attack = dsp_table_read(dsp_envelope_follower_table_attack_exponential_time_constant,
                                dsp_dynamics_time_position(synth_dsp_mod_value(p, DRUM_ATTACK)));
        release = dsp_table_read(dsp_envelope_follower_table_attack_exponential_time_constant,
                                 dsp_dynamics_time_position(synth_dsp_mod_value(p, DRUM_RELEASE)));
        const float g = synth_dsp_mod_value(p, FOLLOW_GAIN);
        gain = g < 127.0f ? g * DRUM_GAIN_PER_STEP : DRUM_GAIN_TOP;
        threshold = synth_dsp_mod_unit(p, DRUM_THRESHOLD);
    }
    const float energy = follower.process_block_sum(in, SYNTH_CHUNK, attack, release);
    const float level = clamp01(energy * gain - threshold);
    // Compared before it is stored, so a rising level fires.
    const bool rose = level > previous;
    previous = level;
    if (rose) synth_dsp_mod_fire(p.bytes[DRUM_TRIGGER_OUT], p.trigger_flags);
    p.output = rose ? 0.0f : level;
}
