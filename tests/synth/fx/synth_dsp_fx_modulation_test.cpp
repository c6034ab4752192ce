// Chorus, pitch shifter and the rotary speakers: the movements each makes,
// measured from its output.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx_rig.h"
#include "support/signal_analysis.h"
#include "synth/fx/time/synth_dsp_fx_chorus.h"
#include "synth/fx/time/synth_dsp_fx_rotary.h"
#include "synth/tables/dsp_lfo_tables.h"

namespace {

constexpr size_t RATE = 48000;
constexpr size_t SETTLE = 48 * 200;

size_t peak_index(const std::vector<float>& x, size_t from, size_t to) {
    size_t best = from;
    for (size_t i = from; i < to && i < x.size(); ++i)
        if (std::fabs(x[i]) > std::fabs(x[best])) best = i;
    return best;
}

std::unique_ptr<fx_rig> chorus(unsigned char time, unsigned char feedback, unsigned char rate, unsigned char amount) {
    auto rig = make_fx_rig(metapatch_type_fx_type_chorus);
    rig->bytes[2] = 127;
    rig->bytes[3] = 127;
    rig->bytes[4] = time;
    rig->bytes[5] = feedback;
    rig->bytes[6] = rate;
    rig->bytes[7] = amount;
    EXPECT_TRUE(rig->build());
    return rig;
}

// Unmoved, the chorus is a delay of its time (0.2087 ms a step, 26.5 ms at
// the top) whose repeats fall by the feedback.
TEST(SynthDspFxChorus, TimeAndFeedbackWithoutModulation) {
    struct case_t {
        unsigned char time;
        size_t samples;
    };
    for (const case_t c : {case_t{0, 1}, case_t{64, 641}, case_t{127, 1272}}) {
        auto rig = chorus(c.time, 64, 64, 0);
        std::vector<float> in(SETTLE + 3 * 1300, 0.0f);
        in[SETTLE] = 1.0f;
        const std::vector<float> out = rig->run(in);
        const size_t at = peak_index(out, SETTLE, SETTLE + 1300);
        EXPECT_EQ(at - SETTLE, c.samples) << int(c.time);
        // Feedback 64 is a loop gain of 0.45: compare the energy of the echoes.
        if (c.samples > 4) {
            double first = 0.0, second = 0.0;
            for (int k = -2; k <= 2; ++k) {
                first += out[at + size_t(k)];
                second += out[at + c.samples + size_t(k)];
            }
            EXPECT_NEAR(second / first, 0.45, 0.01) << int(c.time);
        }
    }
}

// Frequency of the output in 10 ms windows.
std::vector<double> frequency_track(const std::vector<float>& x, size_t from) {
    std::vector<double> f;
    for (size_t at = from; at + 480 <= x.size(); at += 480) f.push_back(signal_crossing_frequency(x.data() + at, 480, RATE));
    return f;
}

// The LFO sweeps the delay: a steady tone comes out with its pitch wavering at
// the modulation rate, as far as the moving delay's slope says.
TEST(SynthDspFxChorus, ModulationSweepsTheDelayAtItsRate) {
    for (unsigned char rate : {64, 90, 110}) {
        auto rig = chorus(64, 0, rate, 127);
        const std::vector<float> out = rig->run(fx_sine(1000.0, RATE * 8, 0.5));
        const std::vector<double> track = frequency_track(out, RATE);
        double mean = 0.0, lo = 1e9, hi = 0.0;
        for (double f : track) {
            mean += f / double(track.size());
            lo = std::min(lo, f);
            hi = std::max(hi, f);
        }
        // Count the swings of the pitch around its mean.
        std::vector<size_t> ups;
        for (size_t i = 1; i < track.size(); ++i)
            if (track[i - 1] < mean && track[i] >= mean) ups.push_back(i);
        ASSERT_GE(ups.size(), 3u) << int(rate);
        const double measured = double(ups.size() - 1) / (double(ups.back() - ups.front()) * 0.01);
        const double expected = dsp_lfo_increment_hz(
            dsp_lfo_increment_at(dsp_lfo_increments, dsp_lfo_position(dsp_chorus_rate_of(float(rate)))));
        EXPECT_NEAR(measured, expected, 0.05 * expected) << int(rate);
        // A delay moving by 6.5 ms either way at rate r bends 1 kHz by
        // 1000 * 0.0065 * 2 pi r Hz.
        const double swing = 1000.0 * 0.0065 * 2.0 * M_PI * expected;
        EXPECT_NEAR(0.5 * (hi - lo), swing, 0.15 * swing) << int(rate);
    }
}

std::unique_ptr<fx_rig> shifter(unsigned char pitch, unsigned char window) {
    auto rig = make_fx_rig(metapatch_type_fx_type_pitch_shifter);
    rig->bytes[2] = 127;
    rig->bytes[3] = 127;
    rig->bytes[4] = pitch;
    rig->bytes[5] = window;
    EXPECT_TRUE(rig->build());
    return rig;
}

// Pitch 0 is an octave down, 64 unchanged, 96 a tritone up, 127 an octave up.
TEST(SynthDspFxPitchShifter, MovesASineByItsInterval) {
    struct case_t {
        unsigned char pitch, window;
        double ratio, cents;
    };
    const case_t cases[] = {
        {127, 64, 2.0, 1.0},  {64, 64, 1.0, 0.01}, {0, 64, 0.5, 2.0}, {96, 64, std::sqrt(2.0), 2.0},
        {127, 127, 2.0, 1.0},
    };
    for (const case_t& c : cases) {
        auto rig = shifter(c.pitch, c.window);
        const std::vector<float> out = rig->run(fx_sine(440.0, RATE * 6, 0.5));
        const double f = signal_crossing_frequency(out.data() + RATE, 5 * RATE, RATE);
        EXPECT_NEAR(signal_cents(f, 440.0 * c.ratio), 0.0, c.cents) << int(c.pitch) << " " << int(c.window);
    }
}

// Level of the output once per millisecond: the RMS of the following 20 ms,
// a whole number of cycles of each tone used.
std::vector<double> chunk_envelope(const std::vector<float>& x, size_t from) {
    std::vector<double> e;
    for (size_t at = from; at + 960 <= x.size(); at += SYNTH_CHUNK) e.push_back(signal_rms(x.data() + at, 960));
    return e;
}

// The strongest movement of an envelope (sampled once per ms) between lo and
// hi Hz, by a fine scan of its windowed spectrum.
double envelope_rate(const std::vector<double>& e, double lo, double hi) {
    double mean = 0.0;
    for (double v : e) mean += v / double(e.size());
    const auto power = [&](double f) {
        double re = 0.0, im = 0.0;
        for (size_t i = 0; i < e.size(); ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(e.size()));
            const double a = 2.0 * M_PI * f * double(i) / 1000.0;
            re += w * (e[i] - mean) * std::cos(a);
            im += w * (e[i] - mean) * std::sin(a);
        }
        return re * re + im * im;
    };
    // Coarse, then fine around the strongest.
    double best = lo, best_power = -1.0;
    for (double f = lo; f <= hi; f += 0.05)
        if (const double q = power(f); q > best_power) {
            best_power = q;
            best = f;
        }
    const double centre = best;
    for (double f = centre - 0.05; f <= centre + 0.05; f += 0.002)
        if (const double q = power(f); q > best_power) {
            best_power = q;
            best = f;
        }
    return best;
}

