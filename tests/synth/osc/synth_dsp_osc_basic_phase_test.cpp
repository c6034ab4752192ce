// The basic waveforms take each sample's phase from the increment ramp's sum
// in closed form instead of a running float sum. These tests keep the running
// sum as the reference, in float (the sound as it was) and in double (the
// same arithmetic without its rounding), and show that the change stays far
// below hearing: the phase stays exact over minutes, and the output matches
// the running sum to within float rounding at every note, in glides and with
// a moving pulse width, corrections at every edge included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>
#include <vector>

#include "osc_rig.h"
#include "synth/osc/kernels/dsp_macro_slope.h"
#include "synth/osc/synth_dsp_osc_basic.h"
#include "synth/osc/tables/dsp_macro_sine_table.h"

namespace {

constexpr unsigned char SINE = 34, TRIANGLE = 35, SQUARE = 36, SAWTOOTH = 37;
constexpr unsigned CHUNKS_PER_SECOND = 1000;

// The running-sum formulation, in T.
template <class T>
struct running_ramp {
    T increment, step;
    T next() { return increment += step; }
};
template <class T>
running_ramp<T> running_ramp_begin(T& previous, float target) {
    const running_ramp<T> r{previous, (T(target) - previous) * (T(1) / T(SYNTH_CHUNK))};
    previous = T(target);
    return r;
}
template <class T>
T step_before(T x) { return x * x * T(0.5); }
template <class T>
T step_after(T x) { return (T(1) - x) * (T(1) - x) * T(0.5); }

template <class T>
struct running_sine {
    T phase = 0, previous = T(SYNTH_DSP_OSC_INITIAL_INCREMENT);
    void process(float* out, float target, float) {
        running_ramp<T> ramp = running_ramp_begin(previous, target);
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            phase += ramp.next();
            if (phase > T(1)) phase -= T(1);
            out[i] = dsp_macro_sine_read(float(phase));
        }
    }
};

template <class T>
struct running_sawtooth {
    T phase = T(0.5), previous = T(SYNTH_DSP_OSC_INITIAL_INCREMENT), next = 0;
    void process(float* out, float target, float) {
        running_ramp<T> ramp = running_ramp_begin(previous, target);
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            const T f = ramp.next();
            phase += f;
            T current = next, extra = 0;
            if (phase >= T(1)) {
                phase -= T(1);
                const T x = phase / f;
                extra = step_after(x);
                current -= step_before(x);
            }
            next = phase + extra;
            out[i] = float(T(2) * current - T(1));
        }
    }
};

// The slope kernel's corner residues (dsp_macro_slope.h), in T.
template <class T>
T rise_current(T t) {
    const T u = (T(0.5) - t) * (T(0.5) - t);
    return t - T(0.3125) + (T(1.5) - u) * u;
}
template <class T>
T rise_next(T t) { return T(0.1875) - t + (T(1.5) - t * t) * t * t; }

template <class T>
struct running_triangle {
    T phase = T(0.5), previous = T(SYNTH_DSP_OSC_INITIAL_INCREMENT), next_sample = 0;
    bool rising = true;
    void process(float* out, float target, float) {
        constexpr T pw = T(0.5), up = T(2), down = T(2);
        running_ramp<T> ramp = running_ramp_begin(previous, target);
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            const T f = ramp.next(), m = (up + down) * f;
            phase += f;
            const T d = phase - pw;
            const bool now_rising = d < T(0);
            T current = next_sample, next = 0;
            if (now_rising != rising) {
                const T t = d * T(0.5) / f;
                current -= rise_current(t) * m;
                next = -rise_next(t) * m;
                rising = now_rising;
            }
            T value;
            if (phase >= T(1)) {
                phase -= T(1);
                const T t = phase * T(0.5) / f;
                current += rise_current(t) * m;
                next += rise_next(t) * m;
                rising = true;
                value = phase * up;
            } else {
                value = rising ? phase * up : T(1) - d * down;
            }
            next_sample = next + value;
            out[i] = float(T(2) * current - T(1));
        }
    }
};

