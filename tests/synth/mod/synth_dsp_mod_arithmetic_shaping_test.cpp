// The arithmetic and shaping modulators: value scripts against outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mod_script.h"
#include "synth/tables/dsp_smoother_tables.h"

namespace {

using K = mod_event_kind;
// Each number both selects the module's defaults in the catalogue and goes into byte 0 for the
// factory, so it has to match the catalogue's order.
constexpr unsigned XFORM = 14, CURVE = 15, QUANTIZE = 16, POLARIZE = 17, SMOOTH = 18, ACCUMULATE = 19, LUT16 = 20,
                   MIN = 39, MAX = 40, CLAMP = 42, WRAP = 43, FOLD = 44, LERP = 45, MORPH = 46, CALCULATE = 47;
// Four neighbouring value sources, 3 to 6. The same numbers serve as parameter bytes that select
// an input and as indexes into value_sources.
constexpr unsigned IN = MOD_VS_CTRL1, IN2 = MOD_VS_CTRL1 + 1, IN3 = MOD_VS_CTRL1 + 2, IN4 = MOD_VS_CTRL1 + 3;
constexpr unsigned MONO = 1;
constexpr int TRIG1 = MOD_TRIG_TRIG1;

// The value is written before the chunk runs and stays until another event replaces it, because
// only trigger flags are cleared between chunks.
mod_event_t set_in(unsigned chunk, float v, unsigned source = IN) { return {chunk, K::value, source, v}; }

// One chunk of a stateless modulator for an input value.
float once(unsigned type, std::vector<std::pair<unsigned, unsigned char>> params, float in) {
    mod_script_rig rig(type);
    // Set before the case's own parameters, so a case can override it: the morph cases put a stop
    // in byte 1 and the input in byte 3. The rig is new for each call, so nothing carries over
    // from an earlier case.
    rig.bytes[1] = IN;
    for (const auto& [k, v] : params) rig.bytes[k] = v;
    rig.value_sources[IN] = in;
    return rig.run();
}

TEST(SynthDspModShaping, OneChunkTable) {
    // Bound bytes 32 and 96 read as about 0.252 and 0.756, an interval 0.504 wide. An input of 0.9
    // wraps to 0.9 - 0.504 = 0.396, and folds to 0.612, as far below the upper bound as it was
    // above. Swapped bounds mirror around the middle: 0.3 becomes 1.008 - 0.3 = 0.708.
    const float lo = 32.0f / 127.0f, hi = 96.0f / 127.0f;
    const struct {
        const char* name;
        unsigned type;
        std::vector<std::pair<unsigned, unsigned char>> params;
        // A tolerance of 0 asks for the exact float. It is used where the result needs no
        // rounding, such as 0.3 snapping to 0.25, or where the input passes through unchanged.
        float in, out, tolerance;
    } cases[] = {
        {"xform defaults pass the input", XFORM, {}, 0.3f, 0.3f, 1e-6f},
        {"xform limits to its bounds", XFORM, {{2, 32}, {3, 96}}, 0.9f, hi, 1e-6f},
        {"xform mirrors with the bounds swapped", XFORM, {{2, 96}, {3, 32}}, 0.3f, lo + hi - 0.3f, 1e-6f},
        {"xform logarithmic curve", XFORM, {{4, 0}}, 0.5f, 0.9901f, 3e-3f},
        {"xform exponential curve", XFORM, {{4, 127}}, 0.5f, 0.0100f, 1e-3f},
        {"xform halfway to the exponential curve", XFORM, {{4, 96}}, 0.5f, 0.255f, 1e-3f},
        {"xform S-curve", XFORM, {{4, 127}, {5, 1}}, 0.25f, 0.0149f, 1.5e-3f},
        {"xform S-curve through the middle", XFORM, {{4, 127}, {5, 1}}, 0.5f, 0.5f, 1e-6f},
        {"xform plateau curve", XFORM, {{4, 0}, {5, 1}}, 0.4f, 0.5f - 0.5f * std::pow(0.2f, 3.12082f), 2e-3f},
        {"curve keeps the sign", CURVE, {{3, 127}}, -0.5f, -0.0100f, 1e-3f},
        {"curve limits the magnitude to 1", CURVE, {{3, 64}}, -3.0f, -1.0f, 1e-6f},
        {"quantize 5 steps: 0.3 to 0.25", QUANTIZE, {{2, 5}}, 0.3f, 0.25f, 0.0f},
        {"quantize 5 steps: 0.375 to 0.5", QUANTIZE, {{2, 5}}, 0.375f, 0.5f, 0.0f},
        {"quantize halves away from zero", QUANTIZE, {{2, 5}}, -0.375f, -0.5f, 0.0f},
        {"quantize 0 steps gives 0 or 1", QUANTIZE, {{2, 0}}, 0.4f, 0.0f, 0.0f},
        {"quantize 2 steps gives 0 or 1", QUANTIZE, {{2, 2}}, 0.6f, 1.0f, 0.0f},
        {"polarize to bipolar", POLARIZE, {{2, 0}}, 0.25f, -0.5f, 0.0f},
        {"polarize to unipolar", POLARIZE, {{2, 1}}, -0.5f, 0.25f, 0.0f},
        {"polarize a bipolar input stays bipolar", POLARIZE, {{2, 0}}, -0.5f, -1.0f, 0.0f},
        {"polarize a unipolar input past 1 stays unipolar", POLARIZE, {{2, 1}}, 1.5f, 1.0f, 0.0f},
        {"clamp with default bounds gives 0", CLAMP, {}, 0.7f, 0.0f, 0.0f},
        {"clamp into the interval", CLAMP, {{2, 32}, {3, 96}}, 0.1f, lo, 1e-6f},
        {"clamp mirrors with the bounds swapped", CLAMP, {{2, 96}, {3, 32}}, 0.9f, lo, 1e-6f},
        {"wrap with default bounds passes", WRAP, {}, 0.7f, 0.7f, 0.0f},
        {"wrap into the interval", WRAP, {{2, 32}, {3, 96}}, 0.9f, 0.9f - (hi - lo), 1e-6f},
        {"wrap from below", WRAP, {{2, 32}, {3, 96}}, -0.1f, -0.1f + (hi - lo), 1e-6f},
        {"fold with default bounds passes", FOLD, {}, -0.7f, -0.7f, 0.0f},
        {"fold back from above", FOLD, {{2, 32}, {3, 96}}, 0.9f, lo + hi - (0.9f - (hi - lo)), 1e-6f},
        {"fold twice passes through", FOLD, {{2, 32}, {3, 96}}, 0.9f + (hi - lo), 0.9f - (hi - lo), 1e-5f},
        {"fold mirrors with the bounds swapped", FOLD, {{2, 96}, {3, 32}}, 0.5f, lo + hi - 0.5f, 1e-6f},
    };
    for (const auto& c : cases) EXPECT_NEAR(once(c.type, c.params, c.in), c.out, c.tolerance) << c.name;
}

// Linear glides take whole equal steps and land on the target with the last.
TEST(SynthDspModShaping, LinearGlidesLandOnTheirTargetOnTheLastStep) {
    const struct {
        const char* name;
        unsigned type;
        std::vector<std::pair<unsigned, unsigned char>> params;
        // The two classes read the table differently: a byte of 64 is position 64 for xform but
        // 63.5 for smooth, while 127 stays 127 for smooth.
        float position; // where the step-count table is read
    } cases[] = {
        {"xform rise 64", XFORM, {{6, 64}}, 64.0f},
        {"xform rise 1", XFORM, {{6, 1}}, 1.0f},
        {"smooth rise 64", SMOOTH, {{2, 64}}, 64.0f * 127.0f / 128.0f},
        {"smooth rise 127", SMOOTH, {{2, 127}}, 127.0f},
    };
    for (const auto& c : cases) {
        mod_script_rig rig(c.type);
        rig.bytes[1] = IN;
        for (const auto& [k, v] : c.params) rig.bytes[k] = v;
        rig.value_sources[IN] = 1.0f;
        // The cast drops the fraction of the table value, since a glide takes a whole number of
        // chunks.
        const unsigned n = unsigned(dsp_table_read(dsp_smoother_table_linear_step_count, c.position));
        std::vector<float> out;
        // Three chunks past the last step show that the output stays on the target and does not
        // overshoot.
        for (unsigned k = 0; k < n + 3; ++k) out.push_back(rig.run());
        // The chunk in which the input jumps already takes the first step, hence k + 1: with n = 3
        // the outputs are 1/3, 2/3 and 1.
        for (unsigned k = 0; k < n; ++k) EXPECT_NEAR(out[k], float(k + 1) / float(n), 1e-4f) << c.name << " " << k;
        // Compared exactly, because a sum of rounded steps could end a little beside 1; the last
        // step has to land on the target itself.
        EXPECT_EQ(out[n - 1], 1.0f) << c.name;
        EXPECT_EQ(out[n + 2], 1.0f) << c.name;
    }
}

TEST(SynthDspModShaping, SlewAndSmoothScripts) {
    // The exponential smoother keeps this share of the remaining distance in each chunk. Going
    // from 0 to 1 it gives 1 - c, then 1 - c * c. If the input drops to 0 after one chunk and the
    // fall is linked to the rise, the output is (1 - c) * c; unlinked, with a fall byte of 0, it
    // is 0 at once.
    const float c127 = dsp_smoother_table_exponential_time_constant[127];
    // An xform time byte of 1 means three steps here: from 0.9 to 0 it passes 0.6 and 0.3. In the
    // replan script the first step of the rise to 0.9 reaches 0.3; the input then becomes 0.3, so
    // the new glide has no distance left and the output stays put.
    const mod_script_t scripts[] = {
        {"xform with times 0 follows at once", XFORM, {{1, IN}}, {set_in(0, 0.2f), set_in(3, 0.9f)},
         {{0, 0.2f}, {3, 0.9f}}},
        {"xform falls with the fall time", XFORM, {{1, IN}, {7, 1}}, {set_in(0, 0.9f), set_in(3, 0.0f)},
         {{2, 0.9f}, {3, 0.6f, 1e-6f}, {4, 0.3f, 1e-6f}, {5, 0.0f}}},
        {"xform replans from where it stands", XFORM, {{1, IN}, {6, 1}},
         {set_in(0, 0.9f), set_in(1, 0.3f)},
         {{0, 0.3f, 1e-6f}, {1, 0.3f, 1e-6f}, {2, 0.3f}}},
        {"smooth exponential", SMOOTH, {{1, IN}, {2, 127}, {4, 0}}, {set_in(0, 1.0f)},
         {{0, 1.0f - c127, 1e-6f}, {1, 1.0f - c127 * c127, 1e-6f}}},
        {"smooth links the fall to the rise", SMOOTH, {{1, IN}, {2, 127}, {3, 0}, {4, 0}, {5, 1}},
         {set_in(0, 1.0f), set_in(1, 0.0f)},
         {{1, (1.0f - c127) * c127, 1e-6f}}},
        {"smooth unlinked falls with its own time", SMOOTH, {{1, IN}, {2, 127}, {3, 0}, {4, 0}},
         {set_in(0, 1.0f), set_in(1, 0.0f)},
         {{1, 0.0f}}},
        {"smooth reset jumps to the input", SMOOTH, {{1, IN}, {2, 127}, {6, MONO}},
         {set_in(0, 1.0f), {5, K::trigger, MONO}},
         {{4, 5.0f / 5000.0f, 1e-5f}, {5, 1.0f}, {6, 1.0f}}},
    };
    // A script gets a fresh rig and stops after the highest chunk among its expectations, so an
    // event placed later than that would never be applied.
    for (const auto& s : scripts) mod_run_script(s);
}

TEST(SynthDspModArithmetic, OneChunkTable) {
    // Table steps start at byte 4 and read as byte / 128, except that 127 reads as a full 1. With
    // four steps the input 0.5 falls at position 1.5, halfway between 0.25 and 0.5, which gives
    // 0.375 interpolated and 0.25 when held.
    const struct {
        const char* name;
        unsigned type;
        // For morph, bytes 1 and 2 are stops read as byte / 128 and the values from byte 4 on are
        // bipolar: 0 is -1, 64 is 0, 96 is 0.5. Stop 42 lies at 0.328125, so a line from 0 to 0.5
        // over that width continues to -0.5 at -0.328125. Two stops at 64 would coincide at 0.5;
        // the first moves down to 0.49, which is the divisor in that case.
        std::vector<std::pair<unsigned, unsigned char>> params;
        // Calculate takes inputs in bytes 1, 3, 5 and 7 with operations between them: 0 adds, 1
        // subtracts, 2 multiplies. An unknown operation keeps the left side. Four times 0.3 makes
        // 1.2, limited to 1. An input byte of 0 contributes 0 in these cases, so it ends a chain
        // without changing the sum.
        float in, out, tolerance;
    } cases[] = {
        {"lut16 interpolates", LUT16, {{4, 0}, {5, 32}, {6, 64}, {7, 127}}, 0.5f, 0.375f, 1e-6f},
        {"lut16 holds without interpolation", LUT16, {{3, 0}, {4, 0}, {5, 32}, {6, 64}, {7, 127}}, 0.5f, 0.25f, 0.0f},
        {"lut16 input 1.0 reads the last entry", LUT16, {{4, 0}, {5, 32}, {6, 64}, {7, 127}}, 1.0f, 1.0f, 0.0f},
        {"lut16 inputs above 1 read the last entry", LUT16, {{4, 0}, {5, 32}, {6, 64}, {7, 127}}, 1.7f, 1.0f, 0.0f},
        {"lut16 inputs below 0 read the first", LUT16, {{4, 16}, {5, 32}}, -0.7f, 0.125f, 0.0f},
        {"lut16 of size 1 reads step 1", LUT16, {{2, 1}, {4, 96}, {5, 0}}, 0.9f, 0.75f, 0.0f},
        {"morph defaults are close to linear", MORPH, {{1, 42}, {3, IN}}, 0.5f, 0.5f, 1e-5f},
        {"morph below the first stop", MORPH, {{1, 42}, {3, IN}}, 0.0f, 0.0f, 1e-6f},
        {"morph above the last stop", MORPH, {{1, 42}, {3, IN}}, 1.0f, 1.0f, 1e-6f},
        {"morph extrapolates", MORPH, {{1, 42}, {3, IN}, {4, 64}, {5, 96}}, -0.328125f, -0.5f, 1e-5f},
        {"morph extrapolates as far as the value range", MORPH, {{1, 42}, {3, IN}, {4, 0}, {5, 64}}, -0.328125f,
         -1.0f, 0.0f},
        {"morph near a stop at 0 stays in range", MORPH, {{1, 0}, {3, IN}}, -0.5f, -1.0f, 0.0f},
        {"lerp extrapolates as far as the value range", LERP, {{2, IN2}, {3, IN}}, -0.9f, -1.0f, 0.0f},
        {"morph with equal stops moves the first below", MORPH, {{1, 64}, {2, 64}, {3, IN}, {4, 0}, {5, 127}},
         0.2f, -1.0f + 2.0f * 0.2f / 0.49f, 1e-5f},
        {"calculate adds and limits", CALCULATE, {{1, IN}, {3, IN}, {5, IN}, {7, IN}}, 0.3f, 1.0f, 0.0f},
        {"calculate subtracts", CALCULATE, {{1, IN}, {2, 1}, {3, IN}, {5, 0}, {7, 0}}, 0.3f, 0.0f, 0.0f},
        {"calculate multiplies", CALCULATE, {{1, IN}, {2, 2}, {3, IN}, {4, 2}, {5, IN}, {7, 0}}, 0.5f, 0.125f, 0.0f},
        {"calculate ignores unknown operations", CALCULATE, {{1, IN}, {2, 9}, {3, IN}, {4, 9}, {5, IN}, {6, 9}},
         0.4f, 0.4f, 0.0f},
        {"calculate limits below", CALCULATE, {{1, IN}, {3, IN}, {5, IN}, {7, IN}}, -0.6f, -1.0f, 0.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(once(c.type, c.params, c.in), c.out, c.tolerance) << c.name;
}

TEST(SynthDspModArithmetic, CalculateMinAndMaxAcrossInputs) {
    mod_script_rig rig(CALCULATE);
    // Inputs and operations alternate after the type byte, with 3 taking the smaller and 4 the
    // larger value. The chain runs strictly from left to right, each result being the left side of
    // the next operation.
    const unsigned char bytes[] = {CALCULATE, IN, 3, IN2, 4, IN3, 3, IN4};
    for (unsigned k = 0; k < sizeof bytes; ++k) rig.bytes[k] = bytes[k];
    rig.value_sources[IN] = 0.6f;  // min(0.6, -0.2) = -0.2
    rig.value_sources[IN2] = -0.2f;
    rig.value_sources[IN3] = 0.5f; // max(-0.2, 0.5) = 0.5
    rig.value_sources[IN4] = 0.1f; // min(0.5, 0.1) = 0.1
    EXPECT_FLOAT_EQ(rig.run(), 0.1f);
    mod_script_rig lerp(LERP);
    lerp.bytes[1] = IN;
    lerp.bytes[2] = IN2;
    lerp.bytes[3] = IN3;
    // Lerp gets the same sources: bytes 1 and 2 select the two ends and byte 3 the weight, so 0.5
    // lands halfway between 0.6 and -0.2, at 0.2.
    for (unsigned k = 0; k < SYNTH_VALUE_SOURCES; ++k) lerp.value_sources[k] = rig.value_sources[k];
    EXPECT_FLOAT_EQ(lerp.run(), 0.6f + (-0.2f - 0.6f) * 0.5f);
}

// Stops that coincide near 0 would give the first segment no width.
TEST(SynthDspModArithmetic, MorphStopsNearZeroNeverDivideByZero) {
    // A mapped 1.28 puts both stops at 0.01, exactly the distance by which the first is moved
    // down, so it would land on 0. The smaller values would push it below 0, and 1.3 leaves it
    // only just above.
    for (float mapped : {0.0f, 0.128f, 1.28f, 1.3f}) {
        mod_script_rig rig(MORPH);
        // Both stop bytes refer to mapping result 0, so the two stops coincide for every mapped
        // value.
        rig.bytes[1] = 0x80;
        rig.bytes[2] = 0x80;
        rig.results[0] = mapped;
        rig.bytes[3] = IN;
        for (float x : {0.0f, 0.0005f, 0.5f, 1.0f}) {
            rig.value_sources[IN] = x;
            const float out = rig.run();
            EXPECT_TRUE(std::isfinite(out)) << mapped << " " << x;
        }
        rig.value_sources[IN] = 0.0f;
        EXPECT_FLOAT_EQ(rig.run(), 0.0f) << mapped; // value1 (64) reads 0
    }
}

// Mapped table sizes past 16 or below 1 read within the sixteen steps.
TEST(SynthDspModArithmetic, LookupTableSizeIsKeptWithinTheSlot) {
    const struct {
        float mapped;
        // Step k holds the byte k + 1, so the output tells which step was read. An input of 1
        // reads the last step in use: a mapped 127 is kept to 16 steps and gives 16/128, a mapped
        // 0 is raised to one step and gives 1/128.
        float out_at_one;
    } cases[] = {{127.0f, 16.0f / 128.0f}, {0.0f, 1.0f / 128.0f}, {16.0f, 16.0f / 128.0f}, {2.0f, 2.0f / 128.0f}};
    for (const auto& c : cases) {
        mod_script_rig rig(LUT16);
        rig.bytes[1] = IN;
        rig.bytes[2] = 0x80;
        rig.results[0] = c.mapped;
        for (unsigned k = 0; k < 16; ++k) rig.bytes[4 + k] = static_cast<unsigned char>(k + 1);
        rig.value_sources[IN] = 1.0f;
        EXPECT_FLOAT_EQ(rig.run(), c.out_at_one) << c.mapped;
    }
}

TEST(SynthDspModArithmetic, Scripts) {
    // The minimum stands at 0 from the start, so positive inputs cannot lower it until a trigger
    // restarts it from the current input, 0.4; the later 0.6 leaves it there. The maximum restarts
    // from 0.2 in the same way, follows the input up to 0.3 and keeps that when the input drops to
    // 0.1.
    const mod_script_t scripts[] = {
        {"minimum runs down and restarts on its trigger", MIN, {{1, IN}},
         {set_in(0, 0.5f), set_in(1, 0.2f), set_in(2, 0.4f), {3, K::trigger, MONO}, set_in(4, 0.6f)},
         {{0, 0.0f}, {1, 0.0f}, {3, 0.4f}, {4, 0.4f}}},
        {"maximum runs up and restarts on its trigger", MAX, {{1, IN}},
         {set_in(0, 0.5f), set_in(1, 0.2f), {3, K::trigger, MONO}, set_in(4, 0.3f), set_in(5, 0.1f)},
         {{0, 0.5f}, {1, 0.5f}, {3, 0.2f}, {4, 0.3f}, {5, 0.3f}}},
    };
    for (const auto& s : scripts) mod_run_script(s);
}

// An input that alternates between 0 and 1 adds about the gain each chunk.
std::vector<float> accumulate(unsigned char overflow, unsigned chunks, std::vector<unsigned>* fired,
                              bool constant = false) {
    mod_script_rig rig(ACCUMULATE);
    rig.bytes[1] = IN;
    rig.bytes[2] = 127; // 0.25 of the input
    rig.bytes[3] = 0;   // the whole change passes
    rig.bytes[4] = overflow;
    // Chooses the trigger output, so that an overflow raises the TRIG1 flag collected below.
    rig.bytes[6] = 1;
    std::vector<float> out;
    *fired = mod_fired_chunks(rig, chunks, TRIG1, [&](unsigned c) {
        rig.value_sources[IN] = constant ? 1.0f : float(c & 1);
        // This runs ahead of the chunk, so rig.output still holds the result of the chunk before,
        // and 0 the first time.
        out.push_back(rig.output);
    });
    // Adds the last chunk's output; dropping the leading 0 then lines the list up, so that out[c]
    // belongs to chunk c and can be indexed with the fired chunks.
    out.push_back(rig.output);
    out.erase(out.begin());
    return out;
}

TEST(SynthDspModArithmetic, AccumulateOverflowBehaviours) {
    std::vector<unsigned> fired;
    const std::vector<float> saturate = accumulate(0, 40, &fired);
    // Saturation fires once, on reaching 1, and not again while the output is held there.
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(saturate.back(), 1.0f);
    EXPECT_EQ(saturate[fired[0]], 1.0f);

    const std::vector<float> reset = accumulate(1, 40, &fired);
    // At about 0.25 a chunk the range fills every few chunks, so 40 chunks overflow well over
    // three times. The exact count is left open because it depends on the gain.
    EXPECT_GE(fired.size(), 3u);
    for (unsigned c : fired) EXPECT_EQ(reset[c], 0.0f);

    const std::vector<float> wrap = accumulate(2, 40, &fired);
    EXPECT_GE(fired.size(), 3u);
    // Wrapping keeps the excess instead of going to 0. One chunk adds about 0.25 at most, so the
    // output after a wrap lies below 0.3.
    for (unsigned c : fired) EXPECT_LT(wrap[c], 0.3f);

    // Fold turns down from 1 and up again at 0.
    const std::vector<float> fold = accumulate(3, 60, &fired);
    // An assertion that stops the test, since fired[0] is read next. The index after it also has
    // to exist, which holds because the first overflow comes within a few of the 60 chunks.
    ASSERT_GE(fired.size(), 1u);
    EXPECT_LT(fold[fired[0] + 1], fold[fired[0]]);
    for (float v : fold) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    // A constant input stops adding once the high-pass has settled.
    const std::vector<float> constant = accumulate(0, 3000, &fired, true);
    EXPECT_NEAR(constant[2999], constant[1500], 1e-6f);
    // Rules out that the two outputs agree merely because the accumulator never moved.
    EXPECT_GT(constant[2999], 0.0f);
}

} // namespace
