#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "support/alloc_counter.h"
#include "support/signal_analysis.h"
#include "synth/dsp_param.h"
#include "synth/dsp_random.h"
#include "synth/dsp_smooth.h"
#include "synth/fx/kernels/dsp_reverb_kernel.h"

namespace {

struct reverb_rig {
    alignas(16) unsigned char buffer[DSP_REVERB_BUFFER_BYTES];
    dsp_reverb_kernel kernel{};
    float time, diffusion, damping;

    reverb_rig(float t, float diff, float damp) : time(t), diffusion(diff), damping(damp) { kernel.reset(buffer); }

    std::vector<float> run(const std::vector<float>& in) {
        std::vector<float> out(in.size());
        for (size_t at = 0; at + SYNTH_CHUNK <= in.size(); at += SYNTH_CHUNK)
            kernel.process(in.data() + at, out.data() + at, SYNTH_CHUNK, time, diffusion, damping);
        return out;
    }
    // Lets the controls ramp from 0 to their targets with no input.
    void settle() { run(std::vector<float>(SYNTH_CHUNK * 600, 0.0f)); }
};

std::unique_ptr<reverb_rig> make_reverb(float time, float diffusion, float damping) {
    auto rig = std::make_unique<reverb_rig>(time, diffusion, damping);
    rig->settle();
    return rig;
}

std::vector<float> impulse(size_t n) {
    std::vector<float> x(n, 0.0f);
    x[0] = 1.0f;
    return x;
}

std::vector<float> noise(size_t n, uint64_t seed) {
    dsp_random_seed(seed);
    std::vector<float> x(n);
    for (float& v : x) v = float(dsp_random()) * 0x1p-31f - 1.0f;
    return x;
}

// Samples until the level over 4,800-sample windows falls `db` below that
// of the first window, or 0 when it never does within the signal.
size_t decay_samples(const std::vector<float>& x, double db) {
    constexpr size_t WINDOW = 4800;
    const double start = signal_rms(x.data(), WINDOW);
    for (size_t at = WINDOW; at + WINDOW <= x.size(); at += WINDOW)
        if (20.0 * std::log10(signal_rms(x.data() + at, WINDOW) / start) < -db) return at;
    return 0;
}

double mean(const float* x, size_t n) {
    double s = 0.0;
    for (size_t i = 0; i < n; ++i) s += x[i];
    return s / double(n);
}

TEST(DspReverbKernel, TailLengthFollowsTheTimeParameter) {
    size_t previous = 0;
    for (float time : {0.25f, 0.5f, 0.75f, 0.9f}) {
        auto rig = make_reverb(time, 0.5f, 0.25f);
        const std::vector<float> out = rig->run(impulse(48000 * 20));
        const size_t t40 = decay_samples(out, 40.0);
        ASSERT_GT(t40, 0u) << time;
        EXPECT_GT(t40, previous + previous / 4) << time;
        previous = t40;
        EXPECT_FALSE(signal_has_bad_float(out.data(), out.size())) << time;
    }
}

// The loop filter must keep following its input at every damping, or a held
// value circulates as DC forever and the voice never falls silent. The
// damping is turned while the reverb is already running, as a player would.
TEST(DspReverbKernel, TailDecaysToSilenceWithoutDcAtEveryDamping) {
    for (float damping : {0.0f, 0.5f, 1.0f}) {
        auto rig = make_reverb(0.5f, 0.7f, 0.5f);
        rig->damping = damping;
        std::vector<float> in = noise(48000, 3);
        for (float& v : in) v += 0.5f; // a DC offset in the input is the worst case
        in.resize(48000 * 9, 0.0f);
        const std::vector<float> out = rig->run(in);
        EXPECT_GT(signal_rms(out.data(), 48000), 0.1) << damping;
        // Time 0.5 loses about 22 dB per second once the input stops.
        const float* tail = out.data() + 48000 * 7;
        const size_t n = 48000 * 2;
        EXPECT_LT(signal_peak(tail, n), 1e-5) << damping;
        EXPECT_LT(std::fabs(mean(tail, n)), 1e-6) << damping;
        EXPECT_FALSE(signal_has_bad_float(out.data(), out.size())) << damping;
    }
}

// Longest time and most diffusion, with the loop filter wide open and with
// it at its strongest damping.
TEST(DspReverbKernel, StableAtTheMaximumSettingsForAMinuteOfInput) {
    for (float damping : {0.0f, 1.0f}) {
        auto rig = make_reverb(1.0f, 1.0f, damping);
        const std::vector<float> out = rig->run(noise(48000 * 60, 11));
        EXPECT_FALSE(signal_has_bad_float(out.data(), out.size())) << damping;
        const double early = signal_rms(out.data() + 48000 * 10, 48000 * 10);
        const double late = signal_rms(out.data() + 48000 * 50, 48000 * 10);
        EXPECT_GT(early, 0.1) << damping;
        EXPECT_LT(late, early * 1.5) << damping;
        EXPECT_LT(signal_peak(out.data(), out.size()), 40.0) << damping;
    }
}

// Time 0 and diffusion 0 leave a chain of plain delays: the impulse comes
// out once, about 6,100 samples later, and nothing follows.
TEST(DspReverbKernel, TimeZeroDoesNotRecirculate) {
    auto rig = make_reverb(0.0f, 0.0f, 0.0f);
    const std::vector<float> out = rig->run(impulse(48000));
    size_t first = 0;
    while (first < out.size() && std::fabs(out[first]) < 1e-6f) ++first;
    EXPECT_GT(first, 5900u);
    EXPECT_LT(first, 6300u);
    EXPECT_LT(signal_peak(out.data() + first + 200, out.size() - first - 200), 1e-6);
}

TEST(DspReverbKernel, WritePositionAndOscillatorsAfterAReset) {
    reverb_rig rig(0.5f, 0.5f, 0.5f);
    const dsp_reverb_oscillator_t start1 = rig.kernel.oscillator1;
    const dsp_reverb_oscillator_t start2 = rig.kernel.oscillator2;
    std::vector<float> in(32, 0.0f);
    std::vector<float> out(32);
    rig.kernel.process(in.data(), out.data(), 1, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(rig.kernel.write, 16383);
    rig.kernel.process(in.data(), out.data(), 30, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(rig.kernel.oscillator1.previous, start1.previous);
    EXPECT_EQ(rig.kernel.oscillator2.previous, start2.previous);
    rig.kernel.process(in.data(), out.data(), 1, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(rig.kernel.write, 16352);
    EXPECT_EQ(rig.kernel.oscillator1.previous, start1.current);
    EXPECT_EQ(rig.kernel.oscillator2.previous, start2.current);
    EXPECT_FLOAT_EQ(rig.kernel.oscillator1.current, start1.coefficient * start1.current - start1.previous);
}

TEST(DspReverbKernel, ResetClearsTheTailAndTheRamp) {
    auto rig = make_reverb(0.9f, 0.6f, 0.3f);
    rig->run(noise(48000, 5));
    rig->kernel.reset();
    EXPECT_EQ(rig->kernel.feedback, 0.0f);
    EXPECT_EQ(rig->kernel.filter, 0.0f);
    const std::vector<float> out = rig->run(std::vector<float>(48000, 0.0f));
    EXPECT_EQ(signal_peak(out.data(), out.size()), 0.0);
}

TEST(DspReverbKernel, IdenticalInputGivesIdenticalOutputWithoutAllocating) {
    auto a = make_reverb(0.8f, 0.6f, 0.4f);
    auto b = make_reverb(0.8f, 0.6f, 0.4f);
    const std::vector<float> in = noise(48000, 9);
    std::vector<float> out(in.size());
    alloc_counter_start();
    for (size_t at = 0; at < in.size(); at += SYNTH_CHUNK)
        a->kernel.process(in.data() + at, out.data() + at, SYNTH_CHUNK, 0.8f, 0.6f, 0.4f);
    EXPECT_EQ(alloc_counter_stop(), 0u);
    EXPECT_EQ(out, b->run(in));
}

TEST(DspReverbKernel, ProcessesInPlace) {
    auto a = make_reverb(0.7f, 0.5f, 0.5f);
    auto b = make_reverb(0.7f, 0.5f, 0.5f);
    std::vector<float> block = noise(48 * 100, 13);
    const std::vector<float> separate = b->run(block);
    for (size_t at = 0; at < block.size(); at += SYNTH_CHUNK)
        a->kernel.process(block.data() + at, block.data() + at, SYNTH_CHUNK, 0.7f, 0.5f, 0.5f);
    EXPECT_EQ(block, separate);
}

// The kernel renders in blocks whose length depends on where a call starts
// and ends; one sample per call renders strictly sample by sample. Any call
// size must give the same samples, through oscillator steps and past the
// buffer's end, with the controls held at their targets so that the
// per-call smoothing plays no part.
TEST(DspReverbKernel, OutputDoesNotDependOnTheCallSize) {
    constexpr float TIME = 0.9f, DIFFUSION = 0.7f, DAMPING = 0.3f;
    const std::vector<float> in = noise(3 * DSP_REVERB_BUFFER_FLOATS, 21);
    const auto render = [&](size_t call) {
        auto rig = std::make_unique<reverb_rig>(TIME, DIFFUSION, DAMPING);
        rig->kernel.diffusion = 0.625f * DIFFUSION;
        rig->kernel.damping = 1.0f - DAMPING;
        rig->kernel.feedback = 0.95f * TIME;
        std::vector<float> out(in.size());
        for (size_t at = 0; at < in.size(); at += call) {
            const size_t n = std::min(call, in.size() - at);
            rig->kernel.process(in.data() + at, out.data() + at, n, TIME, DIFFUSION, DAMPING);
        }
        return out;
    };
    const std::vector<float> reference = render(1);
    ASSERT_GT(signal_peak(reference.data(), reference.size()), 0.1);
    for (const size_t call : {2u, 7u, 31u, 33u, 48u, 100u, 1000u}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(render(call), reference);
    }
}


// The kernel as first written: sample by sample, and its loop filter as the
// plain one-pole y = flush(y + (x - y) d), one dependent step per sample. The
// kernel runs the filter in closed form over steps of four samples, which
// rounds differently; the reverb must not sound different for it.
struct reference_reverb {
    static constexpr uint32_t MASK = DSP_REVERB_BUFFER_FLOATS - 1;
    std::vector<float> b = std::vector<float>(DSP_REVERB_BUFFER_FLOATS, 0.0f);
    uint32_t w = 0;
    dsp_reverb_oscillator_t o1{0.4999991f, 0.5f, 1.9999964f, 0.4999991f};
    dsp_reverb_oscillator_t o2{0.49999967f, 0.5f, 1.9999987f, 0.49999967f};
    float g = 0.0f, d = 0.0f, k = 0.0f, f = 0.0f;

    static float flush(float x) { return std::fabs(x) < 1e-20f ? 0.0f : x; }
    static void step(dsp_reverb_oscillator_t& o) {
        const float next = o.coefficient * o.current - o.previous;
        o.previous = o.current;
        o.current = next;
    }
    float tap(uint32_t base, float t) const {
        const int32_t whole = static_cast<int32_t>(t);
        const float fraction = t - float(whole);
        const float a = b[(base + uint32_t(whole)) & MASK];
        const float c = b[(base + uint32_t(whole) + 1) & MASK];
        return a + (c - a) * fraction;
    }
    float allpass(float x, uint32_t start, uint32_t length, float gain) {
        const float delayed = b[(w + start + length - 1) & MASK];
        const float v = flush(x + gain * delayed);
        b[(w + start) & MASK] = v;
        return delayed - gain * v;
    }
    void process(const float* in, float* out, size_t n, float time, float diffusion, float damping) {
        float damping_target = 1.0f - damping;
        if (!(damping_target >= 1.0f / 64.0f)) damping_target = 1.0f / 64.0f;
        if (damping_target > 1.0f) damping_target = 1.0f;
        g = dsp_smooth_step(g, 0.625f * diffusion, DSP_SMOOTH_CHUNK_SLOWER);
        d = dsp_smooth_step(d, damping_target, DSP_SMOOTH_CHUNK_SLOWER);
        k = dsp_smooth_step(k, 0.95f * time, DSP_SMOOTH_CHUNK_SLOWER);
        for (size_t i = 0; i < n; ++i) {
            w = (w - 1) & MASK;
            if ((w & 31) == 0) {
                step(o1);
                step(o2);
            }
            b[(w + 100) & MASK] = 1.0f * tap(w, 50.0f + 80.0f * o1.previous);
            float x = in[i];
            x = allpass(x, 0, 150, g);
            x = allpass(x, 151, 214, g);
            x = allpass(x, 366, 319, g);
            x = allpass(x, 686, 527, g);
            x += k * tap(w + 6088, 6261.0f + 100.0f * o2.previous);
            x = f = flush(f + (x - f) * d);
            x = allpass(x, 1214, 2182, -g);
            x = allpass(x, 3397, 2690, g);
            b[(w + 6088) & MASK] = x;
            out[i] = 2.0f * x;
        }
    }
};

// Loud noise, then its tail, at the corners and the middle of the controls,
// with the controls moved halfway through: the kernel stays within -100 dB
// of the louder of full scale and the signal's own peak, and its tail still
// dies away to +0.
TEST(DspReverbKernel, ClosedFormLoopFilterMatchesThePlainOnePole) {
    struct setting_t {
        float time, diffusion, damping;
    };
    const setting_t settings[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f},
                                  {0.9f, 0.7f, 0.3f}, {1.0f, 0.0f, 0.99f}, {0.2f, 1.0f, 0.1f}};
    const std::vector<float> sound = noise(48000 * 2, 31);
    double worst = 0.0;
    for (const setting_t& s : settings) {
        SCOPED_TRACE(s.time);
        SCOPED_TRACE(s.diffusion);
        SCOPED_TRACE(s.damping);
        reverb_rig rig(s.time, s.diffusion, s.damping);
        reference_reverb ref;
        std::vector<float> in(48000 * 6, 0.0f);
        std::copy(sound.begin(), sound.end(), in.begin());
        std::vector<float> a(in.size()), b(in.size());
        for (size_t at = 0; at < in.size(); at += SYNTH_CHUNK) {
            // The controls jump to the far side halfway through the sound.
            const bool moved = at >= 48000;
            const float time = moved ? 1.0f - s.time : s.time;
            const float damping = moved ? 1.0f - s.damping : s.damping;
            rig.kernel.process(in.data() + at, a.data() + at, SYNTH_CHUNK, time, s.diffusion, damping);
            ref.process(in.data() + at, b.data() + at, SYNTH_CHUNK, time, s.diffusion, damping);
        }
        double difference = 0.0;
        for (size_t i = 0; i < a.size(); ++i) difference = std::max(difference, double(std::fabs(a[i] - b[i])));
        const double scale = std::max(1.0, signal_peak(b.data(), b.size()));
        EXPECT_LT(difference, 1e-5 * scale);
        worst = std::max(worst, difference / scale);
        EXPECT_FALSE(signal_has_bad_float(a.data(), a.size()));
    }
    RecordProperty("worst_difference_db", std::to_string(20.0 * std::log10(std::max(worst, 1e-30))));
}
} // namespace

// A tail that has died away to +0 is at rest; moving it on through silence
// without rendering leaves it where rendering would have, so the next sound
// rings the same, sample for sample, whatever the chunk lengths.
TEST(DspReverbKernel, AtRestItMovesOnThroughSilenceAsIfRendered) {
    auto rendered = make_reverb(0.5f, 0.6f, 0.5f);
    rendered->run(noise(SYNTH_CHUNK * 20, 7));
    EXPECT_FALSE(rendered->kernel.at_rest());
    const std::vector<float> silence(SYNTH_CHUNK, 0.0f);
    unsigned chunks = 0;
    for (; chunks < 60000 && !rendered->kernel.at_rest(); ++chunks) rendered->run(silence);
    ASSERT_TRUE(rendered->kernel.at_rest()) << "the tail never died away to +0";

    auto skipped = std::make_unique<reverb_rig>(*rendered);
    skipped->kernel.buffer = reinterpret_cast<float*>(skipped->buffer);
    // Uneven lengths, so that oscillator steps fall inside and between calls.
    const unsigned long lengths[] = {48, 17, 31, 48, 1, 64, 5, 48};
    float out[64];
    for (unsigned round = 0; round < 200; ++round) {
        for (const unsigned long n : lengths) {
            const std::vector<float> zeros(n, 0.0f);
            std::vector<float> a(n, 7.0f);
            rendered->kernel.process(zeros.data(), a.data(), n, rendered->time, rendered->diffusion, rendered->damping);
            skipped->kernel.process_at_rest(out, n, skipped->time, skipped->diffusion, skipped->damping);
            for (unsigned long i = 0; i < n; ++i) ASSERT_EQ(a[i], 0.0f);
            for (unsigned long i = 0; i < n; ++i) ASSERT_EQ(out[i], 0.0f);
        }
    }
    const std::vector<float> sound = noise(SYNTH_CHUNK * 200, 11);
    const std::vector<float> a = rendered->run(sound);
    const std::vector<float> b = skipped->run(sound);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}
