// The block paths of the fixed-point kernels against the sample steps they
// stand for: every sample and the state left behind must be the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "synth/dsp_param.h"
#include "synth/osc/kernels/dsp_artin_kernels.h"

namespace {

// What an oscillator carries from one sample to the next. The saw kernels use only the phase and
// the next value, so the level stays as seeded for that shape.
struct edge_state {
    uint32_t phase;
    int32_t next;
    bool high;
};

enum class shape { square, variable_saw, saw };

// Increments from below the audible floor to a few samples per cycle, on
// both sides of the point where the runs give way to stepping.
const uint32_t INCREMENTS[] = {30000u,      65536u,      900000u,    23'400'000u, 100'000'000u,
                               134'217'727u, 134'217'729u, 400'000'000u, 943'000'000u, 0xFFFFFF00u};
// As parts of a 32-bit cycle these are 3/256, 1/4, 1/2 and 15/16. The larger increments exceed the
// first one, so a single sample can pass both the wrap and the threshold.
const uint32_t THRESHOLDS[] = {0x03000000u, 0x40000000u, 0x80000000u, 0xF0000000u};

int32_t step(shape s, edge_state& e, uint32_t increment, uint32_t threshold, unsigned char sync_in,
             unsigned char& sync_out) {
    // The saw step takes no sync arguments, so this is what gives its flag a defined value.
    sync_out = 0;
    switch (s) {
    case shape::square:
        return dsp_artin_square_process(e.phase, e.next, e.high, sync_in, sync_out, increment, threshold);
    case shape::variable_saw:
        return dsp_artin_variable_saw_process(e.phase, e.next, e.high, sync_in, sync_out, increment, threshold);
    case shape::saw: return dsp_artin_saw_process(e.phase, e.next, increment);
    }
    return 0;
}

// Either sync pointer may be null here and is handed on as it is, which lets the test drive the
// block paths with and without sync.
void run(shape s, int32_t* out, edge_state& e, uint32_t increment, uint32_t threshold, const unsigned char* sync_in,
         unsigned char* sync_out) {
    switch (s) {
    case shape::square:
        dsp_artin_square_run(out, SYNTH_CHUNK, increment, threshold, e.phase, e.next, e.high, sync_in, sync_out);
        break;
    case shape::variable_saw:
        dsp_artin_variable_saw_run(out, SYNTH_CHUNK, increment, threshold, e.phase, e.next, e.high, sync_in,
                                   sync_out);
        break;
    case shape::saw: dsp_artin_saw_run(out, SYNTH_CHUNK, increment, e.phase, e.next); break;
    }
}

} // namespace

