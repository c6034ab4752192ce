/*
 * Measures pitch, level, decay and spectral content of sample buffers, and builds reference tones
 * to check those measurements against. The spectral functions all go through signal_spectrum,
 * which windows the input and runs an in-place FFT, so their n must be a power of two. The alias
 * report joins two independent parts: arithmetic on where harmonics fold, and a search of the
 * spectrum for what lies off the harmonics. Nothing is kept between calls.
 */
#include "support/signal_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

// The four-term Blackman-Harris window at sample i of n.
double window_at(size_t i, size_t n) {
    // Dividing by n rather than n - 1 makes the window periodic, as suits an FFT: it starts at
    // 0.00006 and reaches 1 at i = n / 2.
    const double u = 2.0 * std::acos(-1.0) * double(i) / double(n);
    return 0.35875 - 0.48829 * std::cos(u) + 0.14128 * std::cos(2 * u) - 0.01168 * std::cos(3 * u);
}

} // namespace

double signal_crossing_frequency(const float* x, size_t n, double rate) {
    double first = -1.0, last = -1.0;
    size_t crossings = 0;
    for (size_t i = 1; i < n; ++i) {
        // The strict and non-strict comparisons make a sample of exactly zero count once: -1, 0, 1
        // is one crossing. They also keep the divisor below from being zero.
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            // For samples -0.25 and 0.75 this gives -0.25 / -1 = 0.25 of a sample past i - 1.
            const double at = double(i - 1) + double(x[i - 1]) / (double(x[i - 1]) - double(x[i]));
            if (crossings == 0) first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    // N crossings enclose N - 1 whole periods.
    return double(crossings - 1) / (last - first) * rate;
}

double signal_rms(const float* x, size_t n) {
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) sum += double(x[i]) * double(x[i]);
    return n == 0 ? 0.0 : std::sqrt(sum / double(n));
}

double signal_peak(const float* x, size_t n) {
    double peak = 0.0;
    // fmax returns the other operand when one is NaN, so NaN samples do not show up here;
    // signal_has_bad_float finds them.
    for (size_t i = 0; i < n; ++i) peak = std::fmax(peak, std::fabs(double(x[i])));
    return peak;
}

double signal_db(double ratio) { return 20.0 * std::log10(ratio); }

double signal_cents(double measured, double expected) { return 1200.0 * std::log2(measured / expected); }

// Magnitudes are not normalised: a sine of amplitude A centred on a bin reads A * 0.35875 * n / 2.
std::vector<double> signal_spectrum(const float* x, size_t n) {
    const double pi = std::acos(-1.0);
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i) a[i] = double(x[i]) * window_at(i, n);
    // iterative radix-2
    for (size_t i = 1, j = 0; i < n; ++i) {
        // j counts in bit-reversed order by carrying from the top bit down: for n = 8, i = 1, 2, 3
        // gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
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
                // Both inputs are read before either is overwritten, since the transform works in
                // place.
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
    // The input is real, so the bins above n / 2 would only mirror those below.
    std::vector<double> mag(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k) mag[k] = std::abs(a[k]);
    return mag;
}

namespace {

struct inharmonic_t {
    double db;
    double hz;
};

inharmonic_t worst_inharmonic(const float* x, size_t n, double rate, double f0, size_t guard, double below_hz) {
    const std::vector<double> mag = signal_spectrum(x, n);
    const double bin_hz = rate / double(n);
    std::vector<bool> wanted(mag.size(), false);
    auto mark = [&](double hz) {
        const double centre = hz / bin_hz;
        // At 48 kHz and n = 65536, 440 Hz sits at bin 600.75, so a guard of 8 covers bins 592 to
        // 609.
        const double lo = std::floor(centre) - double(guard), hi = std::ceil(centre) + double(guard);
        for (double b = std::fmax(lo, 0.0); b <= hi && b < double(mag.size()); b += 1.0) wanted[size_t(b)] = true;
    };
    mark(0.0);
    // f0 must be positive, or this loop would not advance.
    for (double h = f0; h < rate * 0.5; h += f0) mark(h);
    double fundamental = 0.0;
    const double centre = f0 / bin_hz;
    for (double b = std::floor(centre) - double(guard); b <= std::ceil(centre) + double(guard); b += 1.0)
        if (b >= 0.0 && b < double(mag.size())) fundamental = std::fmax(fundamental, mag[size_t(b)]);
    double worst = 0.0;
    size_t where = 0;
    for (size_t k = 0; k < mag.size() && double(k) * bin_hz < below_hz; ++k)
        if (!wanted[k] && mag[k] > worst) {
            worst = mag[k];
            where = k;
        }
    // With nothing found outside the guards, -400 dB stands in for the logarithm of zero.
    if (worst == 0.0) return {-400.0, 0.0};
    return {20.0 * std::log10(worst / fundamental), double(where) * bin_hz};
}

// |DTFT| of the windowed signal at `hz`, between the FFT's bins.
double windowed_magnitude_at(const std::vector<double>& windowed, double rate, double hz) {
    const std::complex<double> step = std::polar(1.0, -2.0 * std::acos(-1.0) * hz / rate);
    std::complex<double> turn(1.0), sum(0.0);
    for (double v : windowed) {
        sum += v * turn;
        turn *= step;
    }
    return std::abs(sum);
}

} // namespace

