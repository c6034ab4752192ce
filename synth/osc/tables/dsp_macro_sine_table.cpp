#include "synth/osc/tables/dsp_macro_sine_table.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Taylor series on |x| <= pi/4, where 12 terms are far below float precision.
constexpr double series_sin(double x) {
    double term = x, sum = x;
    for (int n = 1; n < 12; ++n) {
        term *= -x * x / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}
constexpr double series_cos(double x) {
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < 12; ++n) {
        term *= -x * x / double((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

// Reduced by whole octants of the integer step, so the quarter points come
// out exactly 0, 1 and -1.
constexpr double step_sin(unsigned k) {
    constexpr unsigned quarter = DSP_MACRO_SINE_STEPS / 4;
    constexpr double step = 2.0 * PI / DSP_MACRO_SINE_STEPS;
    const unsigned r = k % DSP_MACRO_SINE_STEPS;
    const unsigned q = r / quarter, m = r % quarter;
    // sin of m steps into the quarter, or its mirror for the falling quarters
    const unsigned rise = (q % 2 == 0) ? m : quarter - m;
    const double v = rise <= quarter / 2 ? series_sin(rise * step) : series_cos((quarter - rise) * step);
    return q < 2 ? v : -v;
}

constexpr std::array<float, DSP_MACRO_SINE_TABLE_SIZE> make_table() {
    std::array<float, DSP_MACRO_SINE_TABLE_SIZE> t{};
    for (unsigned k = 0; k < DSP_MACRO_SINE_TABLE_SIZE; ++k) t[k] = float(step_sin(k));
    return t;
}

constexpr std::array<float, DSP_MACRO_SINE_TABLE_SIZE> BUILT = make_table();
static_assert(BUILT[0] == 0.0f && BUILT[256] == 1.0f && BUILT[512] == 0.0f && BUILT[768] == -1.0f &&
              BUILT[1024] == 0.0f && BUILT[1280] == 1.0f);

} // namespace

// Built at compile time: no start-up work and nothing to get out of order.
constinit const std::array<float, DSP_MACRO_SINE_TABLE_SIZE> dsp_macro_sine_table = BUILT;
