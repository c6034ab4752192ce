// Writes the exciters' strike and breath samples as C++ source:
//   make_exciter_samples > synth/osc/tables/dsp_exciter_sample_data.cpp
// Each strike is a contact pulse (short for a stick, long for a soft mallet),
// a burst of filtered contact noise and three decaying body modes that end
// 48 dB down at the sample's end; the breath is band-passed noise with a hiss
// and a slow swell.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "synth/osc/tables/dsp_exciter_samples.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RATE = 48000.0;
constexpr double ENDING_DEPTH = 256.0; // 48 dB: what an 8-bit sample still resolves
constexpr unsigned FADE_SAMPLES = 128;
constexpr double STRIKE_PEAK = 118.0;  // a little headroom below 127 for the interpolation
constexpr double NOISE_RMS = 30.0;


struct noise_source {
    uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) * (2.0 / 16777216.0) - 1.0;
    }
};

struct mode_t {
    double hz;
    double amplitude;
};
struct strike_t {
    double contact_ms;   // how long the mallet touches
    double noise_hz;     // brightness of the contact noise
    double noise_level;
    mode_t modes[3];
};

// Hardest first: a stick on hard wood, a rim click, plastic, hard rubber on
// a bar, yarn, felt, a soft beater, a hand, the softest mallet.
constexpr strike_t STRIKES[DSP_STRIKE_SAMPLES] = {
    {0.12, 12000.0, 0.55, {{1850.0, 0.6}, {3400.0, 0.45}, {5200.0, 0.3}}},
    {0.20, 9000.0, 0.60, {{2400.0, 0.5}, {4100.0, 0.4}, {900.0, 0.3}}},
    {0.50, 6000.0, 0.40, {{620.0, 0.7}, {1480.0, 0.45}, {2900.0, 0.25}}},
    {1.00, 4000.0, 0.30, {{440.0, 0.9}, {1212.0, 0.4}, {2370.0, 0.2}}},
    {1.80, 2500.0, 0.22, {{262.0, 0.9}, {720.0, 0.35}, {1400.0, 0.15}}},
    {2.50, 1800.0, 0.18, {{150.0, 0.9}, {410.0, 0.35}, {870.0, 0.12}}},
    {3.50, 1200.0, 0.14, {{110.0, 0.9}, {260.0, 0.3}, {540.0, 0.1}}},
    {4.50, 900.0, 0.12, {{85.0, 0.9}, {190.0, 0.3}, {420.0, 0.1}}},
    {6.00, 600.0, 0.10, {{62.0, 0.9}, {140.0, 0.3}, {330.0, 0.08}}},
};

constexpr std::array<uint64_t, DSP_STRIKE_SAMPLES + 1> BOUNDARIES = {0,     8193,  9730,  14851, 30724,
                                                                      40965, 46598, 50951, 55560, 62729};

int8_t quantise(double x) {
    const double r = x < 0.0 ? x - 0.5 : x + 0.5;
    const long v = static_cast<long>(r);
    return static_cast<int8_t>(v > 127 ? 127 : v < -127 ? -127 : v);
}

void render_strike(const strike_t& s, size_t n, uint32_t seed, int8_t* out) {
    std::vector<double> y(n, 0.0);
    const double contact = s.contact_ms * 0.001 * RATE;
    // Decay time that ends the lowest mode ENDING_DEPTH down; higher modes
    // die faster, as they do in wood and skin.
    const double tau = double(n) / std::log(ENDING_DEPTH);
    for (unsigned j = 0; j < 3; ++j) {
        const mode_t& m = s.modes[j];
        const double w = 2.0 * PI * m.hz / RATE;
        const double r = std::exp(-(1.0 + 1.5 * j) / tau);
        // A long contact smooths away what lies above 1 / contact.
        const double soft = 1.0 / (1.0 + (m.hz * s.contact_ms * 0.002) * (m.hz * s.contact_ms * 0.002));
        const double a = m.amplitude * soft;
        const double c = 2.0 * r * std::cos(w);
        double y1 = 0.0, y2 = 0.0;
        double v = r * std::sin(w);
        for (size_t i = 1; i < n; ++i) {
            y[i] += a * v;
            y2 = y1;
            y1 = v;
            v = c * y1 - r * r * y2;
        }
    }
    noise_source noise{seed};
    const double lp = 1.0 - std::exp(-2.0 * PI * s.noise_hz / RATE);
    const double noise_decay = std::exp(-1.0 / (2.0 * contact + 0.001 * RATE));
    double envelope = s.noise_level;
    double filtered = 0.0;
    for (size_t i = 0; i < n; ++i) {
        filtered += lp * (noise.next() - filtered);
        y[i] += envelope * filtered;
        envelope *= noise_decay;
        if (double(i) < contact) {
            const double half = std::sin(PI * double(i) / contact);
            y[i] += half * half;
        }
    }
    for (size_t i = 0; i < FADE_SAMPLES; ++i) y[n - 1 - i] *= double(i) / double(FADE_SAMPLES);
    double peak = 0.0;
    for (size_t i = 0; i < n; ++i) peak = y[i] > peak ? y[i] : -y[i] > peak ? -y[i] : peak;
    for (size_t i = 0; i < n; ++i) out[i] = quantise(y[i] * STRIKE_PEAK / peak);
}

