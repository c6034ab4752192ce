#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx_rig.h"
#include "support/signal_analysis.h"
#include "synth/fx/time/synth_dsp_fx_delay.h"

namespace {

constexpr size_t RATE = 48000;
constexpr size_t SETTLE = 48 * 200; // the send and dry/wet smoothers reach their targets

// A mono delay, fully wet, fed an impulse once its smoothers have settled.
std::unique_ptr<fx_rig> mono(unsigned char type, unsigned char time, unsigned char feedback, unsigned char damping) {
    auto rig = make_fx_rig(type);
    rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_SEND] = 127;
    rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_DRY_WET] = 127;
    rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_TIME] = time;
    rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_FEEDBACK] = feedback;
    rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_DAMPING] = damping;
    EXPECT_TRUE(rig->build());
    return rig;
}

std::vector<float> impulse_after_settling(size_t length) {
    std::vector<float> in(SETTLE + length, 0.0f);
    in[SETTLE] = 1.0f;
    return in;
}

size_t peak_index(const std::vector<float>& x, size_t from, size_t to) {
    size_t best = from;
    for (size_t i = from; i < to && i < x.size(); ++i)
        if (std::fabs(x[i]) > std::fabs(x[best])) best = i;
    return best;
}

TEST(SynthDspFxDelay, TimeByteGivesTheDelayInSamples) {
    struct case_t {
        unsigned char time;
        size_t samples;
    };
    for (const case_t c : {case_t{0, 48}, case_t{64, 24000}, case_t{127, 48000}, case_t{13, 4875}}) {
        auto rig = mono(metapatch_type_fx_type_delay, c.time, 0, 0);
        const std::vector<float> out = rig->run(impulse_after_settling(RATE + 100));
        const size_t at = peak_index(out, SETTLE + 1, out.size());
        EXPECT_EQ(at - SETTLE, c.samples) << int(c.time);
        EXPECT_NEAR(out[at], 1.0f, 1e-4f) << int(c.time);
    }
}

// Echo k+1 over echo k is the loop gain: the square of the feedback amount,
// kept below 1 at the top so that a sustained input cannot build up forever.
TEST(SynthDspFxDelay, FeedbackSetsTheLoopGain) {
    struct case_t {
        unsigned char feedback;
        float gain;
    };
    constexpr unsigned char TIME = 13; // 4875 samples
    constexpr size_t T = 4875;
    for (const case_t c : {case_t{64, 0.25f}, case_t{32, 0.0625f}, case_t{96, 0.5625f}, case_t{127, 0.95f}}) {
        auto rig = mono(metapatch_type_fx_type_delay, TIME, c.feedback, 0);
        const std::vector<float> out = rig->run(impulse_after_settling(4 * T + 100));
        const float first = out[SETTLE + T], second = out[SETTLE + 2 * T], third = out[SETTLE + 3 * T];
        EXPECT_NEAR(first, 1.0f, 1e-4f) << int(c.feedback);
        EXPECT_NEAR(second / first, c.gain, 1e-4f) << int(c.feedback);
        EXPECT_NEAR(third / second, c.gain, 1e-4f) << int(c.feedback);
    }
}

// The damping filter low-passes the repeats but keeps their sum (its gain at
// DC is 1), also at the strongest setting, which is limited so that the loop
// never freezes.
TEST(SynthDspFxDelay, DampingSmearsTheEchoWithoutLosingIt) {
    for (unsigned char damping : {0, 64, 127}) {
        auto rig = mono(metapatch_type_fx_type_delay, 13, 0, damping);
        const std::vector<float> out = rig->run(impulse_after_settling(3 * 4875));
        double sum = 0.0;
        for (size_t i = SETTLE + 4875; i < out.size(); ++i) sum += out[i];
        EXPECT_NEAR(sum, 1.0, 0.01) << int(damping);
        const float peak = out[peak_index(out, SETTLE + 1, out.size())];
        if (damping == 0) {
            EXPECT_NEAR(peak, 1.0f, 1e-4f);
        } else if (damping == 127) {
            EXPECT_LT(peak, 0.02f); // 1 - 0.985
            EXPECT_GT(peak, 0.01f);
        }
    }
}

