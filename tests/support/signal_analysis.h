// Measurements of rendered audio that tests compare with what a listener
// would hear: pitch, level and the spectrum's strongest unwanted component.
#pragma once

#include <cstddef>
#include <vector>

// Frequency in Hz from the upward zero crossings of x, each placed between its
// two samples by linear interpolation; 0 when fewer than two crossings.
double signal_crossing_frequency(const float* x, size_t n, double rate);

double signal_rms(const float* x, size_t n);
double signal_peak(const float* x, size_t n); // largest |x|

// Frequency ratio in cents.
double signal_cents(double measured, double expected);

// Magnitude spectrum of n samples (n a power of two) under a four-term
// Blackman-Harris window, bins 0..n/2.
std::vector<double> signal_spectrum(const float* x, size_t n);

// Strongest component that is not a harmonic of f0, in dB relative to the
// fundamental. Bins within `guard` bins of DC or of a multiple of f0 below
// Nyquist belong to the wanted signal.
double signal_worst_inharmonic_db(const float* x, size_t n, double rate, double f0, size_t guard = 8);

// True when any sample is NaN, infinite or subnormal.
bool signal_has_bad_float(const float* x, size_t n);

// Frequency of the strongest component within `span` (a ratio, 0.03 = 3 %) of
// `near`: the peak bin of the windowed spectrum of n samples (a power of two),
// refined by a parabola through the log magnitudes of its neighbours.
double signal_peak_frequency_near(const float* x, size_t n, double rate, double near, double span = 0.03);
