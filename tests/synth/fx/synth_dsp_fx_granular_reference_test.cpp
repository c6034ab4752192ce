// The granular processor steps four grains at a time and sums them in a fixed
// order; here it is held to the processor as first written (one grain at a
// time, summed in an order that changes as grains end), kept as the
// reference, on both buses and at the settings that stress it most.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "fx_rig.h"
#include "support/model_slots.h"
#include "synth/dsp_random.h"
#include "synth/dsp_smooth.h"
#include "synth/fx/kernels/dsp_fx_flush.h"
#include "synth/fx/time/synth_dsp_fx_granular.h"
#include "synth/tables/dsp_engine_rate.h"
#include "synth/tables/dsp_param_scales.h"

namespace {

constexpr unsigned BYTE_SEND = 2, BYTE_DRY_WET = 3, BYTE_POSITION = 4, BYTE_SIZE = 5, BYTE_DENSITY = 6,
                   BYTE_RANDOM = 7, BYTE_SHAPE = 8, BYTE_DIFFUSION = 9, BYTE_REVERSE = 10, BYTE_PITCH = 11,
                   BYTE_FEEDBACK = 12;
constexpr float SHORTEST_S = 0.01f, LONGEST_S = 1.0f;
constexpr float SPARSEST = 1.0f, DENSEST = 200.0f;
constexpr float FEEDBACK_MAX = 0.9f;
constexpr float MARGIN = 64.0f; // samples a grain stays behind the recording head
constexpr float LATEST = float(DSP_GRANULAR_RECORDING) - 2.0f * MARGIN;
constexpr float EDGE_MIN = 0.02f, EDGE_RANGE = 0.48f;
constexpr float DIFFUSER_GAIN = 0.7f;
// All-pass lengths, mutually prime, within the diffuser's 2,048 floats.
constexpr uint32_t DIFFUSER_LENGTHS[DSP_GRANULAR_DIFFUSER_STAGES] = {142, 379, 607, 887};
constexpr uint32_t diffuser_total() {
    uint32_t t = 0;
    for (uint32_t l : DIFFUSER_LENGTHS) t += l;
    return t;
}
static_assert(diffuser_total() * sizeof(float) <= DSP_GRANULAR_DIFFUSER_BYTES);

float uniform() { return float(dsp_random() >> 8) * 0x1p-24f; }


// The processor as first written: grains kept packed, the last taking the
// place of one that ends, summed one by one in slot order.
struct reference_grain {
    float position, increment, phase, step;
};
class reference_granular : public synth_dsp_fx {
public:
    void setup(unsigned char* buf) override;
    void process(synth_dsp_fx_process_param_t& p) override;

private:
    void start_grain(float delay, float length, float ratio, bool reverse);