std::unique_ptr<fx_rig> rotary(unsigned char type, unsigned char speed) {
    auto rig = make_fx_rig(type);
    rig->bytes[1] = type == metapatch_type_fx_type_rotary_speaker_stereo ? 1 : 0; // main bus in
    rig->bytes[2] = speed;
    rig->bytes[3] = 127;
    EXPECT_TRUE(rig->build());
    return rig;
}

// A treble tone moves with the horn, a bass tone with the drum; slow at speed
// 0, fast at 127, halfway at 64, on both buses of the stereo speaker.
TEST(SynthDspFxRotary, HornAndDrumSpeedsShowInTheLevel) {
    struct case_t {
        unsigned char speed;
        double tone, rate;
    };
    const case_t cases[] = {
        {0, 3000.0, DSP_ROTARY_HORN_SLOW_HZ}, {127, 3000.0, DSP_ROTARY_HORN_FAST_HZ},
        {64, 3000.0, 0.5 * (DSP_ROTARY_HORN_SLOW_HZ + DSP_ROTARY_HORN_FAST_HZ)},
        {0, 50.0, DSP_ROTARY_DRUM_SLOW_HZ},   {127, 50.0, DSP_ROTARY_DRUM_FAST_HZ},
    };
    for (unsigned char type : {metapatch_type_fx_type_rotary_speaker, metapatch_type_fx_type_rotary_speaker_stereo})
        for (const case_t& c : cases) {
            auto rig = rotary(type, c.speed);
            rig->run(fx_sine(c.tone, RATE * 15, 0.5)); // the rotors reach their speed
            std::vector<float> aux;
            const std::vector<float> out = rig->run(fx_sine(c.tone, RATE * 8, 0.5), false, nullptr, &aux);
            EXPECT_NEAR(envelope_rate(chunk_envelope(out, 0), 0.3, 9.0), c.rate, 0.03 * c.rate)
                << int(type) << " " << int(c.speed) << " " << c.tone;
            if (type == metapatch_type_fx_type_rotary_speaker_stereo) {
                EXPECT_NEAR(envelope_rate(chunk_envelope(aux, 0), 0.3, 9.0), c.rate, 0.03 * c.rate)
                    << int(c.speed) << " " << c.tone;
            }
        }
}

