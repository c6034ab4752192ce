/*
 * Turns one curve of ramp length against position into step counts, reciprocals and one-pole
 * factors, so that linear and exponential smoothing take matching times at the same position.
 * ramp_ms defines the curve, make_table samples it and passes each length to a lambda, and the
 * slew limiter takes the curve at its corners only. The tables are compile-time constants except
 * the last, which is filled by an ordinary function.
 */
#include "synth/tables/dsp_smoother_tables.h"

#include "synth/tables/dsp_constexpr_math.h"
#include "synth/tables/dsp_engine_rate.h"

namespace {

// The ramp length grows in four linear pieces over x = position / 127: up to
// 100 ms at x = 1/4, 250 ms at 1/2, 500 ms at 3/4 and 5 s at 1.
constexpr double RAMP_CORNER_MS[] = {0.0, 100.0, 250.0, 500.0, 5000.0};
constexpr unsigned RAMP_PIECES = 4;
// The one-pole factor leaves e^-6.91 (just under a thousandth) of the distance
// after the ramp length.
constexpr double SETTLE_EXPONENT = 6.91;

constexpr double ramp_ms(double x) {
    // Without this exit x = 1 would give i = 4 and read a corner past the end of the array. Larger
    // x also holds at 5 s.
    if (x >= 1.0) return RAMP_CORNER_MS[RAMP_PIECES];
    // For x = 0.6, p is 2.4, so piece 2 gives 250 + 250 * 0.4 = 350 ms. x must not be negative, as
    // p is converted to unsigned.
    const double p = x * RAMP_PIECES;
    const unsigned i = static_cast<unsigned>(p);
    return RAMP_CORNER_MS[i] + (RAMP_CORNER_MS[i + 1] - RAMP_CORNER_MS[i]) * (p - double(i));
}

template <class F>
constexpr std::array<float, DSP_SMOOTHER_TABLE_SIZE> make_table(F entry) {
    std::array<float, DSP_SMOOTHER_TABLE_SIZE> t{};
    for (unsigned i = 0; i < DSP_SMOOTHER_TABLE_SIZE; ++i) {
        const double x = double(i) / DSP_SMOOTHER_POSITION_MAX;
        // The length is computed in double and narrowed only after the lambda has run.
        t[i] = float(entry(ramp_ms(x)));
    }
    return t;
}

constexpr std::array<float, DSP_SLEW_LIMITER_TABLE_SIZE> make_slew_limiter_seconds() {
    std::array<float, DSP_SLEW_LIMITER_TABLE_SIZE> t{};
    // k / 4 falls exactly on the corners: 0, 0.1, 0.25, 0.5 and 5 seconds; any higher index
    // repeats 5.
    for (unsigned k = 0; k < DSP_SLEW_LIMITER_TABLE_SIZE; ++k)
        t[k] = float(ramp_ms(double(k) / RAMP_PIECES) / DSP_CHUNKS_PER_SECOND);
    return t;
}

std::array<float, 128> make_smoother_seconds() {
    std::array<float, 128> t{};
    // Goes through the lookup functions instead of ramp_ms, so the seconds listed follow the step
    // count that those functions return for each whole value.
    for (unsigned b = 0; b < t.size(); ++b)
        t[b] = float(double(dsp_smoother_steps_at(dsp_smoother_position_of(float(b)))) / DSP_CHUNKS_PER_SECOND);
    return t;
}

} // namespace

// Milliseconds serve directly as a step count because a chunk lasts one millisecond.
extern constexpr std::array<float, DSP_SMOOTHER_TABLE_SIZE> dsp_smoother_table_linear_step_count =
    make_table([](double ms) { return ms; });
// A zero-length ramp gets 1.0, the whole distance in one step, which also avoids dividing by zero.
extern constexpr std::array<float, DSP_SMOOTHER_TABLE_SIZE> dsp_smoother_table_linear_inv_step_count =
    make_table([](double ms) { return ms > 0.0 ? 1.0 / ms : 1.0; });
// A 100 ms ramp gives e^(-0.0691), about 0.933 per chunk. Zero length gives factor 0, leaving none
// of the distance.
extern constexpr std::array<float, DSP_SMOOTHER_TABLE_SIZE> dsp_smoother_table_exponential_time_constant =
    make_table([](double ms) { return ms > 0.0 ? dsp_cx::exp(-SETTLE_EXPONENT / ms) : 0.0; });

extern constexpr std::array<float, DSP_SMOOTHER_TABLE_SIZE> dsp_smoother_sample_table_exponential_time_constant =
    make_table([](double ms) {
        // The same ramp counted in samples, 48 per millisecond: 100 ms is 4800 samples and a
        // factor of about 0.99856.
        return ms > 0.0 ? dsp_cx::exp(-SETTLE_EXPONENT / (ms * DSP_ENGINE_RATE / DSP_CHUNKS_PER_SECOND)) : 0.0;
    });

extern constexpr std::array<float, DSP_SLEW_LIMITER_TABLE_SIZE> dsp_slew_limiter_table_seconds =
    make_slew_limiter_seconds();

const std::array<float, 128> dsp_smoother_table_seconds = make_smoother_seconds();
