#include "synth/kernels/dsp_resonator_string.h"

#include <cmath>
#include <cstring>

#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/tables/dsp_pitch_tables.h"

namespace {
constexpr float TWO_PI = 6.2831853f;
constexpr float LN_1000 = 6.9077553f;
constexpr float LONGEST_LOOP = float(DSP_RESONATOR_STRING_LINE - 2);
constexpr float SHORTEST_LOOP = 2.0f;
constexpr float POLE_DARKEST = 0.85f; // loop low-pass at brightness 0; 0 is fully bright
constexpr float INPUT_GAIN = 0.5f;
// Sympathetic strings: a fifth and an octave above, detuned by up to 20 cents
// and fed by the played string.
constexpr float SYMPATHETIC_RATIO[2] = {1.4983071f, 2.0f};
constexpr float SYMPATHETIC_DETUNE_SEMITONES = 0.2f;
constexpr float SYMPATHETIC_FEED = 0.05f;

// Phase delay in samples of the one-pole low-pass y = (1 - a) x + a y1 at w.
float lowpass_delay(float a, float w) { return std::atan2(a * std::sin(w), 1.0f - a * std::cos(w)) / w; }
// Phase delay of reading a fraction f between two samples, at w.
float interpolation_delay(float f, float w) { return std::atan2(f * std::sin(w), 1.0f - f + f * std::cos(w)) / w; }
} // namespace

float dsp_resonator_string_lowest() { return 1.0f / (LONGEST_LOOP + 1.0f); }

float dsp_resonator_string_decay_seconds(float damping) {
    return DSP_RESONATOR_STRING_LONGEST_S *
           std::pow(DSP_RESONATOR_STRING_SHORTEST_S / DSP_RESONATOR_STRING_LONGEST_S, damping);
}

void dsp_string::bind(float* l, float* c) {
    line = l;
    comb = c;
    std::memset(line, 0, DSP_RESONATOR_STRING_LINE * sizeof(float));
    std::memset(comb, 0, DSP_RESONATOR_STRING_COMB_LINE * sizeof(float));
    write = comb_write = 0;
    delay = LONGEST_LOOP;
    loss = 0.0f;
    pole = 0.0f;
    state = 0.0f;
    pluck = 1;
    for (float& s : settings) s = -1.0f;
}

void dsp_string::set(float frequency, float brightness, float damping, float position) {
    if (frequency == settings[0] && brightness == settings[1] && damping == settings[2] && position == settings[3])
        return;
    settings[0] = frequency;
    settings[1] = brightness;
    settings[2] = damping;
    settings[3] = position;
    const float lowest = dsp_resonator_string_lowest();
    float f = frequency > 0.45f ? 0.45f : frequency;
    if (!(f > 0.0f)) f = lowest;
    while (f < lowest) f *= 2.0f;
    const float w = TWO_PI * f;
    pole = POLE_DARKEST * (1.0f - brightness);
    // The whole loop is one period: the line, the low-pass's phase delay and
    // the interpolated read's, which drifts from its fraction at high notes.
    float d = 1.0f / f - lowpass_delay(pole, w);
    d = d < SHORTEST_LOOP ? SHORTEST_LOOP : d > LONGEST_LOOP ? LONGEST_LOOP : d;
    const float whole = std::floor(d);
    float frac = d - whole;
    for (int k = 0; k < 3; ++k) frac += (d - whole) - interpolation_delay(frac, w);
    frac = frac < 0.0f ? 0.0f : frac > 1.0f ? 1.0f : frac;
    delay = whole + frac;
    // Per-trip loss for the decay time, less what the low-pass takes at f.
    const float seconds = dsp_resonator_string_decay_seconds(damping);
    const float trip = std::exp(-LN_1000 / (seconds * 48000.0f * f));
    const float lp = (1.0f - pole) / std::sqrt(1.0f - 2.0f * pole * std::cos(w) + pole * pole);
    const float l = trip / lp;
    loss = l < 0.9995f ? l : 0.9995f;
    // Plucked from 5 % to half way along the string.
    const float p = (0.05f + 0.45f * position) / f;
    pluck = p < 1.0f ? 1u : p < float(DSP_RESONATOR_STRING_COMB_LINE - 1) ? uint32_t(p) : DSP_RESONATOR_STRING_COMB_LINE - 1;
}

namespace {
// Members copied to locals: a store into the lines could otherwise alias them.
template <bool Add>
void dsp_string_run(dsp_string& s, const float* in, float* out, size_t n) {
    float* const line = s.line;
    float* const comb = s.comb;
    const float pole = s.pole, loss = s.loss;
    const uint32_t pluck = s.pluck;
    const uint32_t whole = static_cast<uint32_t>(s.delay);
    const float frac = s.delay - float(whole);
    float y = s.state;
    uint32_t w = s.write, c = s.comb_write;
    for (size_t i = 0; i < n; ++i) {
        // Plucking at a point: the input less its copy one pluck delay later.
        const float x = in[i];
        const float excite = x - comb[(c - pluck) & (DSP_RESONATOR_STRING_COMB_LINE - 1)];
        comb[c] = x;
        c = (c + 1) & (DSP_RESONATOR_STRING_COMB_LINE - 1);
        const float a = line[(w - whole) & (DSP_RESONATOR_STRING_LINE - 1)];
        const float b = line[(w - whole - 1) & (DSP_RESONATOR_STRING_LINE - 1)];
        const float v = a + (b - a) * frac;
        y = dsp_fx_flush(v + (y - v) * pole);
        line[w] = y * loss + INPUT_GAIN * excite;
        if (Add) out[i] += y;
        else out[i] = y;
        w = (w + 1) & (DSP_RESONATOR_STRING_LINE - 1);
    }
    s.state = y;
    s.write = w;
    s.comb_write = c;
}
} // namespace

void dsp_string::process(const float* in, float* out, size_t n) { dsp_string_run<true>(*this, in, out, n); }
void dsp_string::render(const float* in, float* out, size_t n) { dsp_string_run<false>(*this, in, out, n); }

void dsp_resonator_string::bind(unsigned char* buf) {
    float* f = reinterpret_cast<float*>(buf);
    for (unsigned k = 0; k < DSP_RESONATOR_STRINGS; ++k) {
        strings[k].bind(f, f + DSP_RESONATOR_STRING_LINE);
        f += DSP_RESONATOR_STRING_LINE + DSP_RESONATOR_STRING_COMB_LINE;
    }
}

void dsp_resonator_string::sympathetic(float note, float structure, float brightness, float damping, float position,
                                       const float* played, float* feed, float* ring, float* out, size_t n) {
    std::memset(ring, 0, n * sizeof(float));
    for (size_t i = 0; i < n; ++i) feed[i] = played[i] * SYMPATHETIC_FEED;
    for (unsigned k = 0; k < 2; ++k) {
        const float detune = (k == 0 ? 1.0f : -1.0f) * SYMPATHETIC_DETUNE_SEMITONES * structure;
        const float f = dsp_pitch_increment(note + detune) * SYMPATHETIC_RATIO[k];
        strings[1 + k].set(f, brightness, damping, position);
        strings[1 + k].process(feed, ring, n);
    }
    for (size_t i = 0; i < n; ++i) out[i] += structure * ring[i];
}
