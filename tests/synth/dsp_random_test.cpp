#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

#include "support/alloc_counter.h"
#include "synth/dsp_random.h"

namespace {

std::vector<uint32_t> draws(size_t n) {
    std::vector<uint32_t> v(n);
    for (auto& x : v) x = dsp_random();
    return v;
}

TEST(DspRandom, SameSeedSameValues) {
    dsp_random_seed(42);
    const auto a = draws(3 * DSP_RANDOM_POOL_SIZE);
    dsp_random_seed(42);
    const auto b = draws(3 * DSP_RANDOM_POOL_SIZE);
    EXPECT_EQ(a, b);
    dsp_random_seed(43);
    const auto c = draws(3 * DSP_RANDOM_POOL_SIZE);
    size_t equal = 0;
    for (size_t i = 0; i < a.size(); ++i) equal += a[i] == c[i];
    EXPECT_LT(equal, 3u);
}

// Once the pool's 768 values are used up the next ones are fresh, not the pool
// over again.
TEST(DspRandom, EveryRoundOfThePoolIsNew) {
    dsp_random_seed(7);
    const auto v = draws(4 * DSP_RANDOM_POOL_SIZE);
    size_t repeats = 0;
    for (size_t i = DSP_RANDOM_POOL_SIZE; i < v.size(); ++i) repeats += v[i] == v[i - DSP_RANDOM_POOL_SIZE];
    EXPECT_LT(repeats, 2u);
    auto sorted = v;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_GT(size_t(std::unique(sorted.begin(), sorted.end()) - sorted.begin()), v.size() - 3);
}

// Both the high and the low bits cover their range evenly: the LFO noise uses
// the whole word, the arpeggiator the top half, the noise oscillator the top 24 bits.
TEST(DspRandom, ValuesSpreadOverTheWholeRange) {
    dsp_random_seed(1234);
    constexpr size_t n = 64 * 1024;
    constexpr unsigned buckets = 16;
    std::array<unsigned, buckets> high{}, low{};
    uint32_t lo = UINT32_MAX, hi = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t x = dsp_random();
        ++high[x >> 28];
        ++low[x & (buckets - 1)];
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    const double expected = double(n) / buckets;
    for (unsigned k = 0; k < buckets; ++k) {
        EXPECT_NEAR(high[k], expected, expected * 0.06) << k;
        EXPECT_NEAR(low[k], expected, expected * 0.06) << k;
    }
    EXPECT_LT(lo, 1u << 20);
    EXPECT_GT(hi, UINT32_MAX - (1u << 20));
}

TEST(DspRandom, DrawsAllocateNothing) {
    alloc_counter_start();
    uint32_t sink = 0;
    for (size_t i = 0; i < 4 * DSP_RANDOM_POOL_SIZE; ++i) sink ^= dsp_random();
    EXPECT_EQ(alloc_counter_stop(), 0u);
    (void)sink;
}

// The audio thread and the message thread draw at once: between them they get
// exactly the values one thread would have drawn, each once.
TEST(DspRandom, ConcurrentDrawsShareOutOneSequence) {
    constexpr size_t per_thread = 200000;
    dsp_random_seed(99);
    auto expected = draws(2 * per_thread);
    dsp_random_seed(99);
    std::vector<uint32_t> a(per_thread), b(per_thread);
    std::thread audio([&] {
        for (auto& x : a) x = dsp_random();
    });
    std::thread message([&] {
        for (auto& x : b) x = dsp_random();
    });
    audio.join();
    message.join();
    std::vector<uint32_t> all(a);
    all.insert(all.end(), b.begin(), b.end());
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

// Reseeding while another thread draws is not meant for use, but it must not
// crash or read outside the pool.
TEST(DspRandom, ReseedingWhileDrawingIsSafe) {
    std::thread drawer([] {
        uint32_t sink = 0;
        for (size_t i = 0; i < 300000; ++i) sink ^= dsp_random();
        (void)sink;
    });
    for (uint64_t s = 0; s < 200; ++s) dsp_random_seed(s);
    drawer.join();
    dsp_random_seed(5);
    const uint32_t first = dsp_random();
    dsp_random_seed(5);
    EXPECT_EQ(dsp_random(), first);
}

} // namespace
