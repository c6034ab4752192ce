#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include <sys/resource.h>

#include "poly_fixture.h"
#include "patch/types/metapatch_types.h"
#include "support/alloc_counter.h"
#include "support/patch_bytes.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"
#include "synth/fx/synth_dsp_fx.h"
#include "synth/synth_dsp_patch.h"

namespace {

using patch_bytes::MIX_MAIN_OSC1;
using patch_bytes::MIX_MAIN_NOISE;
using patch_bytes::MIX_MAIN_NOISE_SOURCE;
using patch_bytes::REVERB_BYPASS;

constexpr double RATE = 48000.0;
constexpr size_t MS = SYNTH_CHUNK; // samples per millisecond

// Bytes of the general section that these tests set.
constexpr unsigned GLIDE_TIME = 4;

double note_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// `ms` milliseconds of `x` from `from_ms` on.
const float* at(const std::vector<float>& x, size_t from_ms) { return x.data() + from_ms * MS; }

struct PolyRender : PolyFixture {
    void SetUp() override {
        // The reverb's modulated delays move the pitch of its wet sound.
        patch.param[REVERB_BYPASS] = 1;
        render(40); // past the start-up reset and fade-in
    }
    unsigned used_voices() const {
        unsigned n = 0;
        for (unsigned v = 0; v < SYNTH_VOICES; ++v) n += poly->voice_renderer().is_voice_used(v);
        return n;
    }
    double frequency(const std::vector<float>& x, size_t from_ms, size_t ms) const {
        return signal_crossing_frequency(at(x, from_ms), ms * MS, RATE);
    }
    // Magnitude of the spectrum of 8192 samples at `hz`, relative to its peak.
    static double relative_magnitude(const std::vector<float>& x, size_t from_ms, double hz) {
        constexpr size_t N = 8192;
        const auto s = signal_spectrum(at(x, from_ms), N);
        const double peak = *std::max_element(s.begin() + 1, s.end());
        const size_t bin = static_cast<size_t>(std::lround(hz * N / RATE));
        double m = 0.0;
        for (size_t b = bin - 2; b <= bin + 2; ++b) m = std::max(m, s[b]);
        return m / peak;
    }
};

} // namespace

TEST_F(PolyRender, NoteSoundsAtItsPitchAndStops) {
    std::vector<float> l, r;
    midi({0x90, 69, 100});
    const unsigned v = voice_with_note(69);
    ASSERT_NE(v, SYNTH_NO_VOICE);
    render(600, &l, &r);
    EXPECT_GT(signal_rms(at(l, 300), 300 * MS), 0.01);
    EXPECT_NEAR(signal_cents(frequency(l, 300, 300), 440.0), 0.0, 0.1);
    EXPECT_NEAR(signal_cents(frequency(r, 300, 300), 440.0), 0.0, 0.1);
    EXPECT_TRUE(poly->voice_renderer().is_voice_sounding(v));

    midi({0x80, 69, 0});
    std::vector<float> tail;
    render(4000, &tail);
    EXPECT_LT(signal_peak(at(tail, 3900), 100 * MS), 1e-4);
    EXPECT_FALSE(poly->voice_renderer().is_voice_sounding(v));
    EXPECT_FALSE(poly->voice_renderer().is_voice_used(v));
    EXPECT_EQ(voice_with_note(69), SYNTH_NO_VOICE);
    EXPECT_FALSE(signal_has_bad_float(tail.data(), tail.size()));
}

TEST_F(PolyRender, NotesFollowTheTuningTable) {
    tuning_table_t quarter_tone = tuning_table_default;
    quarter_tone.fraction[69] = TUNING_FRACTION_STEPS / 2; // 50 cents up
    poly->cfg.tuning = &quarter_tone;
    std::vector<float> l;
    midi({0x90, 69, 100});
    render(600, &l);
    // Oscillators resolve pitch in 1/255 semitone steps.
    EXPECT_NEAR(signal_cents(frequency(l, 300, 300), 440.0), 50.0, 100.0 / 255.0);
}