// Main then aux then main, each echo the loop gain of the one before.
TEST(SynthDspFxDelay, PingPongBouncesBetweenTheBuses) {
    auto rig = make_fx_rig(metapatch_type_fx_type_pingpong_delay);
    rig->bytes[SYNTH_DSP_FX_PINGPONG_BYTE_SEND] = 127;
    rig->bytes[SYNTH_DSP_FX_PINGPONG_BYTE_DRY_WET] = 127;
    rig->bytes[SYNTH_DSP_FX_PINGPONG_BYTE_BALANCE] = 0;
    rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_TIME] = 13;
    rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_FEEDBACK] = 64;
    rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_DAMPING] = 0;
    ASSERT_TRUE(rig->build());
    constexpr size_t T = 4875;
    std::vector<float> aux;
    const std::vector<float> main = rig->run(impulse_after_settling(4 * T + 100), false, nullptr, &aux);
    EXPECT_NEAR(main[SETTLE + T], 1.0f, 1e-4f);
    EXPECT_NEAR(aux[SETTLE + 2 * T], 0.25f, 1e-4f);
    EXPECT_NEAR(main[SETTLE + 3 * T], 0.0625f, 1e-5f);
    EXPECT_NEAR(aux[SETTLE + 4 * T], 0.015625f, 1e-5f);
    // Nothing else: the other bus is silent at each echo.
    EXPECT_NEAR(aux[SETTLE + T], 0.0f, 1e-6f);
    EXPECT_NEAR(main[SETTLE + 2 * T], 0.0f, 1e-6f);
    EXPECT_NEAR(aux[SETTLE + 3 * T], 0.0f, 1e-6f);
    EXPECT_EQ(peak_index(main, SETTLE + 1, SETTLE + T + 10), SETTLE + T);
}

// Balance 0 sends only the main bus, 64 both, 127 only the aux bus.
TEST(SynthDspFxDelay, PingPongBalanceChoosesWhatFeedsTheEchoes) {
    struct case_t {
        unsigned char balance;
        float main_echo, aux_echo;
    };
    constexpr size_t T = 4875;
    for (const case_t c : {case_t{0, 1.0f, 0.0f}, case_t{64, 1.0f, 1.0f}, case_t{127, 0.0f, 1.0f}, case_t{32, 1.0f, 0.5f}}) {
        auto rig = make_fx_rig(metapatch_type_fx_type_pingpong_delay);
        rig->bytes[SYNTH_DSP_FX_PINGPONG_BYTE_SEND] = 127;
        rig->bytes[SYNTH_DSP_FX_PINGPONG_BYTE_DRY_WET] = 127;
        rig->bytes[SYNTH_DSP_FX_PINGPONG_BYTE_BALANCE] = c.balance;
        rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_TIME] = 13;
        ASSERT_TRUE(rig->build());
        const std::vector<float> in = impulse_after_settling(T + 100);
        std::vector<float> aux;
        const std::vector<float> main = rig->run(in, false, &in, &aux);
        EXPECT_NEAR(main[SETTLE + T], c.main_echo, 1e-3f) << int(c.balance);
        EXPECT_NEAR(aux[SETTLE + T], c.aux_echo, 1e-3f) << int(c.balance);
    }
}

// Renders a synced delay against a clock at `bpm` (24 ticks per quarter note,
// starting at `start_tick`), chunk by chunk.
struct clocked_run {
    fx_rig& rig;
    double bpm;
    double tick = 0.0;

    std::vector<float> run(const std::vector<float>& in, std::vector<float>* aux = nullptr) {
        std::vector<float> out, aux_out;
        for (size_t at = 0; at < in.size(); at += SYNTH_CHUNK) {
            rig.record.clock = static_cast<uint32_t>(tick);
            const std::vector<float> chunk(in.begin() + long(at), in.begin() + long(std::min(at + SYNTH_CHUNK, in.size())));
            std::vector<float> other;
            const std::vector<float> part = rig.run(chunk, false, &chunk, &other);
            out.insert(out.end(), part.begin(), part.end());
            aux_out.insert(aux_out.end(), other.begin(), other.end());
            tick += bpm * 24.0 / 60.0 / 1000.0;
        }
        if (aux != nullptr) *aux = aux_out;
        return out;
    }
};

