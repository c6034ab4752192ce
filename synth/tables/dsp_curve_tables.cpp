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

} // namespace

extern constexpr std::array<float, DSP_CURVE_TABLE_SIZE> dsp_curve_table_lin = make_curve([](double x) { return x; });
extern constexpr std::array<float, DSP_CURVE_TABLE_SIZE> dsp_curve_table_log = make_curve(curve_log);
extern constexpr std::array<float, DSP_CURVE_TABLE_SIZE> dsp_curve_table_exp = make_curve(curve_exp);