TEST_F(PolyRender, SixteenVoicesThenTheSeventeenthStealsTheOldest) {
    for (unsigned char n = 0; n < 16; ++n) {
        midi({0x90, static_cast<unsigned char>(48 + n), 100});
        render(1);
    }
    EXPECT_EQ(voices_with_notes(), 16u);
    EXPECT_EQ(used_voices(), 16u);
    render(300);
    for (unsigned v = 0; v < SYNTH_VOICES; ++v) EXPECT_TRUE(poly->voice_renderer().is_voice_sounding(v)) << v;

    const unsigned oldest = voice_with_note(48);
    midi({0x90, 90, 100});
    EXPECT_EQ(voice_with_note(90), oldest);
    EXPECT_EQ(voice_with_note(48), SYNTH_NO_VOICE);
    EXPECT_EQ(synth_note_list_find(poly->voice_input(oldest).held, 48), SYNTH_NOTE_LIST_NOT_FOUND);
    EXPECT_EQ(voices_with_notes(), 16u);
}

TEST_F(PolyRender, ReleasedButSoundingVoiceIsReusedBeforeStealing) {
    for (unsigned char n = 0; n < 16; ++n) {
        midi({0x90, static_cast<unsigned char>(48 + n), 100});
        render(1);
    }
    render(100);
    const unsigned v5 = voice_with_note(53), v9 = voice_with_note(57);
    midi({0x80, 57, 0});
    render(1);
    midi({0x80, 53, 0});
    render(1);
    EXPECT_TRUE(poly->voice_renderer().is_voice_sounding(v9));
    midi({0x90, 100, 100});
    EXPECT_EQ(voice_with_note(100), v5); // the older note, though released later
    midi({0x90, 101, 100});
    EXPECT_EQ(voice_with_note(101), v9);
    EXPECT_NE(voice_with_note(48), SYNTH_NO_VOICE); // nothing held was stolen
}

TEST_F(PolyRender, VoiceCountChangeSilencesAtOnce) {
    midi({0x90, 60, 100, 64, 100});
    render(200);
    poly->cfg.voice_count = 8;
    std::vector<float> l;
    render(1, &l);
    EXPECT_EQ(signal_peak(l.data(), l.size()), 0.0);
    EXPECT_EQ(voices_with_notes(), 0u);
}

TEST_F(PolyRender, SilenceIsJudgedByMagnitude) {
    // A tone of exactly one period per chunk sums to nothing with its sign.
    tuning_table_t khz = tuning_table_default;
    const double note = 69.0 + 12.0 * std::log2(1000.0 / 440.0);
    khz.semitone[83] = 83;
    khz.fraction[83] = static_cast<uint16_t>(std::lround((note - 83.0) * TUNING_FRACTION_STEPS));
    poly->cfg.tuning = &khz;
    patch.param[REVERB_BYPASS] = 1;
    std::vector<float> l;
    midi({0x90, 83, 100});
    const unsigned v = voice_with_note(83);
    render(400, &l);
    EXPECT_NEAR(frequency(l, 200, 200), 1000.0, 0.1);
    midi({0x80, 83, 0});
    render(1);
    EXPECT_TRUE(poly->voice_renderer().is_voice_sounding(v));
    EXPECT_TRUE(poly->voice_renderer().is_voice_used(v));
    // Taken for a new note only once every other voice is busy.
    for (unsigned char n = 0; n < 15; ++n) midi({0x90, static_cast<unsigned char>(40 + n), 100});
    EXPECT_EQ(voice_with_note(83), SYNTH_NO_VOICE);
    for (unsigned char n = 0; n < 15; ++n) EXPECT_NE(voice_with_note(static_cast<unsigned char>(40 + n)), v);
}

