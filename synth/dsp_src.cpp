#include "synth/dsp_src.h"
#include "synth/dsp_vector_clones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// The ratios the instrument accepts.
constexpr double SRC_RATIO_MIN = 1.0 / 256.0;
constexpr double SRC_RATIO_MAX = 256.0;
// Largest phase count of the ratio's fraction, and how close the fraction
// must come to the ratio (relative) before a smaller one is taken.
constexpr uint64_t SRC_PHASES_MAX = 2048;
constexpr double SRC_RATIO_TOLERANCE = 1e-12;
// Filter: passband edge as a share of the lower Nyquist frequency, stopband
// from that Nyquist frequency, attenuation in dB.
constexpr double SRC_PASSBAND = 0.84;
constexpr double SRC_ATTENUATION_DB = 100.0;
// Taps come in groups of this many, the width of one vector step.
constexpr size_t SRC_TAP_GROUP = 4;
// The largest table and history the converter will make, in floats.
constexpr size_t SRC_TABLE_MAX = size_t{1} << 24;

double bessel_i0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 64 && term > 1e-20 * sum; ++k) {
        const double q = x / (2.0 * k);
        term *= q * q;
        sum += term;
    }
    return sum;
}

// Best fraction p/q of r with p at most SRC_PHASES_MAX, by continued fractions.
void ratio_fraction(double r, uint64_t& p, uint64_t& q) {
    uint64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double x = r;
    p = 1;
    q = 1;
    for (int k = 0; k < 64; ++k) {
        const double a = std::floor(x);
        if (a > 1e12) break;
        const uint64_t ai = static_cast<uint64_t>(a);
        const uint64_t p2 = ai * p1 + p0, q2 = ai * q1 + q0;
        if (p2 > SRC_PHASES_MAX || q2 > (uint64_t{1} << 40)) break;
        p = p2;
        q = q2;
        if (std::fabs(static_cast<double>(p) / static_cast<double>(q) - r) <= SRC_RATIO_TOLERANCE * r) break;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        const double f = x - a;
        if (f < 1e-15) break;
        x = 1.0 / f;
    }
}

typedef float src_v4 __attribute__((vector_size(16)));

src_v4 load4(float const* p) {
    src_v4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Both channels' dot products with one phase's taps; n is a multiple of 4.
// Built twice, and the wider form is taken where the processor has it.
DSP_VECTOR_CLONES
void dot2(float const* h, float const* a, float const* b, size_t n, float& ya, float& yb) {
    src_v4 sa0 = {0, 0, 0, 0}, sb0 = sa0, sa1 = sa0, sb1 = sa0;
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const src_v4 h0 = load4(h + k), h1 = load4(h + k + 4);
        sa0 += h0 * load4(a + k);
        sb0 += h0 * load4(b + k);
        sa1 += h1 * load4(a + k + 4);
        sb1 += h1 * load4(b + k + 4);
    }
    for (; k < n; k += 4) {
        const src_v4 h0 = load4(h + k);
        sa0 += h0 * load4(a + k);
        sb0 += h0 * load4(b + k);
    }
    const src_v4 sa = sa0 + sa1, sb = sb0 + sb1;
    ya = (sa[0] + sa[2]) + (sa[1] + sa[3]);
    yb = (sb[0] + sb[2]) + (sb[1] + sb[3]);
}

// Both channels zero (either sign) over `n` frames, read as bits so that the
// test vectorises.
bool all_zero(const float* left, const float* right, size_t n) {
    uint32_t any = 0;
    for (size_t k = 0; k < n; ++k) {
        uint32_t l, r;
        std::memcpy(&l, &left[k], sizeof l);
        std::memcpy(&r, &right[k], sizeof r);
        any |= (l | r) & 0x7FFFFFFFu;
    }
    return any == 0;
}

} // namespace

