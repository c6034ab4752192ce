/*
 * Breakpoints for the bouncing-ball and spring-damper parameters, and one sampled sine cycle. The
 * breakpoint tables are compile-time constants. The sine table is filled by std::sin through an
 * ordinary function, so initialisers of globals in other source files must not count on it being
 * ready.
 */
#include "synth/tables/dsp_physics_tables.h"

#include <cmath>

// Parameter value 64 gives position 3, a time step of 0.01.
extern constexpr std::array<float, 8> dsp_physics_bouncing_ball_dt_table = {0.0001f, 0.001f, 0.005f, 0.01f,
                                                                           0.025f,  0.05f,  0.1f,   0.1f};
extern constexpr std::array<float, 8> dsp_physics_bouncing_ball_restitution_coef_table = {0.0f, 0.5f, 0.6f,  0.7f,
                                                                                         0.8f, 0.9f, 0.99f, 0.99f};
// This table has one more interval than its neighbours, so value 64 falls at position 3.5, between
// 0.001 and 0.0025.
extern constexpr std::array<float, 9> dsp_physics_spring_damper_stiffness_table = {
    0.00001f, 0.0001f, 0.0005f, 0.001f, 0.0025f, 0.005f, 0.01f, 0.02f, 0.02f};
extern constexpr std::array<float, 8> dsp_physics_spring_damper_air_damping_table = {0.0f,   0.0001f, 0.001f, 0.005f,
                                                                                    0.01f, 0.025f,  0.1f,   0.15f};

namespace {
std::array<float, DSP_SIN_2PI_STEPS + 1> make_sin_2pi() {
    std::array<float, DSP_SIN_2PI_STEPS + 1> t{};
    // The loop includes k = 128 because dsp_sin_2pi reads entry i + 1 with i up to 127. Entry 32
    // is the peak at 1.
    for (unsigned k = 0; k <= DSP_SIN_2PI_STEPS; ++k)
        t[k] = static_cast<float>(std::sin(6.283185307179586 * double(k) / double(DSP_SIN_2PI_STEPS)));
    return t;
}
} // namespace

const std::array<float, DSP_SIN_2PI_STEPS + 1> dsp_sin_2pi_table = make_sin_2pi();
