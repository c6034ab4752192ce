#include <gtest/gtest.h>

#include <vector>

#include "osc_graph_pitch.h"
#include "osc_rig.h"
#include "patch/types/metapatch_types.h"
#include "support/signal_analysis.h"
#include "synth/dsp_random.h"
#include "synth/osc/physical/synth_dsp_osc_windlark.h"

namespace {

constexpr unsigned BYTE_LOSS = 4, BYTE_AM = 7, BYTE_PRESET = 8;
constexpr unsigned MONO_TRIGGER = 1;
constexpr double WINDLARK_TUNING_CENTS = 3.0;
constexpr double BREATH_CENTS = 5.0;

// The kernel on its own lines, so that a test can watch its crossfade.
struct reed_rig {
    float lines[4 * WINDLARK_LINE] = {};
    dsp_phy_reed_one reed;
    float out[SYNTH_CHUNK];
    reed_rig() {
        for (unsigned k = 0; k < 2; ++k)
            for (unsigned s = 0; s < 2; ++s) reed.kernel.cores[k].segment[s].line = lines + (2 * k + s) * WINDLARK_LINE;
    }
    void chunk(bool trigger) { reed.process(out, 60.0f, true, trigger, 0.8f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f); }
};

TEST(osc_windlark, a_retrigger_crossfades_over_1200_samples_and_a_second_one_waits) {
    auto rig = std::make_unique<reed_rig>();
    auto& k = rig->reed.kernel;
    rig->chunk(true);
    const unsigned first = k.current;
    EXPECT_TRUE(k.fading);
    // 1,200 samples are 25 chunks; a second trigger in chunk 10 is held.
    unsigned chunk = 1;
    for (; chunk < 25; ++chunk) {
        rig->chunk(chunk == 10);
        EXPECT_EQ(k.current, first) << "chunk " << chunk;
        EXPECT_NEAR(k.fade_in, float((chunk + 1) * SYNTH_CHUNK) / 1200.0f, 1e-3f) << "chunk " << chunk;
    }
    EXPECT_FALSE(k.fading);
    EXPECT_TRUE(k.pending);
    rig->chunk(false); // the held retrigger starts now
    EXPECT_NE(k.current, first);
    EXPECT_TRUE(k.fading);
    EXPECT_FALSE(k.pending);
}

// A retrigger under a steady breath (a legato phrase) fades into a bore that
// is already speaking, even the first time.
TEST(osc_windlark, a_retrigger_under_steady_breath_keeps_sounding) {
    auto rig = make_osc_rig(metapatch_type_osc_type_windlark, 48.0f);
    rig->bytes[BYTE_LOSS] = 64;
    rig->bytes[BYTE_AM] = 64;
    for (unsigned round = 0; round < 3; ++round) {
        rig->triggers[MONO_TRIGGER] = 1;
        rig->render(SYNTH_CHUNK);
        rig->triggers[MONO_TRIGGER] = 0;
        const std::vector<float> x = rig->render(24000);
        // Round 0 starts from rest; its first window holds the attack.
        for (size_t at = round == 0 ? 4800 : 0; at + 4800 <= x.size(); at += 4800)
            EXPECT_GT(signal_rms(x.data() + at, 4800), 0.15) << "round " << round << " at " << at;
    }
}

std::vector<float> windlark(unsigned char preset, float note, size_t n, bool builder_flag = false) {
    dsp_random_seed(5);
    auto rig = make_osc_rig(metapatch_type_osc_type_windlark, note);
    rig->bytes[BYTE_LOSS] = 64;
    rig->bytes[BYTE_AM] = 64;
    rig->bytes[BYTE_PRESET] = preset;
    rig->record.builder_input = builder_flag;
    rig->triggers[MONO_TRIGGER] = 1;
    std::vector<float> x = rig->render(SYNTH_CHUNK);
    rig->triggers[MONO_TRIGGER] = 0;
    std::vector<float> rest = rig->render(n);
    x.insert(x.end(), rest.begin(), rest.end());
    return x;
}

TEST(osc_windlark, reed_one_is_silent_at_the_ends_of_its_range) {
    for (float note : {1.0f, 20.0f, 32.0f, 104.0f, 110.0f, 127.0f}) {
        const std::vector<float> x = windlark(0, note, 48000);
        EXPECT_LT(signal_peak(x.data() + 36000, x.size() - 36000), 1e-4) << "note " << note;
    }
    const std::vector<float> inside = windlark(0, 33.0f, 48000);
    EXPECT_GT(signal_rms(inside.data() + 36000, inside.size() - 36000), 0.01);
}

TEST(osc_windlark, presets_above_3_play_reed_one) {
    const std::vector<float> reed_one = windlark(0, 60.0f, 4800);
    for (unsigned char preset : {4, 100, 255}) EXPECT_EQ(windlark(preset, 60.0f, 4800), reed_one) << int(preset);
    EXPECT_NE(windlark(1, 60.0f, 4800), reed_one);
}

// Where each preset's bore can reach: the flute's bore meets its lowest
// note below 48 and sounds sharp there, Reed One's meets its highest at 103,
// and the duduk and Breezelink jump to a subharmonic register above 93 at
// full breath.
TEST(osc_windlark, every_preset_plays_in_tune_through_the_engine) {
    struct range_t {
        unsigned char preset, low, high;
    };
    const range_t ranges[] = {{0, 33, 102}, {1, 48, 103}, {2, 33, 93}, {3, 33, 92}};
    for (const range_t& r : ranges) {
        std::vector<unsigned char> notes{r.low, r.high};
        for (unsigned n = r.low + 7u; n < r.high; n += 7u) notes.push_back(static_cast<unsigned char>(n));
        for (unsigned char note : notes) {
            const std::vector<float> x =
                osc_graph_render(metapatch_type_osc_type_windlark, note, [&](unsigned char* slot) {
                    slot[BYTE_LOSS] = 64;
                    slot[BYTE_AM] = 64;
                    slot[BYTE_PRESET] = r.preset;
                });
            EXPECT_NEAR(osc_graph_cents(x, note), 0.0, WINDLARK_TUNING_CENTS)
                << "preset " << int(r.preset) << " note " << int(note);
        }
    }
}

} // namespace

