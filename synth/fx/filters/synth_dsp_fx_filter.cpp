#include "synth/fx/filters/synth_dsp_fx_filter.h"

#include <cmath>
#include <cstring>

#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/dsp_smooth.h"
#include "synth/tables/dsp_pitch_tables.h"

namespace {

constexpr float NOTE_MAX = 127.0f;
constexpr float SQRT2 = 1.41421356f;

constexpr float BANK_Q_MIN = 0.70710678f; // no wider than a Butterworth pair
constexpr float BANK_Q_OCTAVES = 6.5f;     // Q doubles this many times over the range
constexpr float GAIN_PER_STEP = 1.0f / 32.0f;

constexpr float SVF_DAMPING_MIN = 0.04f; // Q = 25

constexpr unsigned SVF_MODES = 4;
constexpr unsigned LADDER_MODES = 12;

// A mode byte as an index into `count` modes; mapped values are truncated.
unsigned mode_of(const synth_dsp_fx_process_param_t& p, unsigned k, unsigned count) {
    const unsigned m = unsigned(synth_dsp_fx_value(p, k));
    return m < count ? m : count - 1;
}

// The cutoff note of the state-variable and ladder filters: the cutoff byte
// moved by key follow around the centre note, within the cutoff's range.
float cutoff_note(const synth_dsp_fx_process_param_t& p) {
    const float played = p.pitch[metapatch_type_pitch_source_pitch];
    float note = synth_dsp_fx_value(p, SYNTH_DSP_FX_FILTER_BYTE_CUTOFF) +
                 synth_dsp_fx_bipolar(p, SYNTH_DSP_FX_FILTER_BYTE_KEYFOLLOW) * (played - SYNTH_DSP_FX_KEYFOLLOW_CENTRE);
    if (!(note > 0.0f)) note = 0.0f; // also NaN
    return note < NOTE_MAX ? note : NOTE_MAX;
}

// Smoothed per chunk, except on the first chunk, where a new filter starts
// on its setting instead of sweeping up from nothing.
float follow(float& y, float target, bool& started) {
    y = started ? dsp_smooth_step(y, target, DSP_SMOOTH_CHUNK) : target;
    return y;
}

} // namespace

float synth_dsp_fx_cutoff(float note) { return SYNTH_DSP_FX_CUTOFF_PER_PITCH * dsp_pitch_increment(note); }

// ---- comb filter ----

synth_dsp_fx_comb_taps_t synth_dsp_fx_comb_taps(float d) {
    synth_dsp_fx_comb_taps_t t;
    t.whole = unsigned(d);
    const float x = d - float(t.whole);
    const float xm1 = x - 1.0f, xm2 = x - 2.0f, xp1 = x + 1.0f;
    t.c0 = -x * xm1 * xm2 * (1.0f / 6.0f);
    t.c1 = xp1 * xm1 * xm2 * 0.5f;
    t.c2 = -xp1 * x * xm2 * 0.5f;
    t.c3 = xp1 * x * xm1 * (1.0f / 6.0f);
    return t;
}

namespace {

// r[k] holds the sample k + 1 back; the taps read r[W - 2] .. r[W + 1].
template <unsigned W>
void comb_short(float* line, unsigned& position, const synth_dsp_fx_comb_taps_t& t, float g, float norm, float* x,
                size_t n) {
    constexpr unsigned mask = SYNTH_DSP_FX_COMB_LINE - 1;
    constexpr unsigned HELD = W + 2;
    unsigned at = position;
    float r[HELD];
    for (unsigned k = 0; k < HELD; ++k) r[k] = line[(at - 1 - k) & mask]; // unsigned: wraps into the mask
    const float g0 = g * t.c0, g1 = g * t.c1, g2 = g * t.c2, g3 = g * t.c3;
    for (size_t i = 0; i < n; ++i) {
        const float out = dsp_fx_flush((((x[i] + g3 * r[W + 1]) + g2 * r[W]) + g1 * r[W - 1]) + g0 * r[W - 2]);
        for (unsigned k = HELD - 1; k > 0; --k) r[k] = r[k - 1];
        r[0] = out;
        line[at & mask] = out;
        at = (at + 1) & mask;
        x[i] = out * norm;
    }
    position = at;
}

} // namespace

