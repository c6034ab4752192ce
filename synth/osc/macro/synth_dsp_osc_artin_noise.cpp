/*
 * Turns uniform random numbers into pitched noise one chunk at a time. Each oscillator reads its
 * controls, recomputes filter coefficients only when they changed, draws a chunk of noise, filters
 * it in doubles and clips the result into the output. The filters and the generator state carry
 * over between chunks, so filter history must survive a retune. The chunk and state helpers hold
 * no state of their own and also serve callers outside these two oscillators.
 */
#include "synth/osc/macro/synth_dsp_osc_artin_noise.h"

#include "synth/osc/macro/dsp_artin_lcg.h"

#include <cmath>

#include "synth/dsp_random.h"
#include "synth/dsp_vector_clones.h"

namespace {

constexpr unsigned BYTE_A = SYNTH_DSP_OSC_BYTE_PARAM; // [4]
constexpr unsigned BYTE_B = SYNTH_DSP_OSC_BYTE_PARAM + 1;

constexpr float HIGHEST_CUTOFF = 0.45f; // cycles per sample
constexpr float LOWEST_CUTOFF = 0.0002f;
constexpr float WIDEST_DAMPING = 2.0f;  // Q 0.5
constexpr float NARROWEST_DAMPING = 0.01f;
constexpr float TARGET_RMS = 0.25f;
constexpr float NOISE_VARIANCE = 1.0f / 3.0f; // uniform in -1..1
constexpr float PEAK = 1.0f;                  // the rare crest above it is clipped
constexpr float TWNQ_WIDEST_OCTAVES = 1.5f;   // each peak this far from the note at distance 127

inline float clip(float v) { return v < -PEAK ? -PEAK : (v > PEAK ? PEAK : v); }

} // namespace

// Replaces the coefficients and leaves x1, x2, y1 and y2 alone, so a ringing filter can be retuned
// between chunks.
void dsp_artin_resonant_filter::set(float cutoff, float damping, float low, float band, float high) {
    cutoff = cutoff < LOWEST_CUTOFF ? LOWEST_CUTOFF : (cutoff > HIGHEST_CUTOFF ? HIGHEST_CUTOFF : cutoff);
    // The tangent maps the cutoff exactly through the bilinear transform. It grows without bound
    // towards 0.5, and the clamp above keeps g at about 6.3 or less.
    const double g = std::tan(M_PI * double(cutoff)), k = damping, g2 = g * g;
    const double d = 1.0 / (1.0 + g * k + g2);
    // The factor k makes a band weight of 1 peak at gain 1, while a low or high weight of 1
    // reaches 1/k at the resonance.
    const double bl = low * g2, bb = band * g * k, bh = high;
    b0 = (bl + bb + bh) * d;
    b1 = (2.0 * bl - 2.0 * bh) * d;
    b2 = (bl - bb + bh) * d;
    a1 = 2.0 * (g2 - 1.0) * d;
    a2 = (1.0 - g * k + g2) * d;
}

namespace {

constexpr const dsp_artin_lcg_jumps_t& LCG_JUMPS = DSP_ARTIN_LCG_JUMPS;

// A chunk of the noise source's samples, all drawn at once.
DSP_VECTOR_CLONES void noise_chunk(double* __restrict x, uint32_t state) {
    // Entry i jumps i + 1 steps from the same starting state, so no sample waits for the one
    // before it.
    for (size_t i = 0; i < SYNTH_CHUNK; ++i)
        x[i] = double(float(int32_t(LCG_JUMPS.mul[i] * state + LCG_JUMPS.add[i])) * (1.0f / 2147483648.0f));
}

// The filter's feed-forward sums of a chunk, ahead of its feedback chain.
DSP_VECTOR_CLONES void feed_forward(double* __restrict ff, const double* __restrict x, double b0, double b1,
                                    double b2, double x1, double x2) {
    // The first two samples reach back into the previous chunk through x1 and x2.
    ff[0] = b0 * x[0] + b1 * x1 + b2 * x2;
    ff[1] = b0 * x[1] + b1 * x[0] + b2 * x1;
    for (size_t i = 2; i < SYNTH_CHUNK; ++i) ff[i] = b0 * x[i] + b1 * x[i - 1] + b2 * x[i - 2];
}

// N filters over a chunk, their feedback chains side by side.
template <size_t N>
void filter_chunk(dsp_artin_resonant_filter* const* q, const double* const* x, double* const* y) {
    alignas(32) double ff[N][SYNTH_CHUNK];
    double y1[N], y2[N], a1[N], a2[N];
    for (size_t k = 0; k < N; ++k) {
        feed_forward(ff[k], x[k], q[k]->b0, q[k]->b1, q[k]->b2, q[k]->x1, q[k]->x2);
        y1[k] = q[k]->y1, y2[k] = q[k]->y2, a1[k] = q[k]->a1, a2[k] = q[k]->a2;
    }
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        for (size_t k = 0; k < N; ++k) {
            const double v = (ff[k][i] - a2[k] * y2[k]) - a1[k] * y1[k];
            y2[k] = y1[k], y1[k] = v;
            y[k][i] = v;
        }
    }
    for (size_t k = 0; k < N; ++k) {
        // The inputs are read again here, after the outputs were written, so an output buffer must
        // not overlap an input.
        q[k]->x2 = x[k][SYNTH_CHUNK - 2], q[k]->x1 = x[k][SYNTH_CHUNK - 1];
        q[k]->y1 = y1[k], q[k]->y2 = y2[k];
    }
}

} // namespace

