#include "synth/osc/dsp_exciter_tables.h"

#include "synth/tables/dsp_constexpr_math.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RATE = 48000.0;
constexpr double CUTOFF_LOW = 32.0;
constexpr double CUTOFF_HIGH = 16000.0;
constexpr double GAIN_AT_LOWEST = 630.0;
constexpr double GAIN_AT_HIGHEST = 1.467;

constexpr double cx_tan(double x) {
    // Taylor series of sine and cosine; |x| stays below pi / 3 here.
    double s = 0.0, c = 0.0, term_s = x, term_c = 1.0;
    for (int n = 0; n < 20; ++n) {
        s += term_s;
        c += term_c;
        term_s *= -x * x / double((2 * n + 2) * (2 * n + 3));
        term_c *= -x * x / double((2 * n + 1) * (2 * n + 2));
    }
    return s / c;
}

constexpr double svf_g(unsigned k) {
    const double fc = CUTOFF_LOW * dsp_cx::pow(CUTOFF_HIGH / CUTOFF_LOW, double(k) / DSP_SVF_LUT_STEPS);
    return cx_tan(PI * fc / RATE);
}

template <class F>
constexpr std::array<float, DSP_SVF_LUT_SIZE> svf_table(F f) {
    std::array<float, DSP_SVF_LUT_SIZE> t{};
    for (unsigned k = 0; k < DSP_SVF_LUT_SIZE; ++k) t[k] = float(f(k));
    return t;
}

// Peak of the low-pass's answer to a unit impulse: the response rises to
// one maximum and falls, so the first fall ends the search.
constexpr double impulse_peak(unsigned k) {
    const double g = svf_g(k);
    const double h = 1.0 / (1.0 + 2.0 * g + g * g);
    double s1 = 0.0, s2 = 0.0, peak = 0.0, x = 1.0;
    for (;;) {
        const double hpg = h * g * (x - (2.0 + g) * s1 - s2);
        const double bp = s1 + hpg;
        s1 = bp + hpg;
        const double lp = s2 + g * bp;
        s2 = lp + g * bp;
        x = 0.0;
        if (lp < peak) return peak;
        peak = lp;
    }
}

// The gain undoes the impulse peak, so clicks keep their loudness across the
// timbre; a correction moving geometrically between the two ends meets the
// figures there.
constexpr double impulse_gain(unsigned k) {
    const double low = GAIN_AT_LOWEST * impulse_peak(0);
    const double high = GAIN_AT_HIGHEST * impulse_peak(DSP_SVF_LUT_STEPS);
    const double t = double(k) / DSP_SVF_LUT_STEPS;
    return low * dsp_cx::pow(high / low, t) / impulse_peak(k);
}

} // namespace

constinit const std::array<float, DSP_SVF_LUT_SIZE> lut_approx_svf_g = svf_table([](unsigned k) { return svf_g(k); });
constinit const std::array<float, DSP_SVF_LUT_SIZE> lut_approx_svf_h = svf_table([](unsigned k) {
    const double g = svf_g(k);
    return 1.0 / (1.0 + 2.0 * g + g * g);
});
constinit const std::array<float, DSP_SVF_LUT_SIZE> lut_approx_svf_gain = svf_table([](unsigned k) { return impulse_gain(k); });

constinit const std::array<float, DSP_PITCH_RATIO_SIZE> lut_pitch_ratio_high = [] {
    std::array<float, DSP_PITCH_RATIO_SIZE> t{};
    for (unsigned k = 0; k < DSP_PITCH_RATIO_SIZE; ++k) t[k] = float(dsp_cx::exp2((double(k) - 128.0) / 12.0));
    return t;
}();
constinit const std::array<float, DSP_PITCH_RATIO_SIZE> lut_pitch_ratio_low = [] {
    std::array<float, DSP_PITCH_RATIO_SIZE> t{};
    for (unsigned k = 0; k < DSP_PITCH_RATIO_SIZE; ++k) t[k] = float(dsp_cx::exp2(double(k) / (256.0 * 12.0)));
    return t;
}();