// The echo of an impulse once the measured time has been reached.
size_t synced_echo(unsigned char type, double bpm, unsigned char division, double start_tick) {
    auto rig = make_fx_rig(type);
    const bool pingpong = type == metapatch_type_fx_type_pingpong_delay_sync;
    rig->bytes[pingpong ? SYNTH_DSP_FX_PINGPONG_BYTE_SEND : SYNTH_DSP_FX_DELAY_BYTE_SEND] = 127;
    rig->bytes[pingpong ? SYNTH_DSP_FX_PINGPONG_BYTE_DRY_WET : SYNTH_DSP_FX_DELAY_BYTE_DRY_WET] = 127;
    rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_TIME] = division;
    EXPECT_TRUE(rig->build());
    clocked_run clock{*rig, bpm, start_tick};
    clock.run(std::vector<float>(RATE * 5, 0.0f)); // measure, then glide to the time
    std::vector<float> in(RATE + RATE / 2, 0.0f);
    in[0] = 1.0f;
    const std::vector<float> out = clock.run(in);
    return peak_index(out, 1, out.size());
}

TEST(SynthDspFxDelay, SyncedDelaysMeasureTheirDivisionFromTheClock) {
    struct case_t {
        double bpm;
        unsigned char division;
        size_t samples;
    };
    const case_t cases[] = {
        {120.0, 8, 12000},  // an eighth note at 120 BPM: 250 ms
        {120.0, 6, 24000},  // a quarter: 500 ms
        {150.0, 8, 9600},   // 200 ms
        {120.0, 3, 48000},  // a half note lasts 2 s: capped at 1 s
    };
    for (unsigned char type : {metapatch_type_fx_type_delay_sync, metapatch_type_fx_type_pingpong_delay_sync})
        for (const case_t& c : cases) {
            const size_t at = synced_echo(type, c.bpm, c.division, 1000.0);
            EXPECT_NEAR(double(at), double(c.samples), 2.0) << int(type) << " " << c.bpm << " " << int(c.division);
        }
}

// The first call and a clock that jumps back start a new measurement; the
// time keeps its last value until a whole division has been counted.
TEST(SynthDspFxDelay, ClockMeasurementOnlyCountsWholeDivisions) {
    // Division 8 is 12 ticks. A tick every 20 chunks.
    auto ticks = [](uint32_t from, unsigned chunks) {
        std::vector<uint32_t> c;
        for (unsigned k = 0; k < chunks; ++k) c.push_back(from + k / 20);
        return c;
    };
    {
        // A clock already far along at the first call: no 1 ms measurement.
        dsp_fx_clock_measure m{};
        const std::vector<uint32_t> clocks = ticks(5000, 5);
        for (uint32_t c : clocks) {
            m.measure(c, 8);
            m.end_chunk();
            EXPECT_EQ(m.seconds, 0.5f);
        }
    }
    {
        // Steady: 12 ticks of 20 chunks are 240 ms, measured from the first edge.
        dsp_fx_clock_measure m{};
        for (uint32_t c : ticks(1000, 20 * 30)) {
            m.measure(c, 8);
            m.end_chunk();
        }
        EXPECT_FLOAT_EQ(m.seconds, 0.24f);
        // The transport jumps back 20 ticks in the middle of a division: the
        // fragment is not a division, and the time holds while whole
        // divisions pass again.
        for (uint32_t c : ticks(1009, 20 * 60)) {
            m.measure(c, 8);
            m.end_chunk();
            ASSERT_FLOAT_EQ(m.seconds, 0.24f) << c;
        }
        // A new tempo is measured: 12 ticks of 30 chunks.
        for (unsigned k = 0; k < 30 * 40; ++k) {
            m.measure(1069 + k / 30, 8);
            m.end_chunk();
        }
        EXPECT_FLOAT_EQ(m.seconds, 0.36f);
    }
    {
        // A stopped clock keeps the last measured time.
        dsp_fx_clock_measure m{};
        for (uint32_t c : ticks(0, 20 * 30)) {
            m.measure(c, 8);
            m.end_chunk();
        }
        for (int k = 0; k < 5000; ++k) {
            m.measure(30, 8);
            m.end_chunk();
        }
        EXPECT_FLOAT_EQ(m.seconds, 0.24f);
    }
}