DSP_VECTOR_CLONES void dsp_artin_noise_states(uint32_t* __restrict out, uint32_t& state) {
    const uint32_t s = state;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) out[i] = LCG_JUMPS.mul[i] * s + LCG_JUMPS.add[i];
    state = out[SYNTH_CHUNK - 1];
}

void dsp_artin_resonant_filters_chunk(dsp_artin_resonant_filter* const* filters, const double* const* inputs,
                                      double* const* outputs, size_t n) {
    // Any other n does nothing and leaves the outputs unwritten.
    if (n == 1) filter_chunk<1>(filters, inputs, outputs);
    if (n == 2) filter_chunk<2>(filters, inputs, outputs);
}

namespace {
// Faint tails end at zero instead of turning subnormal.
void flush(dsp_artin_resonant_filter& q) {
    // Both values must be tiny, since a loud ring also passes near zero on single samples.
    if (std::fabs(q.y1) < 1e-20 && std::fabs(q.y2) < 1e-20) q.y1 = q.y2 = 0.0;
}
} // namespace

// Exponential between the two limits: resonance 0 gives 2, 0.5 gives about 0.14 and 1 gives 0.01.
float dsp_artin_noise_damping(float resonance) {
    return WIDEST_DAMPING * std::pow(NARROWEST_DAMPING / WIDEST_DAMPING, resonance);
}

float dsp_artin_noise_gain(float cutoff, float damping) {
    // Same limits as in set(), so the gain fits the cutoff the filter really uses, and the root
    // below stays above zero for a positive damping.
    cutoff = cutoff < LOWEST_CUTOFF ? LOWEST_CUTOFF : (cutoff > HIGHEST_CUTOFF ? HIGHEST_CUTOFF : cutoff);
    // A band of width k f carries 2 k f of the noise's power.
    return TARGET_RMS / std::sqrt(NOISE_VARIANCE * 2.0f * damping * cutoff);
}

// ---- NOIS ----

void synth_dsp_osc_artin_nois::process(synth_dsp_osc_process_param_t& p) {
    const float f = synth_dsp_osc_increment(p);
    const float r = resonance_.unit(p, BYTE_A);
    const float m = mode_.unit(p, BYTE_B);
    if (settings_.changed(f, r, m)) {
        const float k = dsp_artin_noise_damping(r);
        // Low-pass at 0, band-pass in the middle, high-pass at 127, each at
        // unit gain at the resonance (times k), then levelled.
        const float g = dsp_artin_noise_gain(f, k) * k;
        const float wl = m < 0.5f ? (1.0f - 2.0f * m) * g : 0.0f;
        // The weights add up to g: at m = 0.25 low and band get half each, at 0.5 the band has it
        // all. Dividing by k in the call below undoes the k in g, which only the low and high
        // outputs need.
        const float wb = (m < 0.5f ? 2.0f * m : 2.0f - 2.0f * m) * g;
        const float wh = m < 0.5f ? 0.0f : (2.0f * m - 1.0f) * g;
        filter_.set(f, k, wl, wb / k, wh);
    }
    noise_.state ^= dsp_random();
    alignas(32) double x[SYNTH_CHUNK], y[SYNTH_CHUNK];
    noise_chunk(x, noise_.state);
    // noise_chunk takes the state by value, so the source is moved on here, to the chunk's last
    // draw.
    noise_.state = LCG_JUMPS.mul[SYNTH_CHUNK - 1] * noise_.state + LCG_JUMPS.add[SYNTH_CHUNK - 1];
    dsp_artin_resonant_filter* const filters[1] = {&filter_};
    const double* const inputs[1] = {x};
    double* const outputs[1] = {y};
    dsp_artin_resonant_filters_chunk(filters, inputs, outputs, 1);
    // Only the output is clipped; the filter's history keeps the full value.
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) p.output[i] = clip(float(y[i]));
    flush(filter_);
}

// ---- TWNQ ----

void synth_dsp_osc_artin_twnq::process(synth_dsp_osc_process_param_t& p) {
    const float f = synth_dsp_osc_increment(p);
    const float r = resonance_.unit(p, BYTE_A);
    const float distance = distance_.unit(p, BYTE_B);
    if (settings_.changed(f, r, distance)) {
        const float k = dsp_artin_noise_damping(r);
        // Distance 0 puts both peaks on the note; distance 1 gives a spread of about 2.83, which
        // sets them three octaves apart.
        const float spread = std::exp2(TWNQ_WIDEST_OCTAVES * distance);
        const float fl = f / spread, fh = f * spread;
        // Each peak at half the power of one filter alone.
        low_.set(fl, k, 0.0f, dsp_artin_noise_gain(fl, k) * 0.70710678f, 0.0f);
        high_.set(fh, k, 0.0f, dsp_artin_noise_gain(fh, k) * 0.70710678f, 0.0f);
    }
    noise_.state ^= dsp_random();
    alignas(32) double x[SYNTH_CHUNK], a[SYNTH_CHUNK], b[SYNTH_CHUNK];
    noise_chunk(x, noise_.state);
    noise_.state = LCG_JUMPS.mul[SYNTH_CHUNK - 1] * noise_.state + LCG_JUMPS.add[SYNTH_CHUNK - 1];
    dsp_artin_resonant_filter* const filters[2] = {&low_, &high_};
    // Both filters can share one noise buffer because it is only read.
    const double* const inputs[2] = {x, x};
    double* const outputs[2] = {a, b};
    dsp_artin_resonant_filters_chunk(filters, inputs, outputs, 2);
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) p.output[i] = clip(float(a[i]) + float(b[i]));
    flush(low_);
    flush(high_);
}