namespace {

// Cents off the note of preset `preset` at a steady breath, the kernel alone.
double breath_cents(const dsp_windlark_preset_t& preset, unsigned char note, float breath) {
    reed_rig rig;
    rig.reed.constants = preset.constants;
    rig.reed.tables = &preset.tables[0][0];
    std::vector<float> x;
    for (unsigned c = 0; c < 500 + 32768 / SYNTH_CHUNK; ++c) {
        rig.reed.process(rig.out, float(note), true, c == 0, breath, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f);
        if (c >= 500) x.insert(x.end(), rig.out, rig.out + SYNTH_CHUNK);
    }
    x.resize(32768);
    return osc_graph_cents(x, note);
}

} // namespace

// The breath opens the loss filter, whose delay the bore leaves out, so the
// breath does not bend the pitch: the flute, the duduk and Breezelink stay in
// tune from a moderate breath to a full one. (Reed One's length modulation
// follows the breath and lifts its pitch as the breath weakens, 13 cents at
// 0.8; a softer breath than 0.8 lets the others drift too, most at the top.)
TEST(osc_windlark, the_breath_does_not_bend_the_pitch) {
    struct case_t {
        const dsp_windlark_preset_t* preset;
        const char* name;
    };
    const case_t cases[] = {{&dsp_windlark_preset_flute, "flute"},
                            {&dsp_windlark_preset_duduk, "duduk"},
                            {&dsp_windlark_preset_breezelink, "breezelink"}};
    for (const case_t& c : cases)
        for (unsigned char note : {48, 60, 69, 84})
            for (float breath : {0.8f, 0.9f, 1.0f})
                EXPECT_NEAR(breath_cents(*c.preset, note, breath), 0.0, BREATH_CENTS)
                    << c.name << " note " << int(note) << " breath " << breath;
}
