/*
 * Breakpoints in seconds and ratios for the dynamics stages, plus one table of decay factors that
 * the compiler derives from the gate's attack times. Each table repeats its last value, so the top
 * position still has a right-hand neighbour to read. Editing the gate's attack times also changes
 * its release, which is the same array, and the follower factors.
 */
#include "synth/tables/dsp_dynamics_tables.h"

#include "synth/tables/dsp_constexpr_math.h"
#include "synth/tables/dsp_engine_rate.h"

namespace {

// The per-sample one-pole factor whose time constant is `seconds`.
constexpr std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE> make_follower_factors(
    const std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE>& seconds) {
    std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE> t{};
    // A time of 0.001 s is 48 samples, giving e^(-1/48), about 0.9794. Each time must be above
    // zero, because the division has no guard; the hold table, which starts at 0, could not be
    // passed in.
    for (unsigned k = 0; k < DSP_DYNAMICS_TIME_TABLE_SIZE; ++k)
        t[k] = float(dsp_cx::exp(-1.0 / (DSP_ENGINE_RATE * double(seconds[k]))));
    return t;
}

} // namespace

extern constexpr std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE> dsp_noise_gate_table_attack_seconds = {
    0.001f, 0.05f, 0.1f, 0.15f, 0.15f};
extern constexpr std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE> dsp_noise_gate_table_hold_seconds = {
    0.0f, 0.02f, 0.1f, 0.5f, 0.5f};
extern constexpr std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE> dsp_compressor_table_attack_seconds = {
    0.001f, 0.01f, 0.05f, 0.2f, 0.2f};
extern constexpr std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE> dsp_compressor_table_release_seconds = {
    0.01f, 0.1f, 0.5f, 2.0f, 2.0f};

// The source table has to be defined above this line, since its values are needed during constant
// evaluation.
extern constexpr std::array<float, DSP_DYNAMICS_TIME_TABLE_SIZE>
    dsp_envelope_follower_table_attack_exponential_time_constant =
        make_follower_factors(dsp_noise_gate_table_attack_seconds);

// A unit value of 0.5 gives position 2 and a ratio of 4:1. The last quarter of the range climbs
// from 10:1 to the limit.
extern constexpr std::array<float, DSP_COMPRESSOR_RATIO_TABLE_SIZE> dsp_compressor_table_ratio = {
    1.0f, 2.0f, 4.0f, 10.0f, DSP_COMPRESSOR_RATIO_LIMIT, DSP_COMPRESSOR_RATIO_LIMIT};