    dsp_fx_slot slot{};
    float* diffuser{};
    float* recording{};
    uint32_t write{};
    uint32_t diffuser_write[DSP_GRANULAR_DIFFUSER_STAGES]{};
    reference_grain grains[DSP_GRANULAR_GRAINS]{};
    unsigned playing{};
    float countdown{};
    float diffusion{};
    float feedback{};
    float last{};
};

void reference_granular::setup(unsigned char* buf) {
    std::memset(buf, 0, DSP_GRANULAR_ARENA_BYTES);
    diffuser = reinterpret_cast<float*>(buf);
    recording = reinterpret_cast<float*>(buf + DSP_GRANULAR_DIFFUSER_BYTES);
    write = 0;
}

void reference_granular::start_grain(float delay, float length, float ratio, bool reverse) {
    if (playing == DSP_GRANULAR_GRAINS) return; // the densest textures drop grains
    reference_grain& g = grains[playing++];
    const float span = length * ratio;
    // A reversed grain reads the same stretch from its end.
    float from = float(write) - delay + (reverse ? span : 0.0f);
    while (from < 0.0f) from += float(DSP_GRANULAR_RECORDING);
    while (from >= float(DSP_GRANULAR_RECORDING)) from -= float(DSP_GRANULAR_RECORDING);
    g.position = from;
    g.increment = reverse ? -ratio : ratio;
    g.phase = 0.0f;
    g.step = 1.0f / length;
}

void reference_granular::process(synth_dsp_fx_process_param_t& p) {
    float* const bus = synth_dsp_fx_bus(p, SYNTH_DSP_FX_BYTE_BUS);
    float* const work = p.scratch[0];
    const float fs = float(DSP_ENGINE_RATE);
    const float ratio = std::exp2(dsp_pitch_octave_semitones(synth_dsp_fx_value(p, BYTE_PITCH)) * (1.0f / 12.0f));
    const float length = dsp_granular_grain_seconds(synth_dsp_fx_unit(p, BYTE_SIZE)) * fs;
    const float interval = fs / dsp_granular_grains_per_second(synth_dsp_fx_unit(p, BYTE_DENSITY));
    const bool random = synth_dsp_fx_value(p, BYTE_RANDOM) != 0.0f;
    const bool reverse = synth_dsp_fx_value(p, BYTE_REVERSE) != 0.0f;
    const float edge = EDGE_MIN + EDGE_RANGE * synth_dsp_fx_unit(p, BYTE_SHAPE);
    const float inverse_edge = 1.0f / edge;
    // The grain must not catch up with the recording head while it plays.
    const float shortest = length * (ratio > 1.0f ? ratio : 1.0f) + MARGIN;
    float delay = synth_dsp_fx_unit(p, BYTE_POSITION) * LATEST;
    delay = delay < shortest ? shortest : delay;
    delay = delay > LATEST ? LATEST : delay;
    diffusion = dsp_smooth_step(diffusion, synth_dsp_fx_unit(p, BYTE_DIFFUSION), DSP_SMOOTH_CHUNK);
    feedback = dsp_smooth_step(feedback, FEEDBACK_MAX * synth_dsp_fx_unit(p, BYTE_FEEDBACK), DSP_SMOOTH_CHUNK);

    slot.send_stage(bus, work, SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_SEND));
    float y = last;
    for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
        countdown -= 1.0f;
        if (countdown <= 0.0f) {
            const float jitter = random ? uniform() * length : 0.0f;
            float d = delay + jitter;
            d = d > LATEST ? LATEST : d;
            start_grain(d, length, ratio, reverse);
            countdown += random ? 2.0f * uniform() * interval : interval;
            if (countdown < 1.0f) countdown = 1.0f;
        }
        // Record the input with the last output fed back.
        const float x = work[i] + feedback * y;
        recording[write] = x;
        if (write < DSP_GRANULAR_GUARD) recording[DSP_GRANULAR_RECORDING + write] = x;
        if (++write == DSP_GRANULAR_RECORDING) write = 0;

        float sum = 0.0f, weight = 0.0f;
        for (unsigned k = 0; k < playing;) {
            reference_grain& g = grains[k];
            const uint32_t a = static_cast<uint32_t>(g.position);
            const float f = g.position - float(a);
            const float s = recording[a] + (recording[a + 1] - recording[a]) * f;
            // Smooth edges of the chosen width, flat between.
            float e = (g.phase < 0.5f ? g.phase : 1.0f - g.phase) * inverse_edge;
            e = e > 1.0f ? 1.0f : e;
            e = e * e * (3.0f - 2.0f * e);
            sum += e * s;
            weight += e;
            g.position += g.increment;
            if (g.position < 0.0f) g.position += float(DSP_GRANULAR_RECORDING);
            if (g.position >= float(DSP_GRANULAR_RECORDING)) g.position -= float(DSP_GRANULAR_RECORDING);
            g.phase += g.step;
            if (g.phase >= 1.0f) {
                grains[k] = grains[--playing]; // done: the last grain takes its place
            } else {
                ++k;
            }
        }
        // Overlapping grains are scaled to the level of one.
        y = dsp_fx_flush(weight > 1.0f ? sum / weight : sum);
        work[i] = y;
    }
    last = y;

    if (diffusion > 1e-4f) {
        float* line = diffuser;
        for (unsigned st = 0; st < DSP_GRANULAR_DIFFUSER_STAGES; ++st) {
            const uint32_t n = DIFFUSER_LENGTHS[st];
            uint32_t w = diffuser_write[st];
            for (size_t i = 0; i < SYNTH_CHUNK; ++i) {
                const float delayed = line[w];
                const float v = dsp_fx_flush(work[i] + DIFFUSER_GAIN * delayed);
                line[w] = v;
                const float out = delayed - DIFFUSER_GAIN * v;
                work[i] += (out - work[i]) * diffusion;
                if (++w == n) w = 0;
            }
            diffuser_write[st] = w;
            line += n;
        }
    }
    slot.wet_stage(bus, work, bus, SYNTH_CHUNK, synth_dsp_fx_unit(p, BYTE_DRY_WET));
    dsp_fx_flush_block(bus, SYNTH_CHUNK);
}

