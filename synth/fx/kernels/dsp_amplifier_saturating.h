// A gain stage into a soft clipper: the pre-gain drives the signal into a
// rational curve that is flat beyond +-3, the post-gain brings the level back
// so the small-signal gain stays near the nominal one as the drive grows.
#pragma once

#include <array>
#include <cstddef>

constexpr unsigned DSP_AMPLIFIER_SATURATING_TABLE_SIZE = 64;
constexpr float DSP_AMPLIFIER_SATURATING_TABLE_SCALE = 62.0f; // gain 0..1 to a table position

// Drive into the curve and the make-up gain after it, indexed by gain * 62.
extern const std::array<float, DSP_AMPLIFIER_SATURATING_TABLE_SIZE> dsp_amplifier_saturating_pre_gain;
extern const std::array<float, DSP_AMPLIFIER_SATURATING_TABLE_SIZE> dsp_amplifier_saturating_post_gain;

// The clipping curve: x(x^2 + 27) / (9x^2 + 27) inside +-3, +-1 beyond;
// continuous at +-3, slope 1 at 0. A NaN (zero drive times an infinite
// input) gives 0, so the output stays bounded for any input.
// Selects rather than branches, so that the loops around it vectorise.
inline float dsp_amplifier_saturating_curve(float x) {
    const float x2 = x * x;
    const float inside = x * (x2 + 27.0f) / (9.0f * x2 + 27.0f);
    const float outside = x > 3.0f ? 1.0f : (x < -3.0f ? -1.0f : 0.0f);
    return (x >= -3.0f && x <= 3.0f) ? inside : outside;
}

struct dsp_amplifier_saturating {
    float pre;  // smoothed pre-gain, starts at 0
    float post; // smoothed post-gain, starts at 0

    // `out` may be `in`. `gain` is a unit value; outside 0..1 it is held at
    // the ends of the tables.
    void process(const float* in, float* out, unsigned long count, float gain);
};