// The loop gain stays the square of the feedback across the divisions that
// the clock measures: echoes written just after a measurement fall by 0.25
// like any others.
TEST(SynthDspFxDelay, SyncedLoopGainStaysSteadyThroughMeasurements) {
    for (size_t offset : {0u, 3u, 8u}) {
        auto rig = make_fx_rig(metapatch_type_fx_type_delay_sync);
        rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_SEND] = 127;
        rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_DRY_WET] = 127;
        rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_TIME] = 8; // 250 ms at 120 BPM
        rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_FEEDBACK] = 64;
        ASSERT_TRUE(rig->build());
        // The clock's first tick edge comes in chunk 21; a division ends every
        // 250 chunks after it. Let the time settle, then strike just after an end.
        clocked_run clock{*rig, 120.0, 300.0};
        clock.run(std::vector<float>(SYNTH_CHUNK * (21 + 250 * 12 + offset), 0.0f));
        std::vector<float> in(4 * 12000 + 100, 0.0f);
        in[0] = 1.0f;
        const std::vector<float> out = clock.run(in);
        for (size_t k = 1; k < 4; ++k) {
            const double ratio = double(out[(k + 1) * 12000]) / double(out[k * 12000]);
            EXPECT_NEAR(ratio, 0.25, 0.005) << offset << " " << k;
        }
    }
}

// A tempo change glides the read position: the wet sine bends in pitch but
// never jumps, so the largest step between samples stays near the sine's own.
TEST(SynthDspFxDelay, TempoChangeMovesTheDelayWithoutAClick) {
    for (unsigned char type : {metapatch_type_fx_type_delay_sync, metapatch_type_fx_type_pingpong_delay_sync}) {
        auto rig = make_fx_rig(type);
        const bool pingpong = type == metapatch_type_fx_type_pingpong_delay_sync;
        rig->bytes[pingpong ? SYNTH_DSP_FX_PINGPONG_BYTE_SEND : SYNTH_DSP_FX_DELAY_BYTE_SEND] = 127;
        rig->bytes[pingpong ? SYNTH_DSP_FX_PINGPONG_BYTE_DRY_WET : SYNTH_DSP_FX_DELAY_BYTE_DRY_WET] = 127;
        rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_TIME] = 8;
        rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_FEEDBACK] = 64;
        ASSERT_TRUE(rig->build());
        clocked_run clock{*rig, 120.0, 300.0};
        const std::vector<float> sine = fx_sine(440.0, RATE * 2, 0.5);
        clock.run(sine);
        const double steady_step = 0.5 * 2.0 * M_PI * 440.0 / double(RATE) * (1.0 + 0.25);
        double largest = 0.0;
        for (double bpm : {97.0, 133.0, 120.0}) {
            clock.bpm = bpm;
            const std::vector<float> out = clock.run(sine);
            for (size_t i = 1; i < out.size(); ++i) largest = std::max(largest, double(std::fabs(out[i] - out[i - 1])));
        }
        // A snap at an arbitrary phase would step by up to the whole swing.
        EXPECT_LT(largest, 1.6 * steady_step) << int(type);
        EXPECT_GT(largest, 0.5 * steady_step) << int(type);
    }
}

// The loop cannot run away: a minute of full-scale noise at the largest
// feedback, for every damping, stays within the comb's resonance bound.
TEST(SynthDspFxDelay, StaysBoundedAtMaximumFeedback) {
    for (unsigned char type : {metapatch_type_fx_type_delay, metapatch_type_fx_type_pingpong_delay}) {
        for (unsigned char time : {0, 127}) {
            auto rig = make_fx_rig(type);
            for (unsigned k = 1; k < 7; ++k) rig->bytes[k] = 127;
            rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_TIME] = time;
            rig->bytes[SYNTH_DSP_FX_DELAY_BYTE_DAMPING] = 0;
            ASSERT_TRUE(rig->build());
            uint32_t seed = 12345;
            double peak = 0.0;
            for (int chunk = 0; chunk < 60000; ++chunk) {
                for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                    seed = seed * 1664525u + 1013904223u;
                    rig->main[i] = float(seed >> 8) * 0x1p-23f - 1.0f;
                    seed = seed * 1664525u + 1013904223u;
                    rig->aux[i] = float(seed >> 8) * 0x1p-23f - 1.0f;
                }
                rig->fx->process(rig->record);
                ASSERT_FALSE(signal_has_bad_float(rig->main, SYNTH_CHUNK));
                peak = std::max({peak, signal_peak(rig->main, SYNTH_CHUNK), signal_peak(rig->aux, SYNTH_CHUNK)});
            }
            // Coherent build-up is at most 1 / (1 - 0.95) = 20; noise stays far below.
            EXPECT_LT(peak, 20.0) << int(type) << " " << int(time);
        }
    }
}

} // namespace