TEST_F(PolyRender, MasterLevelStillGetsLouderAboveSixtyPercent) {
    EXPECT_EQ(synth_poly_renderer::level_gain(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(synth_poly_renderer::level_gain(1.0f), 1.25f * 1.25f);
    EXPECT_FLOAT_EQ(synth_poly_renderer::level_gain(-0.5f), -synth_poly_renderer::level_gain(0.5f));
    EXPECT_EQ(synth_poly_renderer::level_gain(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    for (int k = 1; k <= 20; ++k)
        EXPECT_GT(synth_poly_renderer::level_gain(k * 0.05f), synth_poly_renderer::level_gain((k - 1) * 0.05f)) << k;

    // The same note from a fresh engine at each level, measured at the same time.
    const auto rms_at = [&](float level) {
        poly = std::make_unique<synth_poly>(mapping);
        poly->cfg.level = level;
        now_ms = 0.0;
        render(40);
        midi({0x90, 69, 100});
        std::vector<float> l;
        render(300, &l);
        return signal_rms(at(l, 200), 100 * MS);
    };
    const double quiet = rms_at(0.0f), at60 = rms_at(0.6f), at80 = rms_at(0.8f), at100 = rms_at(1.0f);
    EXPECT_LT(quiet, 1e-6);
    EXPECT_GT(at80, at60 * 1.1);
    EXPECT_GT(at100, at80 * 1.1);
    // The curve of the setting, applied once.
    EXPECT_NEAR(at100 / at60, synth_poly_renderer::level_gain(1.0f) / synth_poly_renderer::level_gain(0.6f), 0.01);
}

TEST_F(PolyRender, NegativeLevelInvertsTheOutput) {
    const auto play = [&](float level) {
        poly = std::make_unique<synth_poly>(mapping);
        poly->cfg.level = level;
        now_ms = 0.0;
        render(40);
        midi({0x90, 69, 100});
        std::vector<float> l, r;
        render(300, &l, &r);
        midi({0x80, 69, 0});
        render(400, &l, &r);
        l.insert(l.end(), r.begin(), r.end());
        return l;
    };
    const std::vector<float> up = play(0.5f), down = play(-0.5f);
    ASSERT_EQ(up.size(), down.size());
    EXPECT_GT(signal_rms(up.data(), up.size()), 0.01);
    size_t same = 0;
    for (size_t i = 0; i < up.size(); ++i) same += down[i] == -up[i];
    EXPECT_EQ(same, up.size());
}

TEST_F(PolyRender, LimiterCeilingAndRecoveryFromABadSample) {
    // The left input straight to the main bus, through no stateful stage.
    patch.param[MIX_MAIN_OSC1] = 0;
    patch.param[MIX_MAIN_NOISE] = 127;
    patch.param[MIX_MAIN_NOISE_SOURCE] = 1;
    patch.param[REVERB_BYPASS] = 1;
    poly->cfg.limiter = 1;
    float l[SYNTH_CHUNK], r[SYNTH_CHUNK];
    float input[SYNTH_CHUNK];
    unsigned phase = 0;
    const auto chunk = [&](float amplitude, bool bad) {
        for (size_t i = 0; i < SYNTH_CHUNK; ++i, ++phase)
            input[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * 500.0 * phase / RATE));
        if (bad) input[17] = std::numeric_limits<float>::infinity(), input[18] = std::nanf("");
        poly->process(patch.param, static_cast<unsigned>(now_ms), now_ms, nullptr, 0, input, silence, l, r);
        now_ms += 1.0;
        return std::max(signal_peak(l, SYNTH_CHUNK), signal_peak(r, SYNTH_CHUNK));
    };
    const float ceiling = 0.8f * (0.64f + 27.0f) / (9.0f * 0.64f + 27.0f);
    // A sine at full scale where it meets the limiter (the centre pan halves
    // it, the full level gives 1.5625) stays under the ceiling; one far louder
    // only just passes it while the envelope catches each peak.
    for (auto [amplitude, limit] : {std::pair{1.28f, 1.0001f}, std::pair{20.0f, 1.01f}}) {
        double peak = 0.0;
        for (int c = 0; c < 200; ++c) {
            const double p = chunk(amplitude, false);
            if (c >= 20) peak = std::max(peak, p);
        }
        EXPECT_LE(peak, ceiling * limit) << amplitude;
        EXPECT_GT(peak, 0.9 * ceiling) << amplitude;
    }
    for (int c = 0; c < 3000; ++c) chunk(0.2f, false); // the envelope falls back
    const double before = chunk(0.2f, false);
    EXPECT_FALSE(signal_has_bad_float(l, SYNTH_CHUNK));
    chunk(0.2f, true);
    EXPECT_FALSE(signal_has_bad_float(l, SYNTH_CHUNK));
    EXPECT_FALSE(signal_has_bad_float(r, SYNTH_CHUNK));
    double after = 0.0;
    for (int c = 0; c < 5; ++c) after = chunk(0.2f, false);
    EXPECT_NEAR(after, before, 0.05 * before);
}

TEST_F(PolyRender, OutputIsNeverNaNWithoutTheLimiter) {
    patch.param[MIX_MAIN_NOISE] = 127;
    patch.param[MIX_MAIN_NOISE_SOURCE] = 1;
    patch.param[REVERB_BYPASS] = 1;
    float l[SYNTH_CHUNK], r[SYNTH_CHUNK], input[SYNTH_CHUNK];
    std::fill(input, input + SYNTH_CHUNK, std::nanf(""));
    poly->process(patch.param, 40, 40.0, nullptr, 0, input, input, l, r);
    EXPECT_FALSE(signal_has_bad_float(l, SYNTH_CHUNK));
    EXPECT_FALSE(signal_has_bad_float(r, SYNTH_CHUNK));
}

TEST_F(PolyRender, MonoModeLegatoMovesTheOneVoice) {
    poly->cfg.poly = 0;
    render(100); // the mode change fades out and resets
    std::vector<float> l;
    const unsigned first_time = static_cast<unsigned>(now_ms);
    midi({0x90, 60, 100});
    render(300);
    const unsigned second_time = static_cast<unsigned>(now_ms);
    midi({0x90, 67, 100});
    render(400, &l);
    EXPECT_NEAR(signal_cents(frequency(l, 200, 200), note_hz(67)), 0.0, 0.5);
    // Legato: the second key moves the note without opening the gate again.
    const auto& times = poly->snapshot().trigger_times;
    EXPECT_EQ(times[metapatch_type_trigger_source_legato], first_time);
    EXPECT_EQ(times[metapatch_type_trigger_source_mono], second_time);
    EXPECT_EQ(times[metapatch_type_trigger_source_note_on], second_time);
    midi({0x80, 67, 0});
    l.clear();
    render(400, &l);
    EXPECT_NEAR(signal_cents(frequency(l, 200, 200), note_hz(60)), 0.0, 0.5);
    EXPECT_EQ(poly->voice_input(0).held.count, 1);
    for (unsigned v = 1; v < SYNTH_VOICES; ++v) EXPECT_FALSE(poly->voice_renderer().is_voice_sounding(v)) << v;
}

TEST_F(PolyRender, GlideTakesThePitchThereGradually) {
    poly->cfg.poly = 0;
    patch.param[GLIDE_TIME] = 90;
    render(100);
    midi({0x90, 48, 100});
    render(2000);
    std::vector<float> l;
    midi({0x90, 72, 100});
    render(3000, &l);
    const double early = frequency(l, 10, 40);
    EXPECT_GT(early, note_hz(48) * 1.01);
    EXPECT_LT(early, note_hz(72) * 0.99);
    EXPECT_NEAR(signal_cents(frequency(l, 2800, 200), note_hz(72)), 0.0, 1.0);
}

TEST_F(PolyRender, MpePerNoteBendMovesOnlyItsVoice) {
    poly->cfg.mpe = 1;
    render(100);
    midi({0x91, 60, 100, 0x92, 64, 100});
    // A quarter of the per-note range of 48 semitones: an octave up.
    midi({0xE1, 0x00, 0x50});
    std::vector<float> l;
    render(600, &l);
    EXPECT_GT(relative_magnitude(l, 300, note_hz(72)), 0.3);
    EXPECT_GT(relative_magnitude(l, 300, note_hz(64)), 0.3);
    EXPECT_LT(relative_magnitude(l, 300, note_hz(60)), 0.01);
    EXPECT_LT(relative_magnitude(l, 300, note_hz(76)), 0.01);
}

TEST_F(PolyRender, MpeBendRangesOfTheMappingAddUp) {
    mapping.bend_range = 7;
    mapping.mpe_bend_range = 24;
    poly->cfg.mpe = 1;
    render(100);
    midi({0x91, 60, 100, 0x92, 64, 100});
    midi({0xE1, 0x00, 0x60}); // half the per-note range: 12 semitones, on its own voice
    midi({0xE0, 0x00, 0x60}); // half the channel range on channel 1: 3.5 semitones on every voice
    std::vector<float> l;
    render(600, &l);
    EXPECT_GT(relative_magnitude(l, 300, note_hz(75.5)), 0.3);
    EXPECT_GT(relative_magnitude(l, 300, note_hz(67.5)), 0.3);
    for (double absent : {60.0, 64.0, 72.0, 63.5})
        EXPECT_LT(relative_magnitude(l, 300, note_hz(absent)), 0.01) << absent;
}

TEST_F(PolyRender, HoldPedalSustainsUntilReleased) {
    midi({0xB0, 64, 127, 0x90, 69, 100});
    render(100);
    midi({0x80, 69, 0});
    std::vector<float> l;
    render(1500, &l);
    EXPECT_GT(signal_rms(at(l, 1400), 100 * MS), 0.01);
    midi({0xB0, 64, 0});
    l.clear();
    render(4000, &l);
    EXPECT_LT(signal_peak(at(l, 3900), 100 * MS), 1e-4);
    EXPECT_EQ(used_voices(), 0u);
}

TEST_F(PolyRender, SoftResetWaitsForTheFadeOut) {
    midi({0x90, 69, 100});
    render(300);
    const unsigned v = voice_with_note(69);
    poly->needs_reset();
    std::vector<float> l;
    unsigned chunks = 0;
    // The reset is through once the voices wait for their rebuilds.
    while (!poly->voice_renderer().is_voice_reset_pending(SYNTH_VOICES - 1) && chunks < 1000) {
        render(1, &l);
        ++chunks;
    }
    EXPECT_GT(chunks, 5u); // not at once
    EXPECT_LT(chunks, 1000u);
    EXPECT_LT(signal_peak(at(l, chunks - 1), 1), 0.001); // faded out before the reset
    // The key is still down: its voice plays on, rebuilt on the new patch.
    EXPECT_TRUE(poly->voice_renderer().is_voice_used(v));
    l.clear();
    render(300, &l);
    EXPECT_GT(signal_rms(at(l, 200), 100 * MS), 0.01);
}

TEST_F(PolyRender, RenderingAllocatesNothing) {
    alloc_counter_start();
    for (int k = 0; k < 20; ++k) {
        midi({0x90, static_cast<unsigned char>(40 + k), 100, 0xB0, 1, static_cast<unsigned char>(k * 5),
              0xE0, 0, static_cast<unsigned char>(k * 6), 0xD0, 90});
        render(50);
        if (k % 3 == 0) midi({0x80, static_cast<unsigned char>(40 + k), 0});
    }
    midi({0xF0, 0x7F, 0x7F, 0x08, 0x02, 0x00, 0x00, 0xF7});
    poly->needs_reset();
    render(200);
    poly->cfg.voice_count = 5;
    render(200);
    EXPECT_EQ(alloc_counter_stop(), 0u);
}

TEST_F(PolyRender, SameInputGivesTheSameOutput) {
    patch.param[MIX_MAIN_NOISE] = 40; // make the random source heard
    const auto run = [&] {
        dsp_random_seed(1234);
        poly = std::make_unique<synth_poly>(mapping);
        now_ms = 0.0;
        std::vector<float> l, r;
        render(40, &l, &r);
        midi({0x90, 60, 100, 0x90, 67, 80});
        render(300, &l, &r);
        midi({0x80, 60, 0, 0xE0, 0, 0x50});
        render(300, &l, &r);
        l.insert(l.end(), r.begin(), r.end());
        return l;
    };
    const std::vector<float> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_GT(signal_rms(a.data(), a.size()), 0.001);
}

TEST_F(PolyRender, NoteOnTriggerFiresOncePerNoteWhateverItsStamp) {
    constexpr unsigned NOTE_ON = 3; // trigger source `note_on`
    for (unsigned char poly_mode : {1, 0}) {
        poly->cfg.poly = poly_mode;
        render(100);
        for (unsigned char note : {60, 64}) {
            const unsigned chunk_time = static_cast<unsigned>(now_ms);
            // Stamped a little later than the chunk that plays it.
            const unsigned char on[] = {0x90, note, 100};
            poly->process_midi(on, 3, chunk_time + 1);
            render(1);
            EXPECT_EQ(poly->snapshot().trigger_times[NOTE_ON], chunk_time) << unsigned(poly_mode) << " " << unsigned(note);
            render(20);
            EXPECT_EQ(poly->snapshot().trigger_times[NOTE_ON], chunk_time) << "fired again";
        }
        midi({0xB0, 123, 0});
    }
}

TEST_F(PolyRender, AResetRebuildsOneVoicePerChunk) {
    const auto pending = [&] {
        unsigned n = 0;
        for (unsigned v = 0; v < SYNTH_VOICES; ++v) n += poly->voice_renderer().is_voice_reset_pending(v);
        return n;
    };
    for (bool voice_count_change : {false, true}) {
        for (unsigned char n = 0; n < 16; ++n) midi({0x90, static_cast<unsigned char>(48 + n), 100});
        render(200);
        midi({0xB0, 123, 0}); // still sounding while the reset comes
        if (voice_count_change)
            poly->cfg.voice_count = poly->cfg.voice_count == 16 ? 15 : 16;
        else
            poly->needs_reset();
        unsigned chunks = 0;
        while (pending() == 0 && chunks++ < 1000) render(1);
        // The chunk of the reset rebuilt voice 0 alone.
        ASSERT_EQ(pending(), SYNTH_VOICES - 1) << voice_count_change;
        EXPECT_FALSE(poly->voice_renderer().is_voice_reset_pending(0));

        // Notes played at once wait for their voices' turns, one chunk each.
        midi({0x90, 60, 100, 0x90, 72, 100});
        const unsigned first = voice_with_note(60), second = voice_with_note(72);
        ASSERT_TRUE(poly->voice_renderer().is_voice_reset_pending(first));
        ASSERT_TRUE(poly->voice_renderer().is_voice_reset_pending(second));
        render(1);
        EXPECT_FALSE(poly->voice_renderer().is_voice_reset_pending(first));
        EXPECT_EQ(pending(), SYNTH_VOICES - 2);
        render(1);
        EXPECT_FALSE(poly->voice_renderer().is_voice_reset_pending(second));
        for (unsigned expected = SYNTH_VOICES - 3; expected + 1 > 0; --expected) {
            EXPECT_EQ(pending(), expected);
            render(1);
        }
        EXPECT_EQ(pending(), 0u);
        // Fourteen more notes now play on freshly built voices.
        for (unsigned char n = 0; n < 14; ++n) midi({0x90, static_cast<unsigned char>(40 + n), 100});
        render(300);
        for (unsigned v = 0; v < poly->cfg.voice_count; ++v)
            EXPECT_TRUE(poly->voice_renderer().is_voice_sounding(v)) << v;
        midi({0xB0, 123, 0});
        render(4000);
    }
}

TEST_F(PolyRender, SnapshotShowsTheVoiceOfTheLatestNote) {
    constexpr unsigned PITCH = metapatch_type_value_source_pitch;
    constexpr unsigned NOTE_ON = metapatch_type_trigger_source_note_on;
    static_assert(sizeof(patch_snapshot_t) == 440);
    const auto shown_note = [&] { return poly->snapshot().value_sources[PITCH] * 127.0f; };
    midi({0x90, 60, 100});
    render(100);
    const unsigned second_time = static_cast<unsigned>(now_ms);
    midi({0x90, 72, 100});
    render(100);
    EXPECT_NEAR(shown_note(), 72.0f, 0.01f);
    EXPECT_EQ(poly->snapshot().trigger_times[NOTE_ON], second_time);
    EXPECT_EQ(poly->snapshot().time, static_cast<unsigned>(now_ms) - 1);
    EXPECT_NE(poly->snapshot().signal_levels, nullptr); // the renderer's records, reached from the copy
    EXPECT_GT(poly->snapshot().signal_levels[SYNTH_DSP_LEVEL_OUT_LEFT], 0.0f);
    // Releasing the latest note shows the one still held.
    midi({0x80, 72, 0});
    render(10);
    EXPECT_NEAR(shown_note(), 60.0f, 0.01f);
    EXPECT_EQ(poly->voice_renderer().snapshot_voice_index(), voice_with_note(60));
}

TEST_F(PolyRender, NoPageIsFirstTouchedWhileRendering) {
    const auto minor_faults = [] {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_minflt;
    };
    // Sixteen voices through every stage, once on the fixture's engine so
    // that the code itself is paged in.
    const auto play = [&] {
        for (unsigned char n = 0; n < 16; ++n) midi({0x90, static_cast<unsigned char>(40 + n), 100});
        render(300);
        midi({0xB0, 123, 0});
        poly->needs_reset();
        render(300);
    };
    patch.param[REVERB_BYPASS] = 0;
    // Effects that keep memory in the voice's arena, in every slot.
    for (unsigned n = 0; n < SYNTH_DSP_FX_SLOTS; ++n)
        patch.param[SYNTH_DSP_FX_OFFSET + n * SYNTH_DSP_SLOT_STRIDE] = metapatch_type_fx_type_reverb;
    play();
    poly = std::make_unique<synth_poly>(mapping);
    now_ms = 0.0;
    const long before = minor_faults();
    render(40);
    play();
    EXPECT_LE(minor_faults() - before, 2); // allow the odd stray fault of the test itself
}

TEST_F(PolyRender, NotesPlayedWhileAResetIsPendingAreHeard) {
    const auto sounds_a440 = [&](const char* what) {
        std::vector<float> l;
        render(600, &l);
        EXPECT_GT(signal_rms(at(l, 300), 300 * MS), 0.01) << what;
        EXPECT_NEAR(signal_cents(frequency(l, 300, 300), 440.0), 0.0, 0.1) << what;
        midi({0x80, 69, 0});
        render(4000);
    };
    // Prepared again: the clock starts over and the note comes before the
    // first chunk.
    poly->reset();
    now_ms = 0.0;
    midi({0x90, 69, 100});
    sounds_a440("after preparation");
    // A note while the patch change still fades out.
    midi({0x90, 50, 100});
    render(100);
    midi({0x80, 50, 0});
    poly->needs_reset();
    render(2);
    midi({0x90, 69, 100});
    sounds_a440("during a patch change");
    // Settings written just before the note: their change clears the notes
    // held before it, not the ones after it.
    poly->cfg.voice_count = 12;
    midi({0x90, 69, 100});
    sounds_a440("with a voice-count change");
    poly->cfg.poly = 0;
    midi({0x90, 69, 100});
    sounds_a440("with a change to mono");
}