TEST(ArtinKernels, HeldPitchRunsMatchTheSampleSteps) {
    // A fixed seed repeats the same cases on each run. Adding or reordering draws changes all the
    // cases after them.
    std::mt19937 rng(5);
    for (const shape s : {shape::square, shape::variable_saw, shape::saw}) {
        for (const uint32_t increment : INCREMENTS) {
            for (const uint32_t threshold : THRESHOLDS) {
                // With and without restarts from outside, and with the wraps
                // reported, as the sync pair uses them; from a random phase
                // and from phases that land exactly on the threshold and on
                // the wrap.
                for (const int case_index : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
                    // The quotient picks the sync mode (0 none, 1 restarts, 2 wraps reported) and
                    // the remainder picks the starting phase. Case 5 is restarts, starting five
                    // steps before the wrap.
                    const int mode = case_index / 3, start = case_index % 3;
                    if (s == shape::saw && mode != 0) continue;
                    // Unsigned arithmetic wraps at a full cycle just as the phase does, so the
                    // seventh step lands exactly on the threshold, or the fifth exactly on 0, even
                    // when the product overflows.
                    const uint32_t phase = start == 0 ? uint32_t(rng())
                                           : start == 1 ? threshold - 7u * increment
                                                        : 0u - 5u * increment;
                    edge_state stepped{phase, int32_t(rng() % 32768u), start == 1 ? false : (rng() & 1u) != 0};
                    // Both paths start from one state and then advance their own copy through all
                    // twelve chunks, so an error in the state left by one chunk also reaches the
                    // next.
                    edge_state block = stepped;
                    for (unsigned chunk = 0; chunk < 12; ++chunk) {
                        unsigned char restarts[SYNTH_CHUNK] = {};
                        // About one sample in nine gets a restart with a position from 1 to 128; 0
                        // means no restart.
                        if (mode == 1)
                            for (unsigned char& r : restarts) r = rng() % 9u == 0 ? (unsigned char)(1u + rng() % 128u) : 0;
                        int32_t expected[SYNTH_CHUNK], got[SYNTH_CHUNK];
                        unsigned char wraps_expected[SYNTH_CHUNK], wraps_got[SYNTH_CHUNK];
                        for (size_t i = 0; i < SYNTH_CHUNK; ++i)
                            expected[i] = step(s, stepped, increment, threshold, restarts[i], wraps_expected[i]);
                        run(s, got, block, increment, threshold, mode == 1 ? restarts : nullptr,
                            mode == 2 ? wraps_got : nullptr);
                        for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                            ASSERT_EQ(got[i], expected[i]) << "shape " << int(s) << " increment " << increment
                                                           << " threshold " << threshold << " chunk " << chunk
                                                           << " sample " << i;
                            // In the other modes the run gets a null pointer and never fills
                            // wraps_got, so comparing it would read uninitialised bytes.
                            if (mode == 2) {
                                ASSERT_EQ(wraps_got[i], wraps_expected[i]) << "sample " << i;
                            }
                        }
                        ASSERT_EQ(block.phase, stepped.phase);
                        ASSERT_EQ(block.next, stepped.next);
                        if (s != shape::saw) {
                            ASSERT_EQ(block.high, stepped.high);
                        }
                    }
                }
            }
        }
    }
}

TEST(ArtinKernels, PairReadsMatchTheTableReads) {
    const int16_t* sine = dsp_artin_sine_table.data();
    const int16_t* shaper = dsp_artin_waveshape_violent_overdrive.data();
    // These loops cover all 65,536 pairs of index and fraction, so the shaper check leaves no gap.
    for (uint32_t k = 0; k < 256; ++k)
        for (int32_t f = 0; f < 256; ++f)
            ASSERT_EQ(dsp_artin_shaper_at_pair(shaper, k, f), dsp_artin_shaper_at(shaper, k, f)) << k << " " << f;
    std::mt19937 rng(9);
    for (int n = 0; n < 200000; ++n) {
        // The first 256 phases visit each top byte with the bits below it nearly full, such as
        // 0x01FFFF00, close to the step into the next entry. Random phases follow.
        const uint32_t phase = n < 256 ? uint32_t(n) << 24 | 0xFFFF00u : uint32_t(rng());
        ASSERT_EQ(dsp_artin_table_read_pair(sine, phase), dsp_artin_table_read(sine, phase)) << phase;
    }
}

TEST(ArtinKernels, SumShiftMatchesTheWideSum) {
    // The outer values are 65535 times -32768, -32767's positive counterpart and 32768. Twice the
    // largest is 4294901760, too big for 32 bits, yet shifted it gives 65535. The middle values
    // test the carry: 65535 + 1 gives 1, though each shifted alone gives 0.
    const int32_t ends[] = {-2147450880, -2147385345, -65537, -65536, -1, 0, 1, 65535, 65536, 2147385345, 2147450880};
    for (const int32_t a : ends)
        for (const int32_t b : ends) EXPECT_EQ(dsp_artin_sum_shift16(a, b), int32_t((int64_t(a) + b) >> 16));
    std::mt19937 rng(3);
    for (int n = 0; n < 100000; ++n) {
        // The casts spread the draws over the whole signed range, so many of the sums overflow 32
        // bits.
        const int32_t a = int32_t(rng()), b = int32_t(rng());
        ASSERT_EQ(dsp_artin_sum_shift16(a, b), int32_t((int64_t(a) + b) >> 16));
    }
}
