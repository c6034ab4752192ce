/*
 * Checks the adapter that lets a host of arbitrary sample rate and block size drive an engine
 * working at 48 kHz in chunks of its own. Most tests build a Rig, feed it timed MIDI and sometimes
 * input, and measure pitch, level or onset, or compare the output exactly with a reference run.
 * The adapter mutes its first 250 ms and fades in until 500 ms, so tests that measure sound wait
 * until after that. Others cover refused setups, absent channels, a full MIDI queue, memory
 * allocation and the skipping of silence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "patch/patch_defaults.h"
#include "plugin/orvel_render_adapter.h"
#include "support/alloc_counter.h"
#include "support/patch_bytes.h"
#include "support/signal_analysis.h"
#include "synth/synth_poly.h"

namespace {

using patch_bytes::MIX_MAIN_OSC1;
using patch_bytes::MIX_MAIN_NOISE;
using patch_bytes::MIX_MAIN_NOISE_SOURCE;
using patch_bytes::NOISE_SOURCE_LEFT_INPUT;
using patch_bytes::REVERB_BYPASS;


// Supplies the patch when the adapter asks for it, and counts the requests so a test can tell
// whether the engine was run. The pointer leads to the live array, so the client must outlive its
// use.
struct PatchClient : rendering_adapter_client {
    patch_t patch = patch_default();
    unsigned long chunks = 0;
    unsigned char const* rendering_chunk_patch() override {
        ++chunks;
        return patch.param;
    }
};

struct Event {
    // Counted from the start of the render call that receives the event, not from the start of the
    // stream.
    size_t at; // host sample
    std::vector<unsigned char> bytes;
};

// One engine behind one adapter, driven with host blocks of a fixed size.
struct Rig {
    // Must stay above the engine, which is constructed from it: members are initialised in the
    // order they are declared.
    synth_mapping_t mapping = synth_mapping_default;
    std::unique_ptr<synth_poly> engine = std::make_unique<synth_poly>(mapping);
    rendering_adapter adapter;
    PatchClient client;
    double rate;

    Rig(double host_rate, size_t max_block) : rate(host_rate) {
        // The reverb's modulated delays move the pitch of its wet sound.
        client.patch.param[REVERB_BYPASS] = 1;
        engine->reset();
        EXPECT_TRUE(adapter.setup(host_rate, max_block));
    }

    // Renders `total` frames in blocks of `block`, with the events placed at
    // their host samples and `input` (if any) as the left input.
    void render(size_t total, size_t block, const std::vector<Event>& events, std::vector<float>& left,
                std::vector<float>& right, const std::vector<float>* input = nullptr) {
        // Output is appended, so successive calls build one continuous recording. The 7.0 filler
        // is far from real output, so a sample the adapter failed to write stands out in a
        // comparison.
        const size_t start = left.size();
        left.resize(start + total, 7.0f);
        right.resize(start + total, 7.0f);
        const rendering_adapter_timing_t timing{false, 120.0, 0.0};
        size_t next = 0;
        for (size_t done = 0; done < total; done += block) {
            const size_t n = std::min(block, total - done);
            // Hands over the events that fall in this block, with offsets from its first sample:
            // at 1000 with blocks of 512, the second block starts at 512 and the offset is 488.
            // The index only moves forward, so events must be sorted by time, and those at or
            // beyond the total are not sent.
            for (; next < events.size() && events[next].at < done + n; ++next)
                adapter.add_midi(events[next].bytes.data(), events[next].bytes.size(), events[next].at - done);
            const float* in = input != nullptr ? input->data() + done : nullptr;
            adapter.process(*engine, client, timing, in, nullptr, left.data() + start + done,
                            right.data() + start + done, n);
        }
    }
};

// Rounds to the nearest sample, halves upwards: 5 ms at 44100 Hz is 220.5 and gives 221.
size_t ms(double rate, double milliseconds) { return static_cast<size_t>(std::llround(rate * milliseconds / 1000.0)); }

const std::vector<Event> A440 = {{0, {0x90, 69, 100}}};

} // namespace

TEST(RenderingAdapter, NoteKeepsItsPitchAtEveryHostRateAndBlockSize) {
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0}) {
        for (size_t block : {size_t{1}, size_t{17}, size_t{512}, size_t{4096}}) {
            Rig rig(rate, block);
            std::vector<float> l, r;
            rig.render(ms(rate, 1400), block, A440, l, r);
            // Measures from 700 to 1300 ms, clear of the fade-in and of the end of the recording.
            // The limit of 0.1 cent is about 0.025 Hz at 440 Hz, tight enough to expose a small
            // error in the conversion ratio.
            const size_t from = ms(rate, 700), n = ms(rate, 600);
            EXPECT_NEAR(signal_cents(signal_crossing_frequency(l.data() + from, n, rate), 440.0), 0.0, 0.1)
                << rate << " Hz, block " << block;
            EXPECT_GT(signal_rms(l.data() + from, n), 0.01) << rate << " Hz, block " << block;
            EXPECT_FALSE(signal_has_bad_float(l.data(), l.size()));
            EXPECT_FALSE(signal_has_bad_float(r.data(), r.size()));
        }
    }
}

TEST(RenderingAdapter, OutputDoesNotDependOnTheHostBlockSize) {
    // A note-on late in a block and a note-off on a block's last sample land
    // in the same chunk whatever the blocks are.
    const std::vector<Event> events = {{1000, {0x90, 60, 90}}, {4095, {0x90, 64, 90}}, {20479, {0x80, 60, 0}}};
    for (double rate : {48000.0, 44100.0}) {
        std::vector<float> reference_l, reference_r;
        Rig reference(rate, 1);
        reference.render(32768, 1, events, reference_l, reference_r);
        for (size_t block : {size_t{17}, size_t{512}, size_t{4096}}) {
            Rig rig(rate, block);
            std::vector<float> l, r;
            rig.render(32768, block, events, l, r);
            // Exact equality of floats, so the way the work is split may not alter even the last
            // bit.
            EXPECT_EQ(l, reference_l) << rate << " Hz, block " << block;
            EXPECT_EQ(r, reference_r) << rate << " Hz, block " << block;
        }
    }
}

TEST(RenderingAdapter, BlocksLargerThanPreparedAreSplit) {
    for (double rate : {48000.0, 96000.0}) {
        std::vector<float> reference_l, reference_r, l, r;
        Rig reference(rate, 8192);
        reference.render(40000, 8192, A440, reference_l, reference_r);
        // Prepared for 64 frames but then handed up to 8192 at once, 128 times as many. The
        // adapter has to split the call itself and still match an adapter prepared for the full
        // size.
        Rig small(rate, 64);
        small.render(40000, 8192, A440, l, r);
        EXPECT_EQ(small.adapter.samples_processed(), 40000u);
        EXPECT_EQ(l, reference_l) << rate;
        EXPECT_EQ(r, reference_r) << rate;
    }
}

TEST(RenderingAdapter, FirstQuarterSecondIsSilentThenFadesInWithoutAJump) {
    constexpr double rate = 44100.0;
    // At 44100 Hz these are samples 11025 and 22050. With blocks of 4096 the end of the mute falls
    // inside the third block, so the gain has to change in mid-block.
    const size_t mute = ms(rate, 250), full = ms(rate, 500);
    for (size_t block : {size_t{1}, size_t{4096}}) {
        Rig rig(rate, block);
        std::vector<float> l, r;
        rig.render(ms(rate, 250) + 1000, block, A440, l, r);
        EXPECT_TRUE(std::all_of(l.begin(), l.begin() + mute, [](float x) { return x == 0.0f; })) << block;
        EXPECT_TRUE(std::all_of(r.begin(), r.begin() + mute, [](float x) { return x == 0.0f; })) << block;
    }
    // Sample by sample the gain climbs in small steps to exactly full level.
    Rig rig(rate, 1);
    const rendering_adapter_timing_t timing{false, 120.0, 0.0};
    float previous = 0.0f, largest_step = 0.0f, out = 0.0f;
    for (size_t i = 0; i < full + 10; ++i) {
        rig.adapter.process(*rig.engine, rig.client, timing, nullptr, nullptr, &out, nullptr, 1);
        // Read after each single sample, which makes the whole gain curve visible without
        // depending on the sound.
        const float g = rig.adapter.fade_gain();
        if (i < mute) {
            EXPECT_EQ(g, 0.0f) << i;
        }
        EXPECT_GE(g, previous) << i;
        largest_step = std::max(largest_step, g - previous);
        previous = g;
    }
    EXPECT_EQ(previous, 1.0f);
    // An even ramp over 11025 samples rises by 1/11025 per sample. The bound allows four times
    // that, so a curved ramp passes but a jump does not.
    EXPECT_LT(largest_step, 4.0f / static_cast<float>(full - mute));
    // A big block that crosses 500 ms renders the same ramp as single samples.
    std::vector<float> single_l, single_r, big_l, big_r;
    Rig single(rate, 1), big(rate, 8192);
    single.render(2 * full, 1, A440, single_l, single_r);
    big.render(2 * full, 8192, A440, big_l, big_r);
    // The fade ends at sample 22050, inside the third block of 8192, so this compares a ramp that
    // finishes in mid-block with one rendered sample by sample.
    EXPECT_EQ(big_l, single_l);
}

TEST(RenderingAdapter, VolumeControllerScalesTheLevelAndStays) {
    constexpr double rate = 48000.0;
    const size_t block = 512;
    std::vector<double> levels;
    for (unsigned char volume : {127, 96, 64, 32, 0}) {
        Rig rig(rate, block);
        std::vector<float> l, r;
        // Gets past the fade-in first, so that the level depends on the controller alone.
        rig.render(ms(rate, 600), block, A440, l, r);
        const std::vector<Event> cc = {{0, {0xB0, 7, volume}}};
        rig.render(block, block, cc, l, r);
        // Many blocks later the controller's level still holds.
        rig.render(ms(rate, 800), block, {}, l, r);
        levels.push_back(signal_rms(l.data() + l.size() - ms(rate, 300), ms(rate, 300)));
    }
    // Demands a drop of at least 5 percent from one volume to the next, so a controller that is
    // ignored fails. Volume 32 must remain audible, while 0 must come out as practically nothing.
    for (size_t k = 1; k < levels.size(); ++k) EXPECT_LT(levels[k], levels[k - 1] * 0.95) << k;
    EXPECT_GT(levels[3], 0.0);
    EXPECT_LT(levels[4], 1e-6);
}

TEST(RenderingAdapter, MasterLevelMultipliesTheControllerLevel) {
    constexpr double rate = 48000.0;
    std::vector<double> levels;
    for (float master : {1.0f, 0.5f}) {
        Rig rig(rate, 256);
        // Set before the controller message arrives, so the message must combine with the master
        // level and not replace it.
        rig.adapter.set_master_level(master);
        std::vector<float> l, r;
        const std::vector<Event> events = {{0, {0xB0, 7, 100}}, {0, {0x90, 69, 100}}};
        rig.render(ms(rate, 1200), 256, events, l, r);
        // Controller value 100 gives 100 / 127, about 0.787, and a master of 0.5 halves that to
        // about 0.394.
        EXPECT_NEAR(rig.engine->cfg.level, master * 100.0f / 127.0f, 0.01f);
        levels.push_back(signal_rms(l.data() + ms(rate, 800), ms(rate, 300)));
    }
    EXPECT_LT(levels[1], levels[0]);
}

TEST(RenderingAdapter, InputReachesTheEngineAtTheEngineRate) {
    constexpr double rate = 44100.0;
    Rig rig(rate, 333);
    // Turns the oscillator down and the left input up, so what is heard is the 500 Hz input and
    // not the 440 Hz of the note. Input passed on unconverted would be played at 48000 / 44100 of
    // its speed and measure about 544 Hz.
    rig.client.patch.param[MIX_MAIN_OSC1] = 0;
    rig.client.patch.param[MIX_MAIN_NOISE] = 127;
    rig.client.patch.param[MIX_MAIN_NOISE_SOURCE] = NOISE_SOURCE_LEFT_INPUT;
    std::vector<float> input(ms(rate, 1500));
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 500.0 * i / rate));
    std::vector<float> l, r;
    rig.render(input.size(), 333, A440, l, r, &input);
    const size_t from = ms(rate, 800), n = ms(rate, 600);
    EXPECT_GT(signal_rms(l.data() + from, n), 0.01);
    EXPECT_NEAR(signal_crossing_frequency(l.data() + from, n, rate), 500.0, 0.05);
}

TEST(RenderingAdapter, InputAfterLongSilenceIsHeardInTime) {
    // Long silence is not converted; the sound that follows must arrive as
    // if it had been, at the same moment and level.
    constexpr double rate = 44100.0;
    // The reference hears a whisper instead of silence, so it converts all along.
    auto run = [](size_t silence, float quiet, std::vector<float>& l) {
        Rig rig(rate, 256);
        rig.client.patch.param[MIX_MAIN_OSC1] = 0;
        rig.client.patch.param[MIX_MAIN_NOISE] = 127;
        rig.client.patch.param[MIX_MAIN_NOISE_SOURCE] = NOISE_SOURCE_LEFT_INPUT;
        std::vector<float> input(silence + ms(rate, 800), quiet);
        for (size_t i = silence; i < input.size(); ++i)
            input[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 500.0 * (i - silence) / rate));
        std::vector<float> r;
        rig.render(input.size(), 256, A440, l, r, &input);
        l.erase(l.begin(), l.begin() + static_cast<long>(silence));
    };
    std::vector<float> converted, skipped;
    // 1e-12 is not zero, so the input counts as sound and is converted throughout, yet it lies far
    // below the 1e-3 that marks an onset. The 1800 ms also outlast the fade-in.
    run(ms(rate, 1800), 1e-12f, converted);
    run(ms(rate, 1800), 0.0f, skipped);
    const size_t onset = ms(rate, 5);
    const size_t n = ms(rate, 500);
    EXPECT_NEAR(signal_crossing_frequency(skipped.data() + ms(rate, 200), n, rate), 500.0, 0.05);
    EXPECT_NEAR(signal_rms(skipped.data() + ms(rate, 200), n), signal_rms(converted.data() + ms(rate, 200), n),
                0.02 * signal_rms(converted.data() + ms(rate, 200), n));
    // Nothing before the sound, and the onset within a sample or two.
    auto first = [](const std::vector<float>& x) {
        return std::find_if(x.begin(), x.end(), [](float v) { return std::fabs(v) > 1e-3f; }) - x.begin();
    };
    EXPECT_NEAR(static_cast<double>(first(skipped)), static_cast<double>(first(converted)), 2.0);
    // The absolute limit is 221 + 221 = 442 samples, about 10 ms. If nothing were heard, first
    // would return the length of the recording and fail here, even if both runs were equally
    // silent.
    EXPECT_LT(static_cast<size_t>(first(skipped)), onset + ms(rate, 5));
}

TEST(RenderingAdapter, FailedSetupOutputsSilence) {
    synth_mapping_t mapping = synth_mapping_default;
    auto engine = std::make_unique<synth_poly>(mapping);
    PatchClient client;
    const rendering_adapter_timing_t timing{false, 120.0, 0.0};
    struct Case {
        double rate;
        size_t block;
    };
    // Covers a rate of zero, a negative one, one far too high and one that is not a number, as
    // well as an empty block. NaN compares false with everything, so a plain check for rate <= 0
    // would let it through.
    for (const Case c : {Case{0.0, 512}, Case{-44100.0, 512}, Case{48000.0, 0}, Case{48000.0 * 1000.0, 512},
                         Case{std::nan(""), 512}}) {
        rendering_adapter adapter;
        EXPECT_FALSE(adapter.setup(c.rate, c.block)) << c.rate << " " << c.block;
        EXPECT_FALSE(adapter.ready());
        // Filled with ones, so the zeros below prove that process clears the buffers and does not
        // simply return.
        std::vector<float> l(1024, 1.0f), r(1024, 1.0f);
        const unsigned char note[] = {0x90, 69, 100};
        EXPECT_FALSE(adapter.add_midi(note, sizeof note, 0));
        adapter.process(*engine, client, timing, nullptr, nullptr, l.data(), r.data(), l.size());
        EXPECT_TRUE(std::all_of(l.begin(), l.end(), [](float x) { return x == 0.0f; }));
        EXPECT_TRUE(std::all_of(r.begin(), r.end(), [](float x) { return x == 0.0f; }));
        // No request for a patch means the engine was not run. The client is shared by the cases,
        // so the count has to stay at zero throughout.
        EXPECT_EQ(client.chunks, 0u);
    }
}

TEST(RenderingAdapter, MissingChannelsReadSilenceAndAreNotWritten) {
    Rig rig(48000.0, 256);
    std::vector<float> l(256, 3.0f);
    const rendering_adapter_timing_t timing{false, 120.0, 0.0};
    rig.adapter.process(*rig.engine, rig.client, timing, nullptr, nullptr, l.data(), nullptr, l.size());
    // With no channel at all the time must still advance: two calls of 256 frames make the 512
    // checked below. The left channel is zero because 512 samples lie well within the mute.
    rig.adapter.process(*rig.engine, rig.client, timing, nullptr, nullptr, nullptr, nullptr, l.size());
    EXPECT_TRUE(std::all_of(l.begin(), l.end(), [](float x) { return x == 0.0f; }));
    EXPECT_EQ(rig.adapter.samples_processed(), 512u);
}

TEST(RenderingAdapter, MidiBeyondTheQueueIsDroppedAndCounted) {
    Rig rig(48000.0, 64);
    const unsigned char cc[] = {0xB0, 1, 10};
    size_t accepted = 0;
    // add_midi returns a bool, so the sum counts the messages that were accepted. Offset 63 is the
    // last sample of a 64-frame block.
    for (size_t k = 0; k < ORVEL_MIDI_EVENTS_MAX + 10; ++k) accepted += rig.adapter.add_midi(cc, sizeof cc, 63);
    EXPECT_EQ(accepted, ORVEL_MIDI_EVENTS_MAX);
    EXPECT_EQ(rig.adapter.midi_dropped(), 10u);
    // They wait for the chunk after their sample, in the next block.
    std::vector<float> l, r;
    rig.render(128, 64, {}, l, r);
    EXPECT_EQ(rig.adapter.midi_pending(), 0u);
    // Shows that the places in the queue are free again once the waiting messages were used.
    EXPECT_TRUE(rig.adapter.add_midi(cc, sizeof cc, 0));
}

TEST(RenderingAdapter, ProcessingAllocatesNothing) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        Rig rig(rate, 512);
        std::vector<float> l(8192), r(8192), in(8192, 0.25f);
        const rendering_adapter_timing_t timing{true, 120.0, 3.5};
        const unsigned char note[] = {0x90, 69, 100};
        const unsigned char off[] = {0x80, 69, 0};
        const unsigned char volume[] = {0xB0, 7, 90};
        // The rig and the buffers are allocated before counting starts, so what is counted is the
        // work of add_midi and process alone.
        alloc_counter_start();
        for (int block = 0; block < 50; ++block) {
            rig.adapter.add_midi(block % 2 ? off : note, 3, 10);
            rig.adapter.add_midi(volume, 3, 300);
            // Every third block has 4000 frames although 512 were prepared, so the splitting of
            // large blocks is held to the same rule. Both are within the 8192 samples of the
            // buffers.
            rig.adapter.process(*rig.engine, rig.client, timing, in.data(), in.data(), l.data(), r.data(),
                                block % 3 ? 512 : 4000);
        }
        EXPECT_EQ(alloc_counter_stop(), 0u) << rate;
    }
}

TEST(RenderingAdapter, NoteOnsetComesNoLaterThanBefore) {
    // Host samples from a note-on to the first output above the threshold,
    // the latest over note-ons at several places against the engine's
    // chunks. At 48 kHz nothing is converted, so that figure is the patch's
    // own onset; at other rates the converter may add at most what the
    // earlier medium sinc converter added (its onsets were 136, 89, 255 and
    // 279 samples at 44.1, 48, 88.2 and 96 kHz), so a cheaper converter never
    // makes the instrument play late, whatever the patch's attack.
    constexpr float THRESHOLD = 1e-3f;
    auto onset = [&](double rate) {
        size_t latest = 0;
        for (size_t shift : {size_t{0}, size_t{7}, size_t{19}, size_t{31}, size_t{47}}) {
            Rig rig(rate, 256);
            // Starts the note after the fade-in, as a reduced gain would delay the crossing of the
            // threshold.
            const size_t at = ms(rate, 600) + shift;
            std::vector<float> l, r;
            rig.render(at + ms(rate, 100), 256, {{at, {0x90, 69, 100}}}, l, r);
            const auto first = std::find_if(l.begin() + static_cast<long>(at), l.end(),
                                            [&](float v) { return std::fabs(v) > THRESHOLD; });
            // Zero means that no sound was found; the ASSERT_GT checks below turn it into a
            // failure instead of a very early onset.
            if (first == l.end()) return size_t{0};
            latest = std::max(latest, static_cast<size_t>(first - l.begin()) - at);
        }
        return latest;
    };
    const size_t own = onset(48000.0);
    ASSERT_GT(own, 0u);
    constexpr double EARLIER_OWN = 89.0;
    struct Case {
        double rate;
        double earlier;
    };
    for (const Case c : {Case{44100.0, 136.0}, Case{88200.0, 255.0}, Case{96000.0, 279.0}}) {
        // Onsets are counted in host samples, so the patch's own onset grows with the rate. At 96
        // kHz the scale is 2, and the earlier converter added 279 - 89 * 2 = 101 samples. If the
        // patch now starts after 89 samples at 48 kHz, the limit is 178 + 101 + 1 = 280, where the
        // last sample allows for rounding.
        const double scale = c.rate / 48000.0;
        const double added_before = c.earlier - EARLIER_OWN * scale;
        const size_t latest = onset(c.rate);
        ASSERT_GT(latest, 0u) << c.rate;
        EXPECT_LE(double(latest), double(own) * scale + added_before + 1.0) << c.rate;
    }
}

// Through the adapter at a converting and a plain rate: notes, their release
// into the reverb, ten seconds of nothing and notes again come out bit for
// bit the same whether the engine skips its work on silence or not.
TEST(RenderingAdapter, SkippingSilenceChangesNoSampleAtEitherRate) {
    for (const double rate : {44100.0, 48000.0}) {
        SCOPED_TRACE(rate);
        const std::vector<Event> phrases = {
            {ms(rate, 600), {0x90, 60, 100}}, {ms(rate, 600), {0x90, 67, 90}}, {ms(rate, 1100), {0x80, 60, 0}},
            {ms(rate, 1100), {0x80, 67, 0}},  {ms(rate, 13600), {0x90, 62, 110}}, {ms(rate, 14000), {0x80, 62, 0}},
        };
        // Indexed first by whether skipping is on, with false as 0 and true as 1, then by side.
        std::vector<float> out[2][2];
        for (const bool skipping : {false, true}) {
            Rig rig(rate, 512);
            // Undoes the bypass set by Rig: the reverb tail is what decays into silence here, so
            // it must be running.
            rig.client.patch.param[REVERB_BYPASS] = 0;
            rig.engine->set_silence_skipping(skipping);
            rig.render(ms(rate, 15000), 512, phrases, out[skipping][0], out[skipping][1]);
        }
        for (unsigned side = 0; side < 2; ++side) {
            ASSERT_EQ(out[0][side].size(), out[1][side].size());
            // Compares bits and not values, so even a zero with the opposite sign would count as a
            // change.
            EXPECT_EQ(std::memcmp(out[0][side].data(), out[1][side].data(), out[0][side].size() * sizeof(float)), 0);
            // The second phrase is heard, so the comparison covers a note after the silence.
            const size_t late = ms(rate, 13700);
            EXPECT_GT(*std::max_element(out[1][side].begin() + long(late), out[1][side].end()), 0.01f);
        }
    }
}
