#include "synth/tables/dsp_curve_tables.h"

#include "synth/tables/dsp_constexpr_math.h"

namespace {

// Decades covered by the logarithmic and exponential curves.
constexpr double CURVE_DECADES = 4.0;

template <class F>
constexpr std::array<float, DSP_CURVE_TABLE_SIZE> make_curve(F f) {
    std::array<float, DSP_CURVE_TABLE_SIZE> t{};
    for (unsigned k = 0; k <= DSP_CURVE_TABLE_STEPS; ++k) t[k] = float(f(double(k) / DSP_CURVE_TABLE_STEPS));
    t[DSP_CURVE_TABLE_STEPS + 1] = 1.0f; // guard: x = 1 reads entries 63 and 64
    return t;
}

constexpr double curve_log(double x) {
    return (1.0 - dsp_cx::exp10(-CURVE_DECADES * x)) / (1.0 - dsp_cx::exp10(-CURVE_DECADES));
}
constexpr double curve_exp(double x) {
    return (dsp_cx::exp10(CURVE_DECADES * x) - 1.0) / (dsp_cx::exp10(CURVE_DECADES) - 1.0);
}

// Logistic slope: entries 31 and 32 sit 0.0332 either side of 0.5, which
// also puts entry 1 at 0.0003. The ends are pinned to exactly 0 and 1.
constexpr double SIG_SLOPE = 16.758;
constexpr double curve_sig(double x) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    return 1.0 / (1.0 + dsp_cx::exp(-SIG_SLOPE * (x - 0.5)));
}

// An odd power of the distance from the middle: entry 1 at 0.047889 and the
// middle entries within 0.00004 of 0.5.
constexpr double SIGPLATEAU_POWER = 3.1208209;
constexpr double curve_sigplateau(double x) {
    const double u = 2.0 * x - 1.0;
    const double m = u < 0.0 ? -u : u;
    const double p = m > 0.0 ? dsp_cx::pow(m, SIGPLATEAU_POWER) : 0.0;
    return 0.5 + 0.5 * (u < 0.0 ? -p : p);
}

} // namespace

extern constexpr std::array<float, DSP_CURVE_TABLE_SIZE> dsp_curve_table_lin = make_curve([](double x) { return x; });
extern constexpr std::array<float, DSP_CURVE_TABLE_SIZE> dsp_curve_table_log = make_curve(curve_log);
extern constexpr std::array<float, DSP_CURVE_TABLE_SIZE> dsp_curve_table_exp = make_curve(curve_exp);
extern constexpr std::array<float, DSP_CURVE_TABLE_SIZE> dsp_curve_table_sig = make_curve(curve_sig);
extern constexpr std::array<float, DSP_CURVE_TABLE_SIZE> dsp_curve_table_sigplateau = make_curve(curve_sigplateau);