// Both buses of `chunks` chunks of noise (with stretches of silence, where
// grains replay what is left) through the effect `rig` holds.
std::vector<float> render(fx_rig& rig, unsigned chunks) {
    dsp_random_seed(11);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> out;
    for (unsigned c = 0; c < chunks; ++c) {
        const float level = (c / 300) % 3 == 2 ? 0.0f : 1.0f;
        for (float& v : rig.main) v = level * d(rng);
        for (float& v : rig.aux) v = level * d(rng);
        rig.fx->process(rig.record);
        out.insert(out.end(), rig.main, rig.main + SYNTH_CHUNK);
        out.insert(out.end(), rig.aux, rig.aux + SYNTH_CHUNK);
    }
    return out;
}

struct granular_case {
    const char* name;
    model_setting base;
    // Bytes set over the base: index, value.
    std::vector<std::pair<unsigned, unsigned char>> bytes;
};

// -100 dB of full scale on every sample of both buses.
TEST(SynthDspFxGranularReference, FixedOrderSumMatchesTheFirstFormWithinMinus100dB) {
    constexpr float TOLERANCE = 1e-5f;
    constexpr unsigned CHUNKS = 2000; // 2 s
    const granular_case cases[] = {
        {"defaults", model_setting::defaults, {}},
        {"lowest", model_setting::lowest, {}},
        // Every grain slot in use, most new grains dropped.
        {"highest", model_setting::highest, {}},
        // Long grains, densely, fed back at the most.
        {"dense, long, fed back", model_setting::defaults, {{5, 127}, {6, 127}, {12, 127}, {2, 127}, {3, 127}}},
        {"random, reversed, octave up", model_setting::defaults,
         {{6, 110}, {7, 1}, {10, 1}, {11, 127}, {12, 100}, {2, 127}, {3, 127}}},
        {"short grains, octave down, diffused", model_setting::defaults,
         {{5, 0}, {6, 127}, {11, 0}, {9, 127}, {8, 127}, {2, 127}, {3, 127}}},
    };
    for (const granular_case& c : cases) {
        auto real = make_fx_rig(metapatch_type_fx_type_granular_processor);
        model_fill_slot(METAPATCH_SECTION_FX, metapatch_type_fx_type_granular_processor, c.base, real->bytes);
        for (const auto& [k, v] : c.bytes) real->bytes[k] = v;
        ASSERT_TRUE(real->build());
        auto reference = make_fx_rig(metapatch_type_fx_type_granular_processor);
        std::memcpy(reference->bytes, real->bytes, sizeof real->bytes);
        reference->fx = new (reference->block.bytes) reference_granular;
        reference->fx->setup(reference->arena.bytes);

        const std::vector<float> a = render(*real, CHUNKS);
        const std::vector<float> b = render(*reference, CHUNKS);
        float peak = 0.0f, level = 0.0f;
        bool finite = true;
        for (size_t i = 0; i < a.size(); ++i) {
            peak = std::fmax(peak, std::fabs(a[i] - b[i]));
            finite &= std::isfinite(a[i]);
            // The effect's own bus (main): the first half of each chunk's pair.
            if (i % (2 * SYNTH_CHUNK) < SYNTH_CHUNK) level = std::fmax(level, std::fabs(b[i]));
        }
        EXPECT_LT(peak, TOLERANCE) << c.name;
        EXPECT_GT(level, 0.1f) << c.name << ": the case should sound";
        EXPECT_TRUE(finite) << c.name;
    }
}

} // namespace