double samplerate_converter::setup(double from_rate, double to_rate, size_t max_frames) {
    max_input = 0;
    output_capacity = 0;
    conversion_ratio = 0;
    is_converting = false;
    if (!(from_rate > 0) || !(to_rate > 0) || max_frames == 0) return 0;
    const double r = to_rate / from_rate;
    if (!(r >= SRC_RATIO_MIN && r <= SRC_RATIO_MAX)) return 0;

    uint64_t p = 1, q = 1;
    if (r != 1.0) ratio_fraction(r, p, q);
    // The filter, in input frames: cutoff halfway through the transition band,
    // length from the Kaiser estimate for the attenuation.
    const double nyquist = 0.5 * std::min(from_rate, to_rate);
    const double pass = SRC_PASSBAND * nyquist / from_rate, stop = nyquist / from_rate;
    const double cutoff = 0.5 * (pass + stop);
    const double length = (SRC_ATTENUATION_DB - 7.95) / (14.36 * (stop - pass));
    const size_t group = 2 * SRC_TAP_GROUP;
    const size_t n = std::max(group, (static_cast<size_t>(std::ceil(length)) + group - 1) / group * group);
    const size_t half = n / 2;
    const size_t phase_count = r != 1.0 ? static_cast<size_t>(p) : 1;
    if (phase_count * n > SRC_TABLE_MAX || max_frames > SRC_TABLE_MAX) return 0;

    const size_t max_out = static_cast<size_t>(std::ceil(static_cast<double>(max_frames) * r));
    // Twice the nominal output: a call may yield a frame or two more than the
    // ratio says, never twice as many.
    const size_t capacity = 2 * max_out + 2;
    const size_t history = n + max_frames + 1;
    taps.reset(new (std::nothrow) float[phase_count * n]());
    history_l.reset(new (std::nothrow) float[history]());
    history_r.reset(new (std::nothrow) float[history]());
    out_left.reset(new (std::nothrow) float[capacity]());
    out_right.reset(new (std::nothrow) float[capacity]());
    if (!taps || !history_l || !history_r || !out_left || !out_right) return 0;

    const double beta = 0.1102 * (SRC_ATTENUATION_DB - 8.7);
    const double window_norm = 1.0 / bessel_i0(beta);
    const double pi = std::acos(-1.0);
    for (size_t ph = 0; ph < phase_count; ++ph) {
        const double frac = static_cast<double>(ph) / static_cast<double>(phase_count);
        float* h = taps.get() + ph * n;
        double sum = 0.0;
        std::unique_ptr<double[]> row(new (std::nothrow) double[n]);
        if (!row) return 0;
        for (size_t j = 0; j < n; ++j) {
            // Distance from the output's position back to this tap's frame.
            const double t = static_cast<double>(half) - 1.0 - static_cast<double>(j) + frac;
            const double x = 2.0 * cutoff * t;
            const double sinc = std::fabs(x) < 1e-12 ? 1.0 : std::sin(pi * x) / (pi * x);
            const double u = t / static_cast<double>(half);
            const double w = u * u < 1.0 ? bessel_i0(beta * std::sqrt(1.0 - u * u)) * window_norm : 0.0;
            row[j] = 2.0 * cutoff * sinc * w;
            sum += row[j];
        }
        // Every phase passes DC at exactly unit gain, so no phase pattern
        // modulates the level.
        for (size_t j = 0; j < n; ++j) h[j] = static_cast<float>(row[j] / sum);
    }

    tap_count = n;
    half_taps = half;
    phases = static_cast<uint32_t>(phase_count);
    phase_step = static_cast<uint32_t>(r != 1.0 ? q : 1);
    step_whole = phase_step / phases;
    step_rest = phase_step % phases;
    history_capacity = history;
    // Primed: a filter's length of silence is already held, so the first
    // output can be made from the first input frame on.
    filled = n;
    zero_run = n;
    history_zero = false;
    centre = half - 1;
    phase = 0;
    is_converting = (r != 1.0);
    max_input = max_frames;
    output_capacity = capacity;
    conversion_ratio = r;
    return r;
}

