#include "support/signal_analysis.h"

#include <cmath>
#include <complex>

double signal_crossing_frequency(const float* x, size_t n, double rate) {
    double first = -1.0, last = -1.0;
    size_t crossings = 0;
    for (size_t i = 1; i < n; ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            const double at = double(i - 1) + double(x[i - 1]) / (double(x[i - 1]) - double(x[i]));
            if (crossings == 0) first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return double(crossings - 1) / (last - first) * rate;
}

double signal_rms(const float* x, size_t n) {
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) sum += double(x[i]) * double(x[i]);
    return n == 0 ? 0.0 : std::sqrt(sum / double(n));
}

double signal_peak(const float* x, size_t n) {
    double peak = 0.0;
    for (size_t i = 0; i < n; ++i) peak = std::fmax(peak, std::fabs(double(x[i])));
    return peak;
}

double signal_cents(double measured, double expected) { return 1200.0 * std::log2(measured / expected); }

std::vector<double> signal_spectrum(const float* x, size_t n) {
    const double pi = std::acos(-1.0);
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i) {
        const double u = 2.0 * pi * double(i) / double(n);
        const double w = 0.35875 - 0.48829 * std::cos(u) + 0.14128 * std::cos(2 * u) - 0.01168 * std::cos(3 * u);
        a[i] = double(x[i]) * w;
    }
    // iterative radix-2
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * pi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
    std::vector<double> mag(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k) mag[k] = std::abs(a[k]);
    return mag;
}

double signal_worst_inharmonic_db(const float* x, size_t n, double rate, double f0, size_t guard) {
    const std::vector<double> mag = signal_spectrum(x, n);
    const double bin_hz = rate / double(n);
    std::vector<bool> wanted(mag.size(), false);
    auto mark = [&](double hz) {
        const double centre = hz / bin_hz;
        const double lo = std::floor(centre) - double(guard), hi = std::ceil(centre) + double(guard);
        for (double b = std::fmax(lo, 0.0); b <= hi && b < double(mag.size()); b += 1.0) wanted[size_t(b)] = true;
    };
    mark(0.0);
    for (double h = f0; h < rate * 0.5; h += f0) mark(h);
    double fundamental = 0.0;
    const double centre = f0 / bin_hz;
    for (double b = std::floor(centre) - double(guard); b <= std::ceil(centre) + double(guard); b += 1.0)
        if (b >= 0.0 && b < double(mag.size())) fundamental = std::fmax(fundamental, mag[size_t(b)]);
    double worst = 0.0;
    for (size_t k = 0; k < mag.size(); ++k)
        if (!wanted[k]) worst = std::fmax(worst, mag[k]);
    if (worst == 0.0) return -400.0;
    return 20.0 * std::log10(worst / fundamental);
}

bool signal_has_bad_float(const float* x, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const int c = std::fpclassify(x[i]);
        if (c == FP_NAN || c == FP_INFINITE || c == FP_SUBNORMAL) return true;
    }
    return false;
}

double signal_peak_frequency_near(const float* x, size_t n, double rate, double near, double span) {
    const std::vector<double> mag = signal_spectrum(x, n);
    const double bin = rate / double(n);
    size_t lo = size_t(near * (1.0 - span) / bin), hi = size_t(near * (1.0 + span) / bin) + 1;
    if (lo < 1) lo = 1;
    if (hi + 1 >= mag.size()) hi = mag.size() - 2;
    size_t best = lo;
    for (size_t b = lo; b <= hi; ++b)
        if (mag[b] > mag[best]) best = b;
    const double l = std::log(mag[best - 1] + 1e-300), c = std::log(mag[best] + 1e-300),
                 r = std::log(mag[best + 1] + 1e-300);
    const double d = l - 2.0 * c + r;
    return (double(best) + (d != 0.0 ? 0.5 * (l - r) / d : 0.0)) * bin;
}