template <class T>
struct running_square {
    T phase = T(0.5), previous = T(SYNTH_DSP_OSC_INITIAL_INCREMENT), previous_pw = T(0.5), next = 0;
    bool high = true;
    void process(float* out, float frequency, float width) {
        T pw = T(width);
        const T lower = T(2) * T(frequency), upper = T(1) - T(2) * T(frequency);
        if (pw < lower) pw = lower;
        if (pw > upper) pw = upper;
        running_ramp<T> ramp = running_ramp_begin(previous, frequency);
        const T pw_step = (pw - previous_pw) / T(SYNTH_CHUNK);
        T w = previous_pw;
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            const T f = ramp.next();
            w += pw_step;
            phase += f;
            T current = next, extra = 0;
            const bool now_high = phase - w >= T(0);
            if (now_high != high) {
                high = now_high;
                T x = (phase - w) / f;
                if (!(x > T(0))) x = 0;
                if (x > T(1)) x = 1;
                const T d = now_high ? T(1) : T(-1);
                current += d * step_before(x);
                extra = -d * step_after(x);
            }
            if (phase >= T(1)) {
                phase -= T(1);
                high = false;
                const T x = phase / f;
                current -= step_before(x);
                extra += step_after(x);
            }
            next = (phase < w ? T(0) : T(1)) + extra;
            out[i] = float(T(2) * current - T(1));
        }
        previous_pw = pw;
    }
};

// A pitch and a pulse-width byte per chunk.
struct score {
    const char* name;
    unsigned chunks;
    std::function<float(unsigned)> note;
    std::function<unsigned char(unsigned)> width = [](unsigned) { return static_cast<unsigned char>(64); };
};

std::vector<score> scores() {
    std::vector<score> s;
    // Every note held, each for a quarter of a second.
    for (int n = 1; n <= 127; ++n)
        s.push_back({"held", CHUNKS_PER_SECOND / 4, [n](unsigned) { return float(n); }});
    // Glides over the whole range both ways, and a deep, fast vibrato.
    s.push_back({"glide up", 4 * CHUNKS_PER_SECOND, [](unsigned c) { return 1.0f + 126.0f * float(c) / 4000.0f; }});
    s.push_back({"glide down", 4 * CHUNKS_PER_SECOND, [](unsigned c) { return 127.0f - 126.0f * float(c) / 4000.0f; }});
    s.push_back({"vibrato", 2 * CHUNKS_PER_SECOND,
                 [](unsigned c) { return 100.0f + 12.0f * float(std::sin(0.04 * double(c))); }});
    // The width swept both ways under a glide: edges that move against the phase.
    s.push_back({"width sweep", 2 * CHUNKS_PER_SECOND, [](unsigned c) { return 30.0f + 90.0f * float(c) / 2000.0f; },
                 [](unsigned c) { return static_cast<unsigned char>(c % 254 < 127 ? c % 254 : 253 - c % 254); }});
    return s;
}

// -100 dB of full scale.
constexpr double FLOOR = 1e-5;
// A pulse's edge lands between samples at a phase the float phases resolve
// to about 3e-8 cycles, so in the two samples around an edge the output may
// differ as much as moving the edge (a step of 2) by this many cycles, i.e.
// by 2 x 1e-7 / f; at low notes that is well above -100 dB and still a
// timing error a million times below hearing.
constexpr double EDGE_CYCLES = 1e-7;

// The worst difference over a score, as a fraction of what is allowed; the
// first `chunks` chunks only when given.
template <template <class> class Running, class T>
double worst_over(unsigned char type, const score& sc, unsigned chunks, double floor, double edge_cycles) {
    auto rig = make_osc_rig(type, sc.note(0));
    Running<T> reference;
    float pulse_width = 0.0f;
    float ref[SYNTH_CHUNK];
    double worst = 0.0;
    for (unsigned c = 0; c < chunks; ++c) {
        for (float& p : rig->pitch) p = sc.note(c);
        rig->bytes[SYNTH_DSP_OSC_BYTE_PARAM] = sc.width(c);
        const float target = synth_dsp_osc_increment(rig->record);
        pulse_width = dsp_smooth_step(pulse_width, synth_dsp_osc_unit(rig->record, SYNTH_DSP_OSC_BYTE_PARAM),
                                      DSP_SMOOTH_CHUNK);
        rig->osc->process(rig->record);
        rig->record.start = false;
        reference.process(ref, target, pulse_width);
        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
            const double e = std::fabs(double(rig->output[i]) - double(ref[i]));
            // A square is at +-1 but next to its edges; a saw's wraps are
            // told apart only by the reference's own phase, so where the
            // reference is the float sum every saw sample may sit next to one.
            const bool at_edge = (type == SQUARE && std::fabs(ref[i]) < 1.0f - 1e-6f) ||
                                 (type == SAWTOOTH && std::is_same_v<T, float>);
            const double allowed = at_edge ? floor + 2.0 * edge_cycles / double(target) : floor;
            worst = std::max(worst, e / allowed);
        }
    }
    return worst;
}

