#include "synth/osc/macro/synth_dsp_osc_artin_noise.h"

#include <cmath>

#include "synth/dsp_random.h"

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

void dsp_artin_resonant_filter::set(float cutoff, float damping, float low, float band, float high) {
    cutoff = cutoff < LOWEST_CUTOFF ? LOWEST_CUTOFF : (cutoff > HIGHEST_CUTOFF ? HIGHEST_CUTOFF : cutoff);
    const double g = std::tan(M_PI * double(cutoff)), k = damping, g2 = g * g;
    const double d = 1.0 / (1.0 + g * k + g2);
    const double bl = low * g2, bb = band * g * k, bh = high;
    b0 = (bl + bb + bh) * d;
    b1 = (2.0 * bl - 2.0 * bh) * d;
    b2 = (bl - bb + bh) * d;
    a1 = 2.0 * (g2 - 1.0) * d;
    a2 = (1.0 - g * k + g2) * d;
}

namespace {
// Faint tails end at zero instead of turning subnormal.
void flush(dsp_artin_resonant_filter& q) {
    if (std::fabs(q.y1) < 1e-20 && std::fabs(q.y2) < 1e-20) q.y1 = q.y2 = 0.0;
}
} // namespace

float dsp_artin_noise_damping(float resonance) {
    return WIDEST_DAMPING * std::pow(NARROWEST_DAMPING / WIDEST_DAMPING, resonance);
}

float dsp_artin_noise_gain(float cutoff, float damping) {
    cutoff = cutoff < LOWEST_CUTOFF ? LOWEST_CUTOFF : (cutoff > HIGHEST_CUTOFF ? HIGHEST_CUTOFF : cutoff);
    // A band of width k f carries 2 k f of the noise's power.
    return TARGET_RMS / std::sqrt(NOISE_VARIANCE * 2.0f * damping * cutoff);
}

// ---- NOIS ----

void synth_dsp_osc_artin_nois::process(synth_dsp_osc_process_param_t& p) {
    const float f = synth_dsp_osc_increment(p);
    const float k = dsp_artin_noise_damping(resonance_.unit(p, BYTE_A));
    const float m = mode_.unit(p, BYTE_B);
    // Low-pass at 0, band-pass in the middle, high-pass at 127, each at
    // unit gain at the resonance (times k), then levelled.
    const float g = dsp_artin_noise_gain(f, k) * k;
    const float wl = m < 0.5f ? (1.0f - 2.0f * m) * g : 0.0f;
    const float wb = (m < 0.5f ? 2.0f * m : 2.0f - 2.0f * m) * g;
    const float wh = m < 0.5f ? 0.0f : (2.0f * m - 1.0f) * g;
    filter_.set(f, k, wl, wb / k, wh);
    noise_.state ^= dsp_random();
    dsp_artin_resonant_filter q = filter_;
    dsp_artin_noise_source n = noise_;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) p.output[i] = clip(q.process(n.next()));
    flush(q);
    filter_ = q;
    noise_ = n;
}

// ---- TWNQ ----

void synth_dsp_osc_artin_twnq::process(synth_dsp_osc_process_param_t& p) {
    const float f = synth_dsp_osc_increment(p);
    const float k = dsp_artin_noise_damping(resonance_.unit(p, BYTE_A));
    const float spread = std::exp2(TWNQ_WIDEST_OCTAVES * distance_.unit(p, BYTE_B));
    const float fl = f / spread, fh = f * spread;
    // Each peak at half the power of one filter alone.
    low_.set(fl, k, 0.0f, dsp_artin_noise_gain(fl, k) * 0.70710678f, 0.0f);
    high_.set(fh, k, 0.0f, dsp_artin_noise_gain(fh, k) * 0.70710678f, 0.0f);
    noise_.state ^= dsp_random();
    dsp_artin_resonant_filter a = low_, b = high_;
    dsp_artin_noise_source n = noise_;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        const float x = n.next();
        p.output[i] = clip(a.process(x) + b.process(x));
    }
    flush(a);
    flush(b);
    low_ = a;
    high_ = b;
    noise_ = n;
}
