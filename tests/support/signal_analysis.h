// Measurements of rendered audio that tests compare with what a listener
// would hear: pitch, level, decay, brightness and the spectrum's unwanted
// components.
#pragma once

#include <cstddef>
#include <vector>

// Frequency in Hz from the upward zero crossings of x, each placed between its
// two samples by linear interpolation; 0 when fewer than two crossings.
double signal_crossing_frequency(const float* x, size_t n, double rate);

// Frequency in Hz of the strongest spectral peak between lo_hz and hi_hz,
// refined between the FFT's bins to a small fraction of a bin (n a power of
// two); 0 when the range holds no bin.
double signal_peak_frequency(const float* x, size_t n, double rate, double lo_hz, double hi_hz);

double signal_rms(const float* x, size_t n);
double signal_peak(const float* x, size_t n); // largest |x|

// Amplitude ratio in dB.
double signal_db(double ratio);

// Frequency ratio in cents.
double signal_cents(double measured, double expected);

// Magnitude spectrum of n samples (n a power of two) under a four-term
// Blackman-Harris window, bins 0..n/2.
std::vector<double> signal_spectrum(const float* x, size_t n);

// Strongest component that is not a harmonic of f0, in dB relative to the
// fundamental. Bins within `guard` bins of DC or of a multiple of f0 below
// Nyquist belong to the wanted signal.
double signal_worst_inharmonic_db(const float* x, size_t n, double rate, double f0, size_t guard = 8);

// Aliasing of a periodic tone of fundamental f0. A harmonic k f0 above
// Nyquist folds back to |k f0 - m rate|; when that lands next to a harmonic
// it hides in the harmonic's guard and no spectrum can see it. `separated`
// says whether every harmonic up to `highest_hz` folds at least three guard
// widths away from every harmonic and from DC: only then is `worst_db` a
// measurement of aliasing. Only components below `below_hz` count, so that
// the audible band can be judged apart from the top octave. A fundamental a
// fraction of a semitone off a note that divides the rate almost evenly
// usually separates them; n a power of two.
struct signal_alias_report {
    double worst_db;      // strongest component off the harmonics, dB re the fundamental
    double worst_hz;      // where it lies
    double separation_hz; // closest approach of a folded harmonic to a harmonic or DC
    double guard_hz;      // width of the guard around each harmonic
    bool separated;
};
// The separation alone, from f0 and the rate, to choose notes before
// rendering them.
double signal_alias_separation_hz(double f0, double rate, double highest_hz = 0.0);
signal_alias_report signal_aliasing(const float* x, size_t n, double rate, double f0, double below_hz,
                                    size_t guard = 8, double highest_hz = 0.0 /* 0: four times the rate */);

// Time in seconds from the loudest point of x's envelope (RMS over windows of
// `window_seconds`) until it has fallen `drop_db` below it, interpolated
// between windows; negative when it never falls that far.
double signal_decay_seconds(const float* x, size_t n, double rate, double drop_db, double window_seconds = 0.005);

// Amplitude-weighted mean frequency of the spectrum in Hz (DC left out; n a
// power of two): the brightness of a sound.
double signal_spectral_centroid(const float* x, size_t n, double rate);

// True when any sample is NaN, infinite or subnormal.
bool signal_has_bad_float(const float* x, size_t n);

// Reference signals that the measurements are checked against.
// A sine of `amplitude` starting at phase 0.
std::vector<float> signal_sine(double hz, double rate, size_t n, double amplitude = 1.0);
// A sawtooth in -1..1 rising from 0, computed sample by sample without any
// band limiting: every harmonic above Nyquist folds back.
std::vector<float> signal_naive_sawtooth(double hz, double rate, size_t n);
// The same sawtooth summed from its harmonics below Nyquist: free of aliases.
std::vector<float> signal_harmonic_sawtooth(double hz, double rate, size_t n);
