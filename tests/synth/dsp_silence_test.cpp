// The silence tests the skipping rests on: which blocks count as zero, as
// +0 bit for bit, and as finite, one odd sample in an otherwise plain block.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "synth/dsp_silence.h"

namespace {

struct sample_case_t {
    const char* name;
    float sample;
    bool zero, clear, finite;
};

TEST(DspSilence, OneOddSampleDecidesEachTest) {
    const float inf = std::numeric_limits<float>::infinity();
    const sample_case_t cases[] = {
        {"+0", 0.0f, true, true, true},
        {"-0", -0.0f, true, false, true},
        {"smallest subnormal", std::numeric_limits<float>::denorm_min(), false, false, true},
        {"largest float", FLT_MAX, false, false, true},
        {"-1", -1.0f, false, false, true},
        {"+inf", inf, false, false, false},
        {"-inf", -inf, false, false, false},
        {"NaN", std::nanf(""), false, false, false},
        {"negative NaN", -std::nanf(""), false, false, false},
    };
    for (const sample_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        for (const size_t at : {size_t{0}, size_t{17}, size_t{47}}) {
            std::vector<float> block(48, 0.0f);
            block[at] = c.sample;
            EXPECT_EQ(dsp_block_is_zero(block.data(), block.size()), c.zero);
            EXPECT_EQ(dsp_block_is_clear(block.data(), block.size()), c.clear);
            EXPECT_EQ(dsp_block_is_finite(block.data(), block.size()), c.finite);
        }
    }
}

} // namespace
