// Double-precision exp/log/pow usable in constant expressions, so that the
// lookup tables are built by the compiler and never at run time.
#pragma once

namespace dsp_cx {

constexpr double LN2 = 0.69314718055994530942;
constexpr double LN2_HI = 0.693147180369123816490; // LN2 split so k * LN2_HI is exact
constexpr double LN2_LO = 1.90821492927058770002e-10;
constexpr double LN10 = 2.30258509299404568402;

constexpr double exp(double x) {
    // x = k ln2 + r with |r| <= ln2 / 2, then a Taylor series for e^r.
    const double kf = x / LN2;
    const long k = static_cast<long>(kf < 0 ? kf - 0.5 : kf + 0.5);
    const double r = (x - double(k) * LN2_HI) - double(k) * LN2_LO;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < 30; ++n) {
        term *= r / n;
        sum += term;
    }
    for (long i = 0; i < k; ++i) sum *= 2.0;
    for (long i = 0; i > k; --i) sum *= 0.5;
    return sum;
}

// Natural logarithm of x > 0.
constexpr double log(double x) {
    long e = 0;
    while (x >= 1.4142135623730951) { x *= 0.5; ++e; }
    while (x < 0.7071067811865476) { x *= 2.0; --e; }
    // log m = 2 atanh(z), z = (m - 1) / (m + 1), |z| <= 0.1716
    const double z = (x - 1.0) / (x + 1.0);
    const double z2 = z * z;
    double power = z;
    double sum = 0.0;
    for (int n = 1; n < 60; n += 2) {
        sum += power / n;
        power *= z2;
    }
    return 2.0 * sum + double(e) * LN2;
}

constexpr double pow(double base, double exponent) { return exp(exponent * log(base)); }
constexpr double exp2(double x) { return exp(x * LN2); }
constexpr double exp10(double x) { return exp(x * LN10); }

// Largest integer not above x, for values well inside the 64-bit range.
constexpr double floor(double x) {
    const double t = double(static_cast<long long>(x));
    return t > x ? t - 1.0 : t;
}

} // namespace dsp_cx