void synth_dsp_fx_comb_short(float* line, unsigned& position, const synth_dsp_fx_comb_taps_t& t, float g, float norm,
                             float* x, size_t n) {
    static_assert(SYNTH_DSP_FX_COMB_SHORT_WHOLE == 5 && SYNTH_DSP_FX_COMB_PERIOD_MIN == 3.0f);
    if (t.whole == 3)
        comb_short<3>(line, position, t, g, norm, x, n);
    else
        comb_short<4>(line, position, t, g, norm, x, n);
}

void synth_dsp_fx_comb_filter::setup(unsigned char* buf) {
    line = reinterpret_cast<float*>(buf);
    std::memset(line, 0, SYNTH_DSP_FX_COMB_LINE * sizeof(float));
    position = 0;
}

void synth_dsp_fx_comb_filter::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    const float note = compute_pitch(p.bytes[SYNTH_DSP_FX_COMB_BYTE_PITCH_SOURCE], p.bytes[SYNTH_DSP_FX_COMB_BYTE_SEMITONE],
                                     p.bytes[SYNTH_DSP_FX_COMB_BYTE_FINE], p);
    // Note 1 would need 5,543 samples; the period stops at what the line holds.
    float target = 1.0f / dsp_pitch_increment(note);
    if (target > SYNTH_DSP_FX_COMB_PERIOD_MAX) target = SYNTH_DSP_FX_COMB_PERIOD_MAX;
    if (target < SYNTH_DSP_FX_COMB_PERIOD_MIN) target = SYNTH_DSP_FX_COMB_PERIOD_MIN;
    const float from = period > 0.0f ? period : target;
    const float step = (target - from) * (1.0f / float(SYNTH_CHUNK));
    period = target;
    feedback = dsp_smooth_step(feedback, SYNTH_DSP_FX_COMB_FEEDBACK_MAX * synth_dsp_fx_unit(p, SYNTH_DSP_FX_COMB_BYTE_FEEDBACK),
                               DSP_SMOOTH_CHUNK);
    const float g = feedback;
    const float norm = std::sqrt(1.0f - g * g);

    slot.send_stage(bus, work, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_COMB_BYTE_SEND));
    constexpr unsigned mask = SYNTH_DSP_FX_COMB_LINE - 1;
    float* const y = line;
    unsigned n = position;
    using taps_t = synth_dsp_fx_comb_taps_t;
    const auto taps = synth_dsp_fx_comb_taps;
    const auto tick = [&](const taps_t& t, float in) {
        const unsigned at = n - t.whole; // unsigned: wraps into the mask
        const float delayed = t.c0 * y[(at + 1) & mask] + t.c1 * y[at & mask] + t.c2 * y[(at - 1) & mask] +
                              t.c3 * y[(at - 2) & mask];
        const float out = dsp_fx_flush(in + g * delayed);
        y[n & mask] = out;
        n = (n + 1) & mask;
        return out * norm;
    };
    const taps_t steady = taps(target);
    if (step == 0.0f && steady.whole > SYNTH_CHUNK) {
        // A steady period longer than the chunk: every tap reads a sample
        // from before the chunk, so the taps are gathered first and the
        // rest runs as vectors.
        alignas(16) float window[SYNTH_CHUNK + 3];
        alignas(16) float out[SYNTH_CHUNK];
        const unsigned oldest = n - steady.whole - 2; // unsigned: wraps into the mask
        for (size_t j = 0; j < SYNTH_CHUNK + 3; ++j) window[j] = y[(oldest + unsigned(j)) & mask];
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            const float delayed = steady.c3 * window[i] + steady.c2 * window[i + 1] + steady.c1 * window[i + 2] +
                                  steady.c0 * window[i + 3];
            out[i] = dsp_fx_flush(work[i] + g * delayed);
            work[i] = out[i] * norm;
        }
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) y[(n + unsigned(i)) & mask] = out[i];
        n = (n + unsigned(SYNTH_CHUNK)) & mask;
    } else if (step == 0.0f && steady.whole >= SYNTH_DSP_FX_COMB_SHORT_WHOLE) {
        // A steady period within the chunk: in stretches of whole - 1
        // samples, none of whose taps reads a sample of its own stretch, the
        // same sums as tick() run as vectors.
        alignas(16) float window[SYNTH_CHUNK + 3];
        alignas(16) float out[SYNTH_CHUNK];
        const size_t stretch = steady.whole - 1;
        for (size_t at = 0; at < SYNTH_CHUNK; at += stretch) {
            const size_t count = SYNTH_CHUNK - at < stretch ? SYNTH_CHUNK - at : stretch;
            const unsigned oldest = n - steady.whole - 2; // unsigned: wraps into the mask
            for (size_t j = 0; j < count + 3; ++j) window[j] = y[(oldest + unsigned(j)) & mask];
            for (size_t i = 0; i < count; ++i) {
                const float delayed = steady.c0 * window[i + 3] + steady.c1 * window[i + 2] +
                                      steady.c2 * window[i + 1] + steady.c3 * window[i];
                out[i] = dsp_fx_flush(work[at + i] + g * delayed);
                work[at + i] = out[i] * norm;
            }
            for (size_t i = 0; i < count; ++i) y[(n + unsigned(i)) & mask] = out[i];
            n = (n + unsigned(count)) & mask;
        }
    } else if (step == 0.0f) {
        synth_dsp_fx_comb_short(y, n, steady, g, norm, work, SYNTH_CHUNK);
    } else {
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) work[i] = tick(taps(from + step * float(i + 1)), work[i]);
    }
    position = n;
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_COMB_BYTE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}

