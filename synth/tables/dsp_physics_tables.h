// Parameter tables of the physics modulators (bouncing balls and the
// spring-damper), and the sine table the circle map bends its phase with.
#pragma once

#include <array>

#include "synth/tables/dsp_chaos_tables.h"
#include "synth/tables/dsp_table_read.h"

extern const std::array<float, 8> dsp_physics_bouncing_ball_dt_table;               // positions 0..6
extern const std::array<float, 8> dsp_physics_bouncing_ball_restitution_coef_table; // positions 0..6
extern const std::array<float, 9> dsp_physics_spring_damper_stiffness_table;        // positions 0..7
extern const std::array<float, 8> dsp_physics_spring_damper_air_damping_table;      // positions 0..6

constexpr unsigned DSP_SIN_2PI_STEPS = 128;
// sin(2 pi k / 128) for k = 0..128.
extern const std::array<float, DSP_SIN_2PI_STEPS + 1> dsp_sin_2pi_table;

inline float dsp_bouncing_ball_dt(float v) {
    return dsp_table_read(dsp_physics_bouncing_ball_dt_table, dsp_chaos_position(v, 3.0f / 64.0f, 6.0f));
}
inline float dsp_bouncing_ball_restitution(float v) {
    return dsp_table_read(dsp_physics_bouncing_ball_restitution_coef_table, dsp_chaos_position(v, 3.0f / 64.0f, 6.0f));
}
inline float dsp_spring_damper_stiffness(float v) {
    return dsp_table_read(dsp_physics_spring_damper_stiffness_table, dsp_chaos_position(v, 7.0f / 128.0f, 7.0f));
}
inline float dsp_spring_damper_damping(float v) {
    return dsp_table_read(dsp_physics_spring_damper_air_damping_table, dsp_chaos_position(v, 3.0f / 64.0f, 6.0f));
}
// sin(2 pi f) for f in 0..1 (limited), interpolated. Entry 128 closes the
// cycle rather than repeating entry 127, so the whole table is read.
inline float dsp_sin_2pi(float f) {
    float p = f * float(DSP_SIN_2PI_STEPS);
    if (!(p > 0.0f)) p = 0.0f;
    if (p > float(DSP_SIN_2PI_STEPS)) p = float(DSP_SIN_2PI_STEPS);
    unsigned i = static_cast<unsigned>(p);
    if (i >= DSP_SIN_2PI_STEPS) i = DSP_SIN_2PI_STEPS - 1;
    return dsp_sin_2pi_table[i] + (dsp_sin_2pi_table[i + 1] - dsp_sin_2pi_table[i]) * (p - float(i));
}
