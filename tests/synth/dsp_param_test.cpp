#include <gtest/gtest.h>

#include <limits>

#include "synth/dsp_param.h"
#include "synth/dsp_smooth.h"

namespace {

constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
constexpr float INF_F = std::numeric_limits<float>::infinity();

// 32 results followed by poison that no valid read can return.
struct results_fixture {
    float values[128];
    results_fixture() {
        for (float& v : values) v = 55.5f;
        for (unsigned k = 0; k < SYNTH_MAPPING_RESULTS; ++k) values[k] = float(k);
    }
};

} // namespace

TEST(DspParam, ReadsOwnAndMappedValues) {
    struct value_case {
        unsigned char byte;
        float result; // stored in result 9 first
        float value;
    };
    const value_case cases[] = {
        {0, 0.0f, 0.0f},        {64, 0.0f, 64.0f},         {127, 0.0f, 127.0f},      {0x89, 42.75f, 42.75f},
        {0x89, -0.5f, 0.0f},    {0x89, 127.5f, 127.0f},    {0x89, NAN_F, 0.0f},      {0x89, INF_F, 127.0f},
        {0x89, -INF_F, 0.0f},   {0x80, 0.0f, 0.0f},        {0x9F, 0.0f, 31.0f},      // results 0 and 31 as stored
    };
    for (const value_case& c : cases) {
        results_fixture r;
        r.values[9] = c.result;
        EXPECT_FLOAT_EQ(dsp_param_value(c.byte, r.values), c.value) << "byte " << int(c.byte) << " result "
                                                                    << c.result;
    }
}

// Bytes that name results 32..127 read 0 instead of the memory beside the
// 32 results; so does any mapped byte without results.
TEST(DspParam, MappedBytesPastTheResultsReadZero) {
    results_fixture r;
    for (unsigned b = 0x80 + SYNTH_MAPPING_RESULTS; b <= 0xFF; ++b) {
        EXPECT_EQ(dsp_param_value(static_cast<unsigned char>(b), r.values), 0.0f) << "byte " << b;
        EXPECT_EQ(dsp_param_unit(static_cast<unsigned char>(b), r.values), 0.0f) << "byte " << b;
    }
    EXPECT_EQ(dsp_param_value(0x85, nullptr), 0.0f);
    EXPECT_EQ(dsp_param_value(0x05, nullptr), 5.0f);
}

TEST(DspParam, UnitAndBipolarScales) {
    struct scale_case {
        float value, unit, bipolar;
    };
    const scale_case cases[] = {
        {0.0f, 0.0f, -1.0f}, {32.0f, 0.25f, -0.5f}, {64.0f, 0.5f, 0.0f}, {96.0f, 0.75f, 0.5f},
        {126.0f, 0.984375f, 0.96875f}, {127.0f, 1.0f, 1.0f}, {126.5f, 126.5f / 128.0f, 126.5f / 64.0f - 1.0f},
    };
    for (const scale_case& c : cases) {
        EXPECT_FLOAT_EQ(dsp_param_unit_of(c.value), c.unit) << c.value;
        EXPECT_FLOAT_EQ(dsp_param_bipolar_of(c.value), c.bipolar) << c.value;
    }
}

// Value sources, triggers and gates out of range read as nothing.
TEST(DspParam, SourceIndicesAreBounded) {
    float sources[SYNTH_VALUE_SOURCES + 1];
    for (unsigned k = 0; k <= SYNTH_VALUE_SOURCES; ++k) sources[k] = float(k) + 0.5f;
    EXPECT_EQ(dsp_param_value_source(46, sources), 46.5f);
    EXPECT_EQ(dsp_param_value_source(47, sources), 0.0f);
    EXPECT_EQ(dsp_param_value_source(255, sources), 0.0f);

    unsigned char flags[SYNTH_TRIGGER_SOURCES + 1];
    for (unsigned char& f : flags) f = 1;
    EXPECT_TRUE(dsp_param_trigger(25, flags));
    EXPECT_FALSE(dsp_param_trigger(26, flags));
    EXPECT_TRUE(dsp_param_gate(10, flags));
    EXPECT_FALSE(dsp_param_gate(11, flags));
}

// One smoothing step moves the given share of the way; the per-chunk
// coefficient covers 63% of a step in about 7.2 chunks.
TEST(DspSmooth, StepsTowardsTheTarget) {
    EXPECT_FLOAT_EQ(dsp_smooth_step(0.0f, 1.0f, DSP_SMOOTH_CHUNK), 1.0f - DSP_SMOOTH_CHUNK);
    EXPECT_FLOAT_EQ(dsp_smooth_step(0.5f, 0.5f, DSP_SMOOTH_SAMPLE), 0.5f);
    float y = 0.0f;
    int chunks = 0;
    while (y < 1.0f - 0.36787944f) {
        y = dsp_smooth_step(y, 1.0f, DSP_SMOOTH_CHUNK);
        ++chunks;
    }
    EXPECT_EQ(chunks, 8);
}