// ---- filter bank ----

float synth_dsp_fx_filter_bank_q(float resonance) { return BANK_Q_MIN * std::exp2(BANK_Q_OCTAVES * resonance); }

void synth_dsp_fx_filter_bank::process(synth_dsp_fx_process_param_t& p) {
    constexpr unsigned B = SYNTH_DSP_FX_FILTER_BANK_BANDS;
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    dsp_svf_coefficients coefficients[B];
    float out_gain[B];
    for (unsigned b = 0; b < B; ++b) {
        const float note = compute_pitch(p.bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_PITCH_SOURCE],
                                         p.bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_SEMITONE + b],
                                         p.bytes[SYNTH_DSP_FX_FILTER_BANK_BYTE_FINE + b], p);
        const float resonance = synth_dsp_fx_unit(p, SYNTH_DSP_FX_FILTER_BANK_BYTE_RESONANCE + b);
        // The coefficients cost a tangent and a power; most chunks reuse them.
        if (note != tuned_note[b] || resonance != tuned_resonance[b]) {
            tuned_note[b] = note;
            tuned_resonance[b] = resonance;
            tuned[b] = dsp_svf_coefficients::make(dsp_pitch_increment(note), 1.0f / synth_dsp_fx_filter_bank_q(resonance));
        }
        coefficients[b] = tuned[b];
        const float k = tuned[b].k;
        level[b] = dsp_smooth_step(level[b], synth_dsp_fx_value(p, SYNTH_DSP_FX_FILTER_BANK_BYTE_LEVEL + b) * GAIN_PER_STEP,
                                   DSP_SMOOTH_CHUNK);
        // k v1 is the band-pass at unity gain in its centre.
        out_gain[b] = level[b] * k;
    }
    slot.send_stage(bus, work, SYNTH_CHUNK, 1.0f);
    static_assert(B == 4, "the bank runs its bands as the lanes of one vector");
    const float none[B] = {};
    dsp_svf_block4(bands, coefficients, none, out_gain, none, work, work, SYNTH_CHUNK);
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_FILTER_BANK_BYTE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}

