// Pitch and harmonic levels of rendered oscillators, precise enough to tell a
// tenth of a cent: the phase of one harmonic followed from window to window.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

// The component at f Hz of x[from, from + n) under a Hann window, its phase
// taken against sample 0 so that windows at different places compare.
inline std::complex<double> osc_component(const float* x, size_t from, size_t n, double f, double rate) {
    std::complex<double> sum = 0.0, turn = std::polar(1.0, -2.0 * M_PI * f / rate);
    std::complex<double> w = std::polar(1.0, -2.0 * M_PI * f * double(from) / rate);
    double weight = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * (double(i) + 0.5) / double(n));
        sum += double(x[from + i]) * hann * w;
        weight += hann;
        w *= turn;
        if ((i & 1023) == 1023) w /= std::abs(w);
    }
    return sum * (2.0 / weight);
}

// Amplitude of the component at f Hz over the whole of x.
inline double osc_level(const std::vector<float>& x, double f, double rate) {
    return std::abs(osc_component(x.data(), 0, x.size(), f, rate));
}

inline double osc_db(double ratio) { return 20.0 * std::log10(ratio > 1e-30 ? ratio : 1e-30); }

// Frequency of harmonic `k` of a tone near `expected` Hz, divided by k. The
// harmonic's phase is compared between windows ever further apart, each step
// unwrapped with the estimate of the one before.
inline double osc_harmonic_pitch(const std::vector<float>& x, double expected, double rate, unsigned k) {
    const double fk = expected * k;
    size_t window = size_t(rate * 20.0 / expected);
    if (window < 4096) window = 4096;
    if (window > x.size() / 3) window = x.size() / 3;
    const std::complex<double> first = osc_component(x.data(), 0, window, fk, rate);
    double offset = 0.0; // Hz from fk
    for (size_t gap : {window, 3 * window, x.size() - window}) {
        if (gap + window > x.size()) gap = x.size() - window;
        const std::complex<double> later = osc_component(x.data(), gap, window, fk, rate);
        const double seconds = double(gap) / rate;
        const double predicted = 2.0 * M_PI * offset * seconds;
        double measured = std::arg(later / first);
        measured += 2.0 * M_PI * std::round((predicted - measured) / (2.0 * M_PI));
        offset = measured / (2.0 * M_PI * seconds);
    }
    return (fk + offset) / k;
}

// The same on whichever of the first `harmonics` harmonics is strongest.
inline double osc_pitch(const std::vector<float>& x, double expected, double rate, unsigned harmonics = 8) {
    unsigned best = 1;
    double strongest = -1.0;
    for (unsigned k = 1; k <= harmonics && expected * k < rate * 0.45; ++k) {
        const double a = osc_level(x, expected * k, rate);
        if (a > strongest) strongest = a, best = k;
    }
    return osc_harmonic_pitch(x, expected, rate, best);
}
