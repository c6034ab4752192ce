// Constant tables of the fixed-point waveguide models: the bow's friction
// curve, the body low-pass by semitone and the flute jet's saturation curve.
// All are built by the compiler.
#pragma once

#include <array>
#include <cstdint>

constexpr unsigned DSP_ARTIN_BODY_FILTER_ENTRIES = 128;

// Share of the bow's velocity that sticks to the string, 1 (32767) at rest
// falling towards 0 as the velocity difference grows; index 0..256.
extern const std::array<uint16_t, 257> dsp_artin_bowd_friction;
// One-pole low-pass coefficients in 1/4096 by semitone, 30 at 0 rising to
// 2867 at 124 and held there.
extern const std::array<uint16_t, DSP_ARTIN_BODY_FILTER_ENTRIES> dsp_artin_blow_flute_body_filter;
// A smooth odd saturation from -32767 (index 0) through 0 (128) to 32767 (256).
extern const std::array<int16_t, 257> dsp_artin_flut_blowing_jet;
