// Sine, hyperbolic tangent and the note frequency in constant expressions, for
// the tables of the fixed-point macro-oscillators.
#pragma once

#include "synth/tables/dsp_constexpr_math.h"

namespace dsp_artin_cx {

constexpr double PI = 3.14159265358979323846;

constexpr double sin(double x) {
    const double turns = x / (2.0 * PI);
    const double whole = dsp_cx::floor(turns + 0.5);
    x -= whole * 2.0 * PI; // -pi..pi
    if (x > PI / 2) x = PI - x;
    if (x < -PI / 2) x = -PI - x;
    double term = x, sum = x;
    for (int n = 1; n < 14; ++n) {
        term *= -x * x / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}
constexpr double cos(double x) { return sin(x + PI / 2); }

constexpr double tanh(double x) {
    const double e = dsp_cx::exp(2.0 * x);
    return (e - 1.0) / (e + 1.0);
}

constexpr double abs(double x) { return x < 0 ? -x : x; }

// Rounded to the nearest integer, halves away from zero.
constexpr long round(double x) { return x < 0 ? -static_cast<long>(-x + 0.5) : static_cast<long>(x + 0.5); }

// Hz of a fractional MIDI note.
constexpr double note_hz(double note) { return 440.0 * dsp_cx::exp2((note - 69.0) / 12.0); }

} // namespace dsp_artin_cx