// The stereo speaker listens from two points a quarter turn apart, so its two
// levels trace the rotor's angle: left ~ 1 + a cos, right ~ 1 - a sin. Returns
// the rotor speed in turns per second over each 50 ms after a speed change.
std::vector<double> rotor_speeds(double tone, unsigned char from, unsigned char to, double seconds) {
    auto rig = rotary(metapatch_type_fx_type_rotary_speaker_stereo, from);
    rig->run(fx_sine(tone, RATE * 15, 0.5));
    rig->bytes[2] = to;
    std::vector<float> aux;
    const std::vector<float> main = rig->run(fx_sine(tone, size_t(RATE * seconds), 0.5), false, nullptr, &aux);
    const std::vector<double> l = chunk_envelope(main, 0), r = chunk_envelope(aux, 0);
    double lm = 0.0, rm = 0.0;
    for (size_t i = 0; i < l.size(); ++i) {
        lm += l[i] / double(l.size());
        rm += r[i] / double(r.size());
    }
    std::vector<double> angle(l.size());
    double unwrapped = 0.0, previous = 0.0;
    for (size_t i = 0; i < l.size(); ++i) {
        const double a = std::atan2(-(r[i] - rm), l[i] - lm);
        double d = a - previous;
        while (d > M_PI) d -= 2.0 * M_PI;
        while (d < -M_PI) d += 2.0 * M_PI;
        unwrapped += i == 0 ? 0.0 : d;
        previous = a;
        angle[i] = unwrapped;
    }
    // Over 200 ms around each point, so that one swing's wobble averages out.
    std::vector<double> speeds;
    for (size_t i = 50; i + 100 < angle.size(); i += 50)
        speeds.push_back((angle[i + 100] - angle[i - 50 < 100 ? 0 : i - 100]) / (2.0 * M_PI) /
                         (double(i + 100 - (i - 50 < 100 ? 0 : i - 100)) / 1000.0));
    return speeds;
}

// Seconds until a speed track has come 90 % of the way from `a` to `b`.
double seconds_to_90_percent(const std::vector<double>& speeds, double a, double b) {
    const double goal = a + 0.9 * (b - a);
    for (size_t k = 0; k < speeds.size(); ++k)
        if (b > a ? speeds[k] >= goal : speeds[k] <= goal) return 0.05 * double(k + 1);
    return -1.0;
}

// The horn follows a change of speed within about a second, the heavier drum
// takes several: 90 % of the way after ln(10) time constants, both ways.
TEST(SynthDspFxRotary, RotorsRampBetweenSpeedsWithTheirInertia) {
    struct case_t {
        double tone, slow, fast, inertia;
    };
    const case_t cases[] = {
        {3000.0, DSP_ROTARY_HORN_SLOW_HZ, DSP_ROTARY_HORN_FAST_HZ, DSP_ROTARY_HORN_INERTIA_S},
        {50.0, DSP_ROTARY_DRUM_SLOW_HZ, DSP_ROTARY_DRUM_FAST_HZ, DSP_ROTARY_DRUM_INERTIA_S},
    };
    for (const case_t& c : cases) {
        const double expected = std::log(10.0) * c.inertia;
        const std::vector<double> up = rotor_speeds(c.tone, 0, 127, 4.0 * c.inertia + 1.0);
        EXPECT_NEAR(seconds_to_90_percent(up, c.slow, c.fast), expected, 0.15 * expected + 0.1) << c.tone;
        EXPECT_NEAR(up.back(), c.fast, 0.05 * c.fast) << c.tone;
        const std::vector<double> down = rotor_speeds(c.tone, 127, 0, 4.0 * c.inertia + 1.0);
        EXPECT_NEAR(seconds_to_90_percent(down, c.fast, c.slow), expected, 0.15 * expected + 0.1) << c.tone;
    }
}

// At amount 0 the speaker neither moves the level nor the pitch: it is a
// fixed delay of the sum of its two bands, i.e. of the bus.
TEST(SynthDspFxRotary, AmountZeroIsAPlainDelay) {
    auto rig = rotary(metapatch_type_fx_type_rotary_speaker, 127);
    rig->bytes[3] = 0;
    const std::vector<float> in = fx_sine(3000.0, RATE * 2, 0.5);
    const std::vector<float> out = rig->run(in);
    for (size_t i = RATE; i < RATE + 1000; ++i) ASSERT_NEAR(out[i], in[i - 120], 1e-4f) << i;
}

} // namespace