// ---- state-variable filter ----

float synth_dsp_fx_filter_svf_damping(float resonance) { return SQRT2 - (SQRT2 - SVF_DAMPING_MIN) * resonance; }

void synth_dsp_fx_filter_svf::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    follow(note, cutoff_note(p), started);
    follow(damping, synth_dsp_fx_filter_svf_damping(synth_dsp_fx_unit(p, SYNTH_DSP_FX_FILTER_BYTE_RESONANCE)), started);
    started = true;
    const dsp_svf_coefficients c = dsp_svf_coefficients::make(synth_dsp_fx_cutoff(note), damping);
    const unsigned mode = mode_of(p, SYNTH_DSP_FX_FILTER_BYTE_MODE, SVF_MODES);
    // Each mode mixes the input and the two outputs: x m0 + v1 m1 + v2 m2.
    static constexpr float mix[SVF_MODES][3] = {
        {0.0f, 0.0f, 1.0f},   // low-pass
        {0.0f, 1.0f, 0.0f},   // band-pass (times k)
        {1.0f, -1.0f, -1.0f}, // high-pass (v1 times k)
        {1.0f, -1.0f, 0.0f},  // notch (v1 times k)
    };
    const float m0 = mix[mode][0], m1 = mix[mode][1] * c.k, m2 = mix[mode][2];

    slot.send_stage(bus, work, SYNTH_CHUNK, 1.0f);
    dsp_svf_block(svf, c, m0, m1, m2, work, SYNTH_CHUNK);
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_FILTER_BYTE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}

// ---- ladder filter ----

void synth_dsp_fx_filter_ladder::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    follow(note, cutoff_note(p), started);
    follow(resonance, SYNTH_DSP_FX_LADDER_RESONANCE_MAX * synth_dsp_fx_unit(p, SYNTH_DSP_FX_FILTER_BYTE_RESONANCE), started);
    started = true;
    // The stage gain of a trapezoidal one-pole at the cutoff.
    float cutoff = synth_dsp_fx_cutoff(note);
    if (cutoff > DSP_SVF_CUTOFF_MAX) cutoff = DSP_SVF_CUTOFF_MAX;
    const float g = std::tan(DSP_SVF_PI * cutoff);
    ladder.G = g / (1.0f + g);
    ladder.beta = 1.0f / (1.0f + g);
    ladder.alpha0 = 1.0f;
    ladder.k = resonance;
    const unsigned mode = mode_of(p, SYNTH_DSP_FX_FILTER_BYTE_MODE, LADDER_MODES);

    slot.send_stage(bus, work, SYNTH_CHUNK, 1.0f);
    // Each mode mixed from the loop input and the four stage outputs.
    static constexpr float mix[LADDER_MODES][5] = {
        {0, 1, 0, 0, 0},    {0, 0, 1, 0, 0},  {0, 0, 0, 1, 0},    {0, 0, 0, 0, 1},    // low-pass 6..24 dB
        {1, -1, 0, 0, 0},   {1, -2, 1, 0, 0}, {1, -3, 3, -1, 0},  {1, -4, 6, -4, 1},  // high-pass 6..24 dB
        {0, 2, -2, 0, 0},   {0, 0, 4, -8, 4},                                         // band-pass 12, 24 dB
        {1, -2, 2, 0, 0},   {1, -4, 12, -16, 8},                                      // notch, phaser
    };
    ladder.process_block_saturated(work, work, SYNTH_CHUNK, mix[mode]);
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, SYNTH_DSP_FX_FILTER_BYTE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}