template <class T>
double worst_for(unsigned char type, const score& sc, unsigned chunks, double floor = FLOOR,
                 double edge_cycles = EDGE_CYCLES) {
    switch (type) {
    case SINE: return worst_over<running_sine, T>(type, sc, chunks, floor, edge_cycles);
    case TRIANGLE: return worst_over<running_triangle, T>(type, sc, chunks, floor, edge_cycles);
    case SQUARE: return worst_over<running_square, T>(type, sc, chunks, floor, edge_cycles);
    default: return worst_over<running_sawtooth, T>(type, sc, chunks, floor, edge_cycles);
    }
}

} // namespace

// Against the running sum without rounding, the output differs by float
// rounding only: below -100 dB of full scale at every note, through glides
// and width sweeps, corrections included (a pulse's edges within a timing
// error of 1e-7 cycles). A fault in the closed-form sum (an off-by-one in the
// ramp, a missed wrap, a correction on the wrong sample) shows up as a
// difference of the order of the wave itself.
TEST(SynthDspOscBasicPhase, OutputMatchesTheExactRunningSum) {
    for (unsigned char type : {SINE, TRIANGLE, SQUARE, SAWTOOTH})
        for (const score& sc : scores())
            EXPECT_LE(worst_for<double>(type, sc, sc.chunks), 1.0) << "type " << int(type) << ", " << sc.name
                                                                   << " at note " << sc.note(0);
}

// Against the float running sum, the sound as it was, the start of every
// note (its first 2 ms) is the same to within that sum's own rounding: below
// -80 dB, the edges of the pulse and the saw within 1e-6 cycles. Later the two part by that
// rounding, which at note 1 drifts by 3e-4 of the increment; the closed-form
// sum does not.
TEST(SynthDspOscBasicPhase, StartOfEveryNoteSoundsAsItDid) {
    constexpr double float_sum_floor = 1e-4, float_sum_edge_cycles = 1e-6;
    for (unsigned char type : {SINE, TRIANGLE, SQUARE, SAWTOOTH})
        for (const score& sc : scores())
            EXPECT_LE(worst_for<float>(type, sc, 2, float_sum_floor, float_sum_edge_cycles), 1.0)
                << "type " << int(type) << ", " << sc.name << " at note " << sc.note(0);
}

// The phase itself, over minutes at held notes and through glides, against a
// long-double sum of the same increments: within 1e-9 cycles, where the float
// running sum it replaces drifts by far more.
TEST(SynthDspOscBasicPhase, PhaseStaysExactOverMinutes) {
    const std::vector<score> long_scores = {
        {"note 1", 120 * CHUNKS_PER_SECOND, [](unsigned) { return 1.0f; }},
        {"note 69", 120 * CHUNKS_PER_SECOND, [](unsigned) { return 69.0f; }},
        {"note 127", 120 * CHUNKS_PER_SECOND, [](unsigned) { return 127.0f; }},
        {"glides", 120 * CHUNKS_PER_SECOND,
         [](unsigned c) { return 64.0f + 63.0f * float(std::sin(0.0005 * double(c))); }},
    };
    for (const score& sc : long_scores) {
        dsp_osc_phase phase{0.25};
        long double exact = 0.25L;
        float previous = phase.previous_increment;
        float ph[SYNTH_CHUNK], inc[SYNTH_CHUNK], wrap[SYNTH_CHUNK];
        double worst_sample = 0.0, worst_end = 0.0;
        long double cycles = 0.0L;
        for (unsigned c = 0; c < sc.chunks; ++c) {
            const float target = dsp_pitch_increment(sc.note(c));
            phase.chunk(target, ph, inc, wrap);
            const long double step = ((long double)target - previous) / SYNTH_CHUNK;
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                const long double f = previous + (long double)(i + 1) * step;
                exact += f;
                if (exact >= 1.0L) exact -= 1.0L, cycles += 1.0L;
                cycles -= wrap[i];
                ASSERT_NEAR(inc[i], double(f), 1e-7 * double(f));
                double e = std::fabs(double(ph[i]) - double(exact));
                worst_sample = std::max(worst_sample, std::min(e, 1.0 - e));
            }
            double e = std::fabs(phase.phase - double(exact));
            worst_end = std::max(worst_end, std::min(e, 1.0 - e));
            previous = target;
        }
        EXPECT_LT(worst_end, 1e-9) << sc.name;
        // The float phases of the samples: their own rounding only.
        EXPECT_LT(worst_sample, 1e-7) << sc.name;
        // Every wrap reported once, in its sample (at most one off at the end,
        // where the long double may sit on the other side of 1).
        EXPECT_LE(std::fabs(double(cycles)), 1.0) << sc.name;
    }
}