std::array<int8_t, DSP_STRIKE_SAMPLE_BYTES> make_strikes() {
    std::array<int8_t, DSP_STRIKE_SAMPLE_BYTES> data{};
    for (unsigned k = 0; k < DSP_STRIKE_SAMPLES; ++k)
        render_strike(STRIKES[k], size_t(BOUNDARIES[k + 1] - BOUNDARIES[k]), 0x9E3779B9u * (k + 1),
                      data.data() + BOUNDARIES[k]);
    return data;
}

constexpr double BREATH_BAND_HZ = 1200.0;
constexpr double BREATH_BAND_DAMPING = 1.3; // a broad band
constexpr double BREATH_HISS = 0.03;
constexpr double BREATH_SWELL_HZ = 3.0;
constexpr double BREATH_SWELL_DEPTH = 0.3;

std::array<int8_t, DSP_NOISE_SAMPLE_BYTES> make_breath() {
    std::vector<double> y(DSP_NOISE_SAMPLE_BYTES, 0.0);
    noise_source noise{0x2545F491u};
    const double f = 2.0 * std::sin(PI * BREATH_BAND_HZ / RATE);
    const double swell_lp = 2.0 * PI * BREATH_SWELL_HZ / RATE;
    double low = 0.0, band = 0.0, swell = 0.0, previous = 0.0;
    for (size_t i = 0; i < DSP_NOISE_SAMPLE_BYTES; ++i) {
        const double x = noise.next();
        const double high = x - low - BREATH_BAND_DAMPING * band;
        band += f * high;
        low += f * band;
        swell += swell_lp * (noise.next() - swell);
        const double hiss = x - previous;
        previous = x;
        // The slow noise has an RMS near 0.1; scaled to about +-1.
        double s = 10.0 * swell;
        s = s > 1.0 ? 1.0 : s < -1.0 ? -1.0 : s;
        y[i] = (band + BREATH_HISS * hiss) * (1.0 + BREATH_SWELL_DEPTH * s);
    }
    double power = 0.0;
    for (size_t i = 0; i < DSP_NOISE_SAMPLE_BYTES; ++i) power += y[i] * y[i];
    double rms = power / double(DSP_NOISE_SAMPLE_BYTES);
    const double root = std::sqrt(rms);
    std::array<int8_t, DSP_NOISE_SAMPLE_BYTES> data{};
    for (size_t i = 0; i < DSP_NOISE_SAMPLE_BYTES; ++i) data[i] = quantise(y[i] * NOISE_RMS / root);
    return data;
}

} // namespace

namespace {

void print_bytes(const char* name, const char* size, const int8_t* data, size_t n) {
    std::printf("constinit const std::array<int8_t, %s> %s = {\n", size, name);
    for (size_t i = 0; i < n; ++i) std::printf("%d,%s", int(data[i]), (i % 24 == 23 || i + 1 == n) ? "\n" : "");
    std::printf("};\n");
}

} // namespace

int main() {
    const std::array<int8_t, DSP_STRIKE_SAMPLE_BYTES> strikes = make_strikes();
    const std::array<int8_t, DSP_NOISE_SAMPLE_BYTES> breath = make_breath();
    std::printf("// Generated by tools/osc_data/make_exciter_samples.cpp; do not edit.\n");
    std::printf("#include \"synth/osc/tables/dsp_exciter_samples.h\"\n\n");
    print_bytes("sample_data_impl", "DSP_STRIKE_SAMPLE_BYTES", strikes.data(), strikes.size());
    print_bytes("noise_sample_impl", "DSP_NOISE_SAMPLE_BYTES", breath.data(), breath.size());
    return 0;
}