double signal_worst_inharmonic_db(const float* x, size_t n, double rate, double f0, size_t guard) {
    // Passing the rate as the upper limit admits all bins, as the last one lies at half the rate.
    return worst_inharmonic(x, n, rate, f0, guard, rate).db;
}

double signal_alias_separation_hz(double f0, double rate, double highest_hz) {
    if (highest_hz <= 0.0) highest_hz = 4.0 * rate;
    const double nyquist = rate * 0.5;
    const double below = std::floor(nyquist / f0); // harmonics below Nyquist
    double separation = nyquist;
    // For f0 = 2093 at 48 kHz, harmonic 12 at 25116 Hz folds to 22884 Hz, 139 Hz from harmonic 11.
    // A nearest multiple of 0 stands for DC.
    for (double k = below + 1.0; k * f0 <= highest_hz; k += 1.0) {
        double folded = std::fmod(k * f0, rate);
        if (folded > nyquist) folded = rate - folded;
        const double nearest = std::fmin(std::round(folded / f0), below);
        separation = std::fmin(separation, std::fabs(folded - nearest * f0));
    }
    return separation;
}

signal_alias_report signal_aliasing(const float* x, size_t n, double rate, double f0, double below_hz,
                                    size_t guard, double highest_hz) {
    const double separation = signal_alias_separation_hz(f0, rate, highest_hz);
    const inharmonic_t worst = worst_inharmonic(x, n, rate, f0, guard, below_hz);
    // A guard of 8 at 48 kHz and n = 65536 is 5.86 Hz, so `separated` needs at least 17.6 Hz.
    const double guard_hz = double(guard) * rate / double(n);
    return {worst.db, worst.hz, separation, guard_hz, separation >= 3.0 * guard_hz};
}

