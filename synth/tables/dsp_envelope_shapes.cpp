/*
 * Samples three rising curves from 0 to 1 at compile time and exposes them through a reference, so
 * readers use this storage directly and no copy is made.
 */
#include "synth/tables/dsp_envelope_shapes.h"

#include "synth/tables/dsp_constexpr_math.h"

namespace {

constexpr double SLOW_START_POWER = 3.32; // a decade per halving of x, near enough
constexpr double FAST_START_RATE = 4.0;

struct shapes_t {
    float curves[3][DSP_ENVELOPE_TABLE_SIZE];
};

constexpr shapes_t make_shapes() {
    shapes_t s{};
    const double fast_top = 1.0 - dsp_cx::exp(-FAST_START_RATE);
    for (unsigned k = 0; k <= DSP_ENVELOPE_TABLE_STEPS; ++k) {
        const double x = double(k) / DSP_ENVELOPE_TABLE_STEPS;
        s.curves[0][k] = float(x);
        // Entry 0 must bypass dsp_cx::pow: its logarithm doubles the argument until it reaches
        // about 0.7, which never happens for zero.
        s.curves[1][k] = k == 0 ? 0.0f : float(dsp_cx::pow(x, SLOW_START_POWER));
        // Dividing by fast_top, about 0.9817, makes the curve end at 1 instead of just short of
        // it.
        s.curves[2][k] = float((1.0 - dsp_cx::exp(-FAST_START_RATE * x)) / fast_top);
    }
    for (auto& curve : s.curves) curve[DSP_ENVELOPE_TABLE_STEPS + 1] = curve[DSP_ENVELOPE_TABLE_STEPS];
    return s;
}

constexpr shapes_t shapes = make_shapes();

} // namespace

// constinit guarantees that the reference is bound before any dynamic initialiser runs.
constinit const float (&dsp_envelope_shapes)[3][DSP_ENVELOPE_TABLE_SIZE] = shapes.curves;
