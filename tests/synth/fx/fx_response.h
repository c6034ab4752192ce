// Frequency responses of effects measured from their output: the impulse
// response after the slot's smoothers have settled, evaluated at any
// frequency, and searches for where it crosses a level or peaks.
#pragma once

#include <cmath>
#include <complex>
#include <cstdlib>
#include <string>
#include <vector>

#include "fx_rig.h"

constexpr double FX_RATE = 48000.0;
constexpr double FX_PI = 3.14159265358979323846;

// Runs silence until the send and dry/wet smoothers have settled, then an
// impulse of height `a` and `n` samples after it, scaled back by 1/a.
inline std::vector<float> fx_impulse_response(fx_rig& rig, size_t n, float a = 1.0f, size_t settle = 24000) {
    rig.run(std::vector<float>(settle, 0.0f));
    std::vector<float> x(n, 0.0f);
    x[0] = a;
    std::vector<float> h = rig.run(x);
    for (float& v : h) v /= a;
    return h;
}

// |H(f)| in dB from an impulse response.
inline double fx_response_db(const std::vector<float>& h, double hz) {
    const double w = 2.0 * FX_PI * hz / FX_RATE;
    std::complex<double> sum = 0.0, turn = std::polar(1.0, -w), z = 1.0;
    for (float v : h) {
        sum += double(v) * z;
        z *= turn;
    }
    return 20.0 * std::log10(std::abs(sum) + 1e-300);
}

// The frequency between lo and hi where the response crosses `db`, by
// bisection on a log scale; the response must be monotonic there.
inline double fx_crossing_hz(const std::vector<float>& h, double db, double lo, double hi) {
    const bool rising = fx_response_db(h, hi) > fx_response_db(h, lo);
    for (int i = 0; i < 60; ++i) {
        const double mid = std::sqrt(lo * hi);
        if ((fx_response_db(h, mid) < db) == rising)
            lo = mid;
        else
            hi = mid;
    }
    return std::sqrt(lo * hi);
}

// The frequency of the largest (or smallest) response between lo and hi:
// a scan on a fine log grid, refined by golden-section search.
inline double fx_extreme_hz(const std::vector<float>& h, double lo, double hi, bool maximum = true) {
    const double sign = maximum ? 1.0 : -1.0;
    const int steps = 400;
    double best = lo, best_db = -1e300;
    for (int i = 0; i <= steps; ++i) {
        const double f = lo * std::pow(hi / lo, double(i) / steps);
        const double v = sign * fx_response_db(h, f);
        if (v > best_db) {
            best_db = v;
            best = f;
        }
    }
    double a = best * std::pow(hi / lo, -1.0 / steps), b = best * std::pow(hi / lo, 1.0 / steps);
    const double r = 0.6180339887498949;
    for (int i = 0; i < 60; ++i) {
        const double c = b - (b - a) * r, d = a + (b - a) * r;
        if (sign * fx_response_db(h, c) > sign * fx_response_db(h, d))
            b = d;
        else
            a = c;
    }
    return 0.5 * (a + b);
}

// A frequency as a formatter prints it ("123.45 Hz" or "1.23 kHz").
inline double fx_parse_hz(const std::string& text) {
    const double v = std::strtod(text.c_str(), nullptr);
    return text.find("kHz") != std::string::npos ? v * 1000.0 : v;
}

// Uniform noise in -1..1 from a fixed seed, so failures repeat.
inline std::vector<float> fx_noise(size_t n, unsigned seed = 1) {
    std::vector<float> x(n);
    uint32_t s = seed * 2654435761u + 1u;
    for (float& v : x) {
        s = s * 1664525u + 1013904223u;
        v = float(s >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
    return x;
}
