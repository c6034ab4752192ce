/*
 * Checks a low-frequency oscillator by calling its process() once per chunk and measuring the
 * values and wrap reports that come back. The make() helper sets shape, variation and rate, and
 * run() steps the oscillator and collects its output, leaving the phase where the last chunk put
 * it. Passing an increment fixes the cycle length in chunks, so that expected values can be
 * counted exactly; passing none lets the rate decide. Tests that need the wrap flag call process()
 * directly. The noise tests seed a generator that lives outside the oscillator, so seeding has to
 * come before rendering.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "support/alloc_counter.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"
#include "synth/kernels/dsp_lfo.h"
#include "synth/tables/dsp_lfo_tables.h"

namespace {

constexpr double kChunkRate = 1000.0; // one LFO value per 1 ms chunk

// `chunks` values of an LFO, optionally at a fixed increment.
std::vector<float> run(dsp_lfo& lfo, size_t chunks, const unsigned* increment = nullptr) {
    std::vector<float> out(chunks);
    // A null increment leaves the speed to lfo.rate. The phase carries on from earlier calls
    // because the oscillator is taken by reference.
    for (float& v : out) v = lfo.process(false, nullptr, increment);
    return out;
}

dsp_lfo make(int shape, float variation, float rate = 0.5f) {
    dsp_lfo lfo;
    lfo.shape = shape;
    lfo.variation = variation;
    lfo.rate = rate;
    return lfo;
}

// 2250^rate / 15 Hz.
double expected_hz(float rate) { return std::pow(2250.0, double(rate)) / 15.0; }

// The increment of a cycle of exactly `chunks` chunks (to within 2^-32).
unsigned cycle_of(unsigned chunks) { return unsigned(4294967296.0 / chunks); }

TEST(DspLfo, RateFollowsItsTableFromFifteenSecondsToOneHundredFiftyHertz) {
    const float rates[] = {0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f};
    for (float rate : rates) {
        dsp_lfo lfo = make(dsp_lfo_shape_sine, 0.5f, rate);
        // Rate 0 gives 1/15 Hz, so twenty cycles need about 300000 chunks; rate 1 gives 150 Hz,
        // where twenty cycles are only 133 chunks and the 4000 minimum takes over.
        const double hz = expected_hz(rate);
        // Enough chunks for at least twenty cycles, and never fewer than 4 s.
        const size_t chunks = std::max<size_t>(4000, size_t(20.0 / hz * kChunkRate) + 10);
        const std::vector<float> out = run(lfo, chunks);
        const double measured = signal_crossing_frequency(out.data(), out.size(), kChunkRate);
        // The 32-bit increment holds the rate to 0.2 cents.
        EXPECT_NEAR(signal_cents(measured, hz), 0.0, 0.3) << "rate " << rate << ": " << measured << " Hz";
    }
}

TEST(DspLfo, SlowestAndFastestCyclesLastFifteenSecondsAndSixPointSevenMilliseconds) {
    const struct {
        float rate;
        double chunks_per_cycle;
    } cases[] = {{0.0f, 15000.0}, {1.0f, 6.6667}};
    for (const auto& c : cases) {
        dsp_lfo lfo = make(dsp_lfo_shape_sine, 0.5f, c.rate);
        std::vector<unsigned> at;
        // At 15000 chunks per cycle the wraps fall near 15000, 30000, 45000 and 60000, so 61000
        // chunks are just enough for the four required below.
        for (unsigned i = 0; i < 61000; ++i) {
            bool wrapped = false;
            lfo.process(false, &wrapped, nullptr);
            if (wrapped) at.push_back(i);
        }
        ASSERT_GE(at.size(), 4u) << c.rate;
        // Wraps land on whole chunks, so a 6.6667-chunk cycle shows up as gaps of 6 or 7.
        // Averaging from the first wrap to the last recovers the fraction; the divisor is the
        // number of gaps, one less than the number of wraps.
        const double measured = double(at.back() - at.front()) / double(at.size() - 1);
        EXPECT_NEAR(measured, c.chunks_per_cycle, c.chunks_per_cycle * 0.001) << c.rate;
    }
}

TEST(DspLfo, GivenIncrementOverridesTheRate) {
    // Rate 0 alone would run at 1/15 Hz, far from the 20 Hz given, so a kernel that ignored the
    // increment could not pass.
    dsp_lfo lfo = make(dsp_lfo_shape_sine, 0.5f, 0.0f);
    const unsigned inc = cycle_of(50); // 20 Hz
    const std::vector<float> out = run(lfo, 2000, &inc);
    EXPECT_NEAR(signal_crossing_frequency(out.data(), out.size(), kChunkRate), 20.0, 0.01);
    EXPECT_EQ(lfo.increment, inc);
}

TEST(DspLfo, ResetPutsThePhaseAtTheResetPhaseAndReportsAWrap) {
    const struct {
        float reset_phase;
        float first; // the value one chunk of a 1000-chunk cycle past the reset
    } cases[] = {{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}, {0.75f, -1.0f}, {1.0f, 0.0f}};
    for (const auto& c : cases) {
        dsp_lfo lfo = make(dsp_lfo_shape_sine, 0.5f);
        lfo.reset_phase = c.reset_phase;
        const unsigned inc = cycle_of(1000);
        // Moves the phase to about a third of the cycle, so the reset has a position to discard.
        run(lfo, 333, &inc);
        bool wrapped = false;
        const float v = lfo.process(true, &wrapped, &inc);
        EXPECT_TRUE(wrapped);
        // One chunk is 1/1000 of a cycle, which moves a sine by at most about 0.0063; the 0.01
        // tolerance covers that step.
        EXPECT_NEAR(v, c.first, 0.01) << c.reset_phase;
        // Cleared by hand so the check holds whether process() writes the flag on each call or
        // only on a wrap.
        wrapped = false;
        lfo.process(false, &wrapped, &inc);
        EXPECT_FALSE(wrapped);
    }
}

TEST(DspLfo, WrapIsReportedOncePerCycle) {
    dsp_lfo lfo = make(dsp_lfo_shape_sine, 0.5f);
    // The increment is truncated to 107374182, so forty of them end 16 short of 2^32 and the wrap
    // comes on the 41st call. The indices are 40, 80, up to 360: nine wraps, with the tenth just
    // beyond the 400 calls.
    const unsigned inc = cycle_of(40);
    std::vector<unsigned> at;
    for (unsigned i = 0; i < 400; ++i) {
        bool wrapped = false;
        lfo.process(false, &wrapped, &inc);
        if (wrapped) at.push_back(i);
    }
    ASSERT_EQ(at.size(), 9u); // the phase starts at 0, so the first wrap is at the end of cycle 1
    for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 40u);
}

TEST(DspLfo, SineIsASineAtTheMiddleVariation) {
    dsp_lfo lfo = make(dsp_lfo_shape_sine, 0.5f);
    const unsigned inc = cycle_of(1000);
    // Each call advances the phase before producing its value, so out[0] already sits one chunk
    // into the cycle; hence the i + 1 below.
    const std::vector<float> out = run(lfo, 1000, &inc);
    const double pi = std::acos(-1.0);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], std::sin(2.0 * pi * double(i + 1) / 1000.0), 0.002) << i;
}

TEST(DspLfo, SineVariationMorphsTowardsASpikeAndAFold) {
    const unsigned inc = cycle_of(2000);
    // Two whole cycles and the first value of a third.
    auto cycle = [&](float variation) {
        dsp_lfo lfo = make(dsp_lfo_shape_sine, variation);
        // The first value is already above zero, so the start is no upward crossing. The extra
        // 4001st value lets the crossing that closes the second cycle be counted, giving 2 for the
        // plain sine.
        return run(lfo, 4001, &inc);
    };
    const std::vector<float> plain = cycle(0.5f), spike = cycle(0.0f), fold = cycle(1.0f);
    // A pure sine has an rms of 0.707; the power curve narrows the peaks.
    EXPECT_NEAR(signal_rms(plain.data(), plain.size()), std::sqrt(0.5), 0.005);
    EXPECT_LT(signal_rms(spike.data(), spike.size()), 0.45);
    // Together with the low rms, a full-height peak shows that the wave got narrower, not quieter.
    EXPECT_GT(signal_peak(spike.data(), spike.size()), 0.99);
    // The fold crosses zero several times per cycle where the sine crosses once.
    auto upward = [](const std::vector<float>& x) {
        int n = 0;
        for (size_t i = 1; i < x.size(); ++i) n += x[i - 1] < 0.0f && x[i] >= 0.0f;
        return n;
    };
    EXPECT_EQ(upward(plain), 2);
    EXPECT_GE(upward(fold), 6);
}

TEST(DspLfo, TriangleVariationMovesThePeakFromFallingToRisingSaw) {
    const struct {
        float variation;
        double peak_at; // fraction of the cycle where the triangle tops out
    } cases[] = {{0.0f, 0.0}, {0.25f, 0.25}, {0.5f, 0.5}, {0.75f, 0.75}, {1.0f, 1.0}};
    const unsigned inc = cycle_of(1000);
    for (const auto& c : cases) {
        dsp_lfo lfo = make(dsp_lfo_shape_triangle, c.variation);
        const std::vector<float> out = run(lfo, 1000, &inc);
        const size_t top = size_t(std::max_element(out.begin(), out.end()) - out.begin());
        const size_t bottom = size_t(std::min_element(out.begin(), out.end()) - out.begin());
        // Peak position, allowing the wrap of the cycle.
        const double at = double(top + 1) / 1000.0;
        // Positions 0 and 1 are the same point of the cycle. A top at the last chunk gives at =
        // 1.0, which for variation 0 is a distance of 1.0 directly but 0 around the wrap.
        const double d = std::fabs(at - c.peak_at);
        EXPECT_LT(std::min(d, 1.0 - d), 0.005) << c.variation;
        EXPECT_GT(out[top], 0.99f) << c.variation;
        EXPECT_LT(out[bottom], -0.99f) << c.variation;
        // Two straight lines: no step larger than a ramp's slope allows,
        // except the saws' single jump.
        int jumps = 0;
        // The symmetric triangle moves 2/500 = 0.004 per chunk, while a saw's jump is close to 2,
        // so 0.5 separates them clearly.
        for (size_t i = 1; i < out.size(); ++i) jumps += std::fabs(out[i] - out[i - 1]) > 0.5f;
        EXPECT_LE(jumps, 1) << c.variation;
    }
}

TEST(DspLfo, SquareDutyFollowsTheVariation) {
    const unsigned inc = cycle_of(1000);
    for (float variation : {0.1f, 0.25f, 0.5f, 0.9f}) {
        dsp_lfo lfo = make(dsp_lfo_shape_square, variation);
        const std::vector<float> out = run(lfo, 1000, &inc);
        int high = 0;
        for (float v : out) {
            ASSERT_TRUE(v == 1.0f || v == -1.0f) << v;
            high += v > 0.0f;
        }
        EXPECT_NEAR(high / 1000.0, variation, 0.003) << variation;
    }
}

TEST(DspLfo, SquareNeverHasAHalfShorterThanTwoChunks) {
    for (float rate : {0.5f, 0.9f, 1.0f})
        for (float variation : {0.0f, 0.0001f, 0.5f, 0.9999f, 1.0f}) {
            dsp_lfo lfo = make(dsp_lfo_shape_square, variation, rate);
            const std::vector<float> out = run(lfo, 3000);
            size_t run_start = 0;
            for (size_t i = 1; i < out.size(); ++i)
                if (out[i] != out[i - 1]) {
                    // The first stretch begins where the render does, not at a switch, so its
                    // length proves nothing; run_start stays 0 until a switch is seen. The last
                    // stretch goes unchecked too, since no switch ends it.
                    if (run_start > 0) {
                        ASSERT_GE(i - run_start, 2u) << "rate " << rate << " variation " << variation;
                    }
                    run_start = i;
                }
            // Without a switch the length check above would never run, and a constant output would
            // pass.
            EXPECT_GT(run_start, 0u) << "the square never switched";
        }
}

TEST(DspLfo, SteppedTriangleHasVariationControlledLevels) {
    const struct {
        float variation;
        // The three cases lie on 2 + 14 * variation.
        size_t levels;
    } cases[] = {{0.0f, 2}, {0.5f, 9}, {1.0f, 16}};
    const unsigned inc = cycle_of(4000);
    for (const auto& c : cases) {
        dsp_lfo lfo = make(dsp_lfo_shape_stepped_triangle, c.variation);
        const std::vector<float> out = run(lfo, 4000, &inc);
        // Counts exact float values, so a level must come out bit-identical on the way up and on
        // the way down, or it would count twice.
        const std::set<float> distinct(out.begin(), out.end());
        EXPECT_EQ(distinct.size(), c.levels) << c.variation;
        EXPECT_GE(*distinct.rbegin(), 0.99f);
        EXPECT_LE(*distinct.begin(), -1.0f);
    }
}

TEST(DspLfo, NoiseHoldsItsValuesAtTheMiddleAndGlidesAtTheTop) {
    const unsigned inc = cycle_of(100);
    auto render = [&](float variation) {
        // Both renders start from the same seed, so they differ by variation and not by luck of
        // the draw.
        dsp_random_seed(77);
        dsp_lfo lfo = make(dsp_lfo_shape_noise, variation);
        return run(lfo, 1000, &inc);
    };
    const std::vector<float> held = render(0.5f), glide = render(1.0f);
    // Two new values per cycle: twenty over ten cycles, each held flat.
    int changes = 0;
    for (size_t i = 1; i < held.size(); ++i) changes += std::fabs(held[i] - held[i - 1]) > 1e-3f;
    // The value already held at the start is no change, and two successive draws may nearly
    // coincide, so slightly fewer than twenty are accepted.
    EXPECT_GE(changes, 18);
    EXPECT_LE(changes, 20);
    // Gliding moves at almost every chunk.
    int moves = 0;
    for (size_t i = 1; i < glide.size(); ++i) moves += glide[i] != glide[i - 1];
    EXPECT_GT(moves, 900);
    for (float v : glide) ASSERT_LE(std::fabs(v), 1.0f);
    EXPECT_GT(signal_rms(held.data(), held.size()), 0.3);
}

TEST(DspLfo, NoiseIsReproducibleFromTheSeed) {
    auto render = [](uint64_t seed) {
        dsp_random_seed(seed);
        dsp_lfo lfo = make(dsp_lfo_shape_noise, 0.8f, 0.7f);
        return run(lfo, 3000);
    };
    const std::vector<float> a = render(5);
    EXPECT_EQ(render(5), a);
    // Guards the equality above: output that ignored the generator would match for any seed.
    EXPECT_NE(render(6), a);
}

TEST(DspLfo, EveryShapeStaysFiniteAndWithinUnitRange) {
    // Runs one past the known shapes 0 to 4 at each end; the variations and rates below also
    // include values outside 0 to 1, and NAN.
    for (int shape = -1; shape <= 5; ++shape)
        for (float variation : {0.0f, 0.01f, 0.25f, 0.5f, 0.75f, 0.99f, 1.0f, -3.0f, 7.0f, NAN})
            for (float rate : {0.0f, 0.5f, 1.0f, 2.0f, -1.0f}) {
                dsp_lfo lfo = make(shape, variation, rate);
                const std::vector<float> out = run(lfo, 500);
                ASSERT_FALSE(signal_has_bad_float(out.data(), out.size()))
                    << "shape " << shape << " variation " << variation;
                const double peak = signal_peak(out.data(), out.size());
                ASSERT_LE(peak, 1.0001) << "shape " << shape << " variation " << variation;
                if (shape < 0 || shape > 4) {
                    ASSERT_EQ(peak, 0.0) << "unknown shapes are silent";
                }
            }
}

TEST(DspLfo, SameSettingsGiveTheSameValues) {
    // No seed is set here, so two renders in a row can match only for shapes that take nothing
    // from the shared random generator; the loop stops at 3.
    for (int shape = 0; shape <= 3; ++shape) {
        dsp_lfo a = make(shape, 0.3f, 0.6f), b = make(shape, 0.3f, 0.6f);
        EXPECT_EQ(run(a, 2000), run(b, 2000)) << shape;
    }
}

TEST(DspLfo, ChunksAllocateNothing) {
    dsp_lfo lfos[5];
    for (int shape = 0; shape < 5; ++shape) lfos[shape].shape = shape;
    // Counting starts once the oscillators exist, and process() is called directly because the
    // vector in run() would itself allocate.
    alloc_counter_start();
    float sum = 0.0f;
    // Resets on chunks 0, 100, 200 and so on, so the reset path is covered by the allocation count
    // as well.
    for (int i = 0; i < 1000; ++i)
        for (dsp_lfo& lfo : lfos) sum += lfo.process(i % 100 == 0, nullptr, nullptr);
    EXPECT_EQ(alloc_counter_stop(), 0u);
    EXPECT_TRUE(std::isfinite(sum));
}

} // namespace
