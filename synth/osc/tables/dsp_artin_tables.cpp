#include "synth/osc/tables/dsp_artin_tables.h"

#include <cstddef>

#include "synth/osc/kernels/dsp_artin_constexpr.h"
#include "synth/tables/dsp_engine_rate.h"

namespace {

using namespace dsp_artin_cx;
using table16 = std::array<int16_t, DSP_ARTIN_TABLE_SIZE>;
using tableu16 = std::array<uint16_t, DSP_ARTIN_TABLE_SIZE>;
using pitch32 = std::array<uint32_t, DSP_ARTIN_PITCH_ENTRIES>;

constexpr double TOP_OCTAVE_NOTE = 116.0;
constexpr double EIGHTHS = 8.0;
constexpr double FULL = 32766.0;

constexpr pitch32 make_mtof32() {
    pitch32 t{};
    for (unsigned k = 0; k < t.size(); ++k)
        t[k] = uint32_t(dsp_cx::floor(8589934592.0 * note_hz(TOP_OCTAVE_NOTE + k / EIGHTHS) / DSP_ENGINE_RATE));
    return t;
}

constexpr pitch32 make_delay32() {
    pitch32 t{};
    for (unsigned k = 0; k < t.size(); ++k)
        t[k] = uint32_t(dsp_cx::floor(134217728.0 * DSP_ENGINE_RATE / note_hz(TOP_OCTAVE_NOTE + k / EIGHTHS)));
    return t;
}

constexpr table16 make_sine() {
    table16 t{};
    for (unsigned k = 0; k < t.size(); ++k) t[k] = int16_t(round(127.0 - 32639.0 * cos(2.0 * PI * k / 256.0)));
    return t;
}

// Position of entry k on -1..1.
constexpr double shaper_x(unsigned k) { return (double(k) - 128.0) / 128.0; }

// A curve f over -1..1 sampled at the 256 steps; the guard repeats step 255.
template <class F>
constexpr table16 make_shaper(F f) {
    table16 t{};
    for (unsigned k = 0; k < 256; ++k) t[k] = int16_t(round(f(shaper_x(k))));
    t[256] = t[255];
    return t;
}

// Hard saturation: steep in the middle, flat from about half scale, full
// scale at both ends.
constexpr table16 make_violent() {
    table16 t{};
    for (unsigned k = 0; k < t.size(); ++k) t[k] = int16_t(round(FULL * tanh(4.0 * shaper_x(k)) / tanh(4.0)));
    return t;
}

// A few entries of a curve given exactly; the curve around them already
// passes within a few steps of them.
struct pin_t {
    unsigned index;
    int16_t value;
};
template <size_t N>
constexpr table16 pinned(table16 t, const pin_t (&pins)[N]) {
    for (const pin_t& p : pins) t[p.index] = p.value;
    return t;
}

// Soft saturation, twice the gain in the middle. Truncated towards zero.
constexpr table16 make_moderate() {
    table16 t{};
    for (unsigned k = 0; k < 256; ++k) {
        const double v = FULL * tanh(2.0 * shaper_x(k)) / tanh(2.0);
        t[k] = int16_t(static_cast<long>(v + (v < 0 ? -1e-6 : 1e-6)));
    }
    t[256] = t[255];
    constexpr pin_t pins[] = {{1, -32728}, {2, -32689}, {255, 32728}, {256, 32728}};
    return pinned(t, pins);
}

// The sine folder: three and a quarter turns of a sine across the range, the
// phase slowing towards the ends so the outermost folds open up.
constexpr table16 make_sine_fold() {
    constexpr pin_t pins[] = {{0, -32766}, {127, -5129}, {128, 0}, {129, 5129}, {255, 32682}, {256, 32682}};
    return pinned(make_shaper([](double x) {
        const double phase = 20.12 * x + 6.21 * x * x * x - 5.91 * x * x * x * x * x;
        const double scale = 6.5 * PI / (20.12 + 6.21 - 5.91);
        return FULL * sin(phase * scale);
    }), pins);
}

// The triangle folder: two and a half folds, slow in the middle and ever
// faster towards the ends, sitting 78 steps below zero.
constexpr table16 make_triangle_fold() {
    constexpr pin_t pins[] = {{0, -78},     {1, -20070}, {2, -31636},  {127, -2483},
                              {128, -78},   {129, 2327}, {255, 19915}, {256, 19915}};
    return pinned(make_shaper([](double x) {
        const double a = abs(x);
        const double bend = 5.0 * PI - 9.40;
        const double phase = 9.40 * a + bend * dsp_cx::pow(a > 0 ? a : 1e-300, 12.36);
        const double v = 32767.0 * sin(phase);
        return (x < 0 ? -v : v) - 78.0;
    }), pins);
}

constexpr tableu16 make_svf_cutoff() {
    constexpr double cap = 25078.0;
    tableu16 t{};
    bool capped = false;
    for (unsigned k = 0; k < t.size(); ++k) {
        const double c = 65534.0 * sin(PI * note_hz(double(k)) / DSP_ENGINE_RATE);
        capped = capped || !(c < cap);
        t[k] = uint16_t(capped ? cap : static_cast<long>(c));
    }
    return t;
}

// Damping falls steeply over the first steps, evenly in the logarithm of the
// step up to the middle and then ever faster to its floor.
constexpr tableu16 make_svf_damp() {
    constexpr double start[4] = {65534.0, 49213.0, 46125.0, 44055.0};
    constexpr double middle = 10639.0, end = 253.0;
    tableu16 t{};
    for (unsigned k = 0; k < 4; ++k) t[k] = uint16_t(start[k]);
    const double l3 = dsp_cx::log(3.0), l128 = dsp_cx::log(128.0);
    for (unsigned k = 4; k <= 128; ++k) {
        const double w = (dsp_cx::log(double(k)) - l3) / (l128 - l3);
        t[k] = uint16_t(round(dsp_cx::exp(dsp_cx::log(start[3]) * (1 - w) + dsp_cx::log(middle) * w)));
    }
    for (unsigned k = 129; k <= 256; ++k) {
        const double w = (double(k) - 128.0) / 128.0;
        t[k] = uint16_t(round(dsp_cx::exp(dsp_cx::log(middle) * (1 - w) + dsp_cx::log(end) * w)));
    }
    return t;
}

constexpr unsigned BUZZ_MOST_HARMONICS = 127; // what 256 steps per period can hold
constexpr double BUZZ_NYQUIST_HZ = 24000.0;

constexpr unsigned buzz_harmonics(unsigned zone) {
    const unsigned n = unsigned(BUZZ_NYQUIST_HZ / note_hz(8.0 * zone + 8.0));
    return n < BUZZ_MOST_HARMONICS ? n : BUZZ_MOST_HARMONICS;
}

using buzz_tables = std::array<table16, DSP_ARTIN_BUZZ_ZONES>;

// Each zone is a sum of equal cosines, a pulse whose spectrum is a flat comb
// (summed in closed form), scaled so that no step between neighbours
// reaches 2^15.
constexpr buzz_tables make_buzz() {
    buzz_tables zones{};
    for (unsigned z = 0; z < DSP_ARTIN_BUZZ_ZONES; ++z) {
        const double n = double(buzz_harmonics(z));
        std::array<double, 257> v{};
        for (unsigned k = 0; k < 256; ++k) {
            const double theta = 2.0 * PI * k / 256.0;
            v[k] = k == 0 ? n : sin((n + 0.5) * theta) / (2.0 * sin(0.5 * theta)) - 0.5;
        }
        v[256] = v[0];
        double peak = 0.0, step = 0.0;
        for (unsigned k = 0; k < 257; ++k) {
            if (abs(v[k]) > peak) peak = abs(v[k]);
            if (k > 0 && abs(v[k] - v[k - 1]) > step) step = abs(v[k] - v[k - 1]);
        }
        double scale = 32000.0 / peak;
        if (step * scale > 32000.0) scale = 32000.0 / step;
        for (unsigned k = 0; k < 257; ++k) zones[z][k] = int16_t(round(v[k] * scale));
    }
    return zones;
}

} // namespace

constinit const pitch32 dsp_mtof32_table = make_mtof32();
constinit const pitch32 dsp_artin_delay32_table = make_delay32();
constinit const table16 dsp_artin_sine_table = make_sine();
constinit const table16 dsp_artin_waveshape_violent_overdrive = make_violent();
constinit const table16 dsp_artin_waveshape_moderate_overdrive = make_moderate();
constinit const table16 dsp_artin_waveshape_sine_fold = make_sine_fold();
constinit const table16 dsp_artin_waveshape_triangle_fold = make_triangle_fold();
constinit const tableu16 dsp_artin_svf_cutoff_table = make_svf_cutoff();
constinit const tableu16 dsp_artin_svf_damp_table = make_svf_damp();
constinit const buzz_tables dsp_artin_buzz1_tables = make_buzz();

unsigned dsp_artin_buzz_zone_harmonics(unsigned zone) { return zone < DSP_ARTIN_BUZZ_ZONES ? buzz_harmonics(zone) : 0; }