double signal_peak_frequency(const float* x, size_t n, double rate, double lo_hz, double hi_hz) {
    const std::vector<double> mag = signal_spectrum(x, n);
    const double bin_hz = rate / double(n);
    // Starting at bin 1 keeps DC from winning. A range between two bins leaves lo above hi and
    // reads 0.
    const size_t lo = size_t(std::fmax(std::ceil(lo_hz / bin_hz), 1.0));
    const size_t hi = size_t(std::fmin(std::floor(hi_hz / bin_hz), double(mag.size() - 1)));
    if (lo > hi) return 0.0;
    size_t best = lo;
    for (size_t k = lo; k <= hi; ++k)
        if (mag[k] > mag[best]) best = k;
    // The true peak lies within a bin of the strongest one; the main lobe is
    // unimodal there, so a golden-section search on the continuous spectrum
    // finds it.
    std::vector<double> windowed(n);
    // The windowed samples are built again because signal_spectrum returns magnitudes alone.
    for (size_t i = 0; i < n; ++i) windowed[i] = double(x[i]) * window_at(i, n);
    const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
    double a = (double(best) - 1.0) * bin_hz, b = (double(best) + 1.0) * bin_hz;
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double fc = windowed_magnitude_at(windowed, rate, c), fd = windowed_magnitude_at(windowed, rate, d);
    // Each step shrinks the bracket to 0.618 of its width and reuses one of the two inner points,
    // so it needs one new evaluation. About 30 steps take it from two bins to a millionth of one.
    while (b - a > bin_hz * 1e-6) {
        if (fc > fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            fc = windowed_magnitude_at(windowed, rate, c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            fd = windowed_magnitude_at(windowed, rate, d);
        }
    }
    return 0.5 * (a + b);
}

double signal_decay_seconds(const float* x, size_t n, double rate, double drop_db, double window_seconds) {
    const size_t width = std::max<size_t>(1, size_t(std::lround(window_seconds * rate)));
    std::vector<double> level_db;
    // A trailing piece shorter than a window is left out. The 1e-30 floor keeps silent windows at
    // a finite -600 dB, which the interpolation needs.
    for (size_t start = 0; start + width <= n; start += width)
        level_db.push_back(signal_db(std::fmax(signal_rms(x + start, width), 1e-30)));
    if (level_db.empty()) return -1.0;
    const size_t loudest = size_t(std::max_element(level_db.begin(), level_db.end()) - level_db.begin());
    const double target = level_db[loudest] - drop_db;
    for (size_t j = loudest + 1; j < level_db.size(); ++j) {
        if (level_db[j] <= target) {
            // With a positive drop, the previous window is still above the target, so the divisor
            // is positive: levels -57 and -63 around a target of -60 give a share of 0.5.
            const double share = (level_db[j - 1] - target) / (level_db[j - 1] - level_db[j]);
            return (double(j - 1 - loudest) + share) * double(width) / rate;
        }
    }
    return -1.0;
}

double signal_spectral_centroid(const float* x, size_t n, double rate) {
    // The mean goes first because the window spreads DC into the bins next to 0, which skipping
    // bin 0 alone would leave in.
    double mean = 0.0;
    for (size_t i = 0; i < n; ++i) mean += double(x[i]);
    mean /= double(n);
    std::vector<float> centred(n);
    for (size_t i = 0; i < n; ++i) centred[i] = float(double(x[i]) - mean);
    const std::vector<double> mag = signal_spectrum(centred.data(), n);
    const double bin_hz = rate / double(n);
    double weighted = 0.0, total = 0.0;
    for (size_t k = 1; k < mag.size(); ++k) {
        weighted += double(k) * bin_hz * mag[k];
        total += mag[k];
    }
    return total == 0.0 ? 0.0 : weighted / total;
}

bool signal_has_bad_float(const float* x, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const int c = std::fpclassify(x[i]);
        if (c == FP_NAN || c == FP_INFINITE || c == FP_SUBNORMAL) return true;
    }
    return false;
}

std::vector<float> signal_sine(double hz, double rate, size_t n, double amplitude) {
    const double two_pi = 2.0 * std::acos(-1.0);
    std::vector<float> x(n);
    // Reducing the phase to one cycle before the sine keeps its argument small and precise late in
    // long signals.
    for (size_t i = 0; i < n; ++i) x[i] = float(amplitude * std::sin(two_pi * std::fmod(hz * double(i) / rate, 1.0)));
    return x;
}

std::vector<float> signal_naive_sawtooth(double hz, double rate, size_t n) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        // The half-cycle offset starts the ramp at its middle, so sample 0 is 0 and the wrap falls
        // half a period later.
        const double phase = std::fmod(hz * double(i) / rate + 0.5, 1.0);
        x[i] = float(2.0 * phase - 1.0);
    }
    return x;
}

std::vector<float> signal_harmonic_sawtooth(double hz, double rate, size_t n) {
    const double two_pi = 2.0 * std::acos(-1.0);
    // Ceil minus one leaves out a harmonic exactly on Nyquist: at 48 kHz, 1000 Hz gets 23
    // harmonics and 440 Hz gets 54.
    const size_t harmonics = size_t(std::ceil(rate * 0.5 / hz)) - 1;
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        // sin(k theta) by the recurrence s_k = 2 cos(theta) s_(k-1) - s_(k-2)
        const double theta = two_pi * std::fmod(hz * double(i) / rate, 1.0);
        const double twice_cos = 2.0 * std::cos(theta);
        // The recurrence starts from sin(0) and sin(theta), so `current` holds sin(k theta) on
        // entering step k.
        double before = 0.0, current = std::sin(theta), sum = 0.0;
        for (size_t k = 1; k <= harmonics; ++k) {
            // Alternating signs put the wrap at phase 0.5, as in the naive one.
            sum += (k % 2 == 1 ? 2.0 : -2.0) / (0.5 * two_pi * double(k)) * current;
            const double next = twice_cos * current - before;
            before = current;
            current = next;
        }
        x[i] = float(sum);
    }
    return x;
}