size_t samplerate_converter::process(float const* in_left, float const* in_right, size_t frames) {
    if (frames > max_input || output_capacity == 0) return 0;
    if (!is_converting) {
        for (size_t k = 0; k < frames; ++k) {
            out_left[k] = in_left != nullptr ? in_left[k] : 0.0f;
            out_right[k] = in_right != nullptr ? in_right[k] : 0.0f;
        }
        return frames;
    }
    float* hl = history_l.get();
    float* hr = history_r.get();
    // While everything held is zero, more zeros need not be stored: the
    // history is zero by account only, and cleared for real once sound comes.
    const float* some = in_left != nullptr ? in_left : in_right;
    const float* other = in_right != nullptr ? in_right : in_left;
    const bool zero_in = skip_silence && (some == nullptr || all_zero(some, other, frames));
    if (history_zero && zero_in) {
        zero_run = std::min(zero_run + frames, history_capacity);
        filled += frames;
        const size_t made = advance_silent();
        last_skipped = made;
        return made;
    }
    if (history_zero) {
        std::fill(hl, hl + filled, 0.0f);
        std::fill(hr, hr + filled, 0.0f);
        history_zero = false;
    }
    if (in_left != nullptr) std::memcpy(hl + filled, in_left, frames * sizeof(float));
    else std::fill(hl + filled, hl + filled + frames, 0.0f);
    if (in_right != nullptr) std::memcpy(hr + filled, in_right, frames * sizeof(float));
    else std::fill(hr + filled, hr + filled + frames, 0.0f);
    // Zeros of either sign: a product with one adds nothing to a sum that
    // starts at +0, so all-zero taps give +0 exactly.
    size_t trailing = 0;
    if (all_zero(hl + filled, hr + filled, frames))
        trailing = frames;
    else
        while (hl[filled + frames - 1 - trailing] == 0.0f && hr[filled + frames - 1 - trailing] == 0.0f) ++trailing;
    zero_run = trailing == frames ? std::min(zero_run + frames, history_capacity) : trailing;
    filled += frames;
    const bool silent = skip_silence && zero_run >= filled;

    if (silent) {
        // Everything held is zero now, and stays so by account from here on.
        history_zero = true;
        const size_t made = advance_silent();
        last_skipped = made;
        return made;
    }

    size_t made = 0;
    // An output at centre + phase/L needs the frames up to centre + half.
    // The position lives in locals, as in advance_silent().
    size_t at = centre;
    uint32_t fraction = phase;
    while (at + half_taps < filled && made < output_capacity) {
        const size_t first = at + 1 - half_taps;
        dot2(taps.get() + static_cast<size_t>(fraction) * tap_count, hl + first, hr + first, tap_count,
             out_left[made], out_right[made]);
        ++made;
        step_position(at, fraction);
    }
    centre = at;
    phase = fraction;
    // Keep only what later outputs still need.
    const size_t keep_from = std::min(centre + 1 - half_taps, filled);
    if (keep_from > 0) {
        std::memmove(hl, hl + keep_from, (filled - keep_from) * sizeof(float));
        std::memmove(hr, hr + keep_from, (filled - keep_from) * sizeof(float));
        filled -= keep_from;
        centre -= keep_from;
    }
    last_skipped = 0;
    return made;
}


size_t samplerate_converter::advance_silent() {
    // The outputs counted first, then written in one pass.
    size_t made = 0, at = centre;
    uint32_t fraction = phase;
    const size_t end = filled, room = output_capacity;
    for (; at + half_taps < end && made < room; ++made) step_position(at, fraction);
    centre = at;
    phase = fraction;
    std::fill(out_left.get(), out_left.get() + made, 0.0f);
    std::fill(out_right.get(), out_right.get() + made, 0.0f);
    // The frames no later output needs are dropped; those kept are zeros,
    // so nothing has to move.
    const size_t keep_from = std::min(centre + 1 - half_taps, filled);
    filled -= keep_from;
    centre -= keep_from;
    return made;
}
