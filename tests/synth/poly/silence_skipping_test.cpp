// Skipping work on silence must not be heard or seen: phrases with long
// silences between them render bit for bit the same, and show the same
// feedback, with the skipping on and off.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "patch/stored/factory_bank_data.h"
#include "patch/patch_defaults.h"
#include "patch/stored/patch_record.h"
#include "synth/dsp_random.h"
#include "synth/synth_dsp_patch.h"
#include "synth/synth_poly.h"

namespace {

constexpr uint64_t SEED = 0x5EED0025u;

// What a render leaves to compare: the audio, and per chunk the snapshot
// without its two pointers, with the records they point to.
struct take_t {
    std::vector<float> left, right;
    std::vector<unsigned char> feedback;
};

constexpr size_t SNAPSHOT_HEAD = offsetof(patch_snapshot_t, mapping_outputs);
constexpr size_t SNAPSHOT_TAIL = offsetof(patch_snapshot_t, value_sources);

struct event_t {
    unsigned ms;
    unsigned char status, note, velocity;
};

// A chord, its release, ten seconds of nothing, and the phrase again on
// other notes; then a single note after another long silence.
const std::vector<event_t> PHRASES = {
    {10, 0x90, 60, 100},     {10, 0x90, 64, 90},     {10, 0x90, 67, 80},    {600, 0x80, 60, 0},
    {600, 0x80, 64, 0},      {600, 0x80, 67, 0},     {13600, 0x90, 62, 100}, {13610, 0x90, 69, 70},
    {14100, 0x80, 62, 0},    {14100, 0x80, 69, 0},   {25100, 0x90, 57, 127}, {25400, 0x80, 57, 0},
};
constexpr unsigned RENDER_MS = 26500;

// A shorter take: a chord, its release, three seconds of nothing, a note.
const std::vector<event_t> SHORT_PHRASES = {
    {10, 0x90, 60, 100}, {10, 0x90, 67, 80}, {400, 0x80, 60, 0}, {400, 0x80, 67, 0},
    {3900, 0x90, 62, 110}, {4200, 0x80, 62, 0},
};
constexpr unsigned SHORT_RENDER_MS = 5000;

// How the engine is set for a take besides the patch.
struct setting_t {
    synth_dsp_monitor_point_t point = SYNTH_DSP_MONITOR_NONE;
    float level = synth_cfg_default.level;
};

take_t render(const patch_t& patch, bool skipping, const std::vector<event_t>& events = PHRASES,
              unsigned render_ms = RENDER_MS, setting_t setting = {}) {
    dsp_random_seed(SEED);
    synth_mapping_t mapping = synth_mapping_default;
    auto poly = std::make_unique<synth_poly>(mapping);
    poly->set_silence_skipping(skipping);
    poly->set_monitor_point(setting.point);
    poly->cfg.level = setting.level;
    take_t take;
    take.left.reserve(size_t(render_ms) * SYNTH_CHUNK);
    take.right.reserve(size_t(render_ms) * SYNTH_CHUNK);
    const float silence[SYNTH_CHUNK] = {};
    float l[SYNTH_CHUNK], r[SYNTH_CHUNK];
    size_t next = 0;
    for (unsigned ms = 0; ms < render_ms; ++ms) {
        for (; next < events.size() && events[next].ms == ms; ++next) {
            const unsigned char bytes[] = {events[next].status, events[next].note, events[next].velocity};
            poly->process_midi(bytes, sizeof bytes, ms);
        }
        poly->process(patch.param, ms, double(ms), nullptr, 0, silence, silence, l, r);
        take.left.insert(take.left.end(), l, l + SYNTH_CHUNK);
        take.right.insert(take.right.end(), r, r + SYNTH_CHUNK);
        // The editor's view every 30 ms, as its timer takes it.
        if (ms % 30 != 0) continue;
        const patch_snapshot_t& s = poly->snapshot();
        const auto* bytes = reinterpret_cast<const unsigned char*>(&s);
        take.feedback.insert(take.feedback.end(), bytes, bytes + SNAPSHOT_HEAD);
        take.feedback.insert(take.feedback.end(), bytes + SNAPSHOT_TAIL, bytes + sizeof s);
        for (const float* record : {s.mapping_outputs, s.signal_levels}) {
            const size_t n = record == s.mapping_outputs ? SYNTH_MAPPING_RESULTS : SYNTH_DSP_SIGNAL_LEVELS;
            if (record == nullptr) continue;
            const auto* b = reinterpret_cast<const unsigned char*>(record);
            take.feedback.insert(take.feedback.end(), b, b + n * sizeof(float));
        }
    }
    return take;
}

// The first sample where two renders part, or -1.
long first_difference(const std::vector<float>& a, const std::vector<float>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return long(i);
    return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
}

struct case_t {
    std::string name;
    patch_t patch;
};

// A reverb that rings on well into the silence.
patch_t wet_patch() {
    patch_t wet = patch_default();
    wet.param[SYNTH_DSP_MIX_MAIN + SYNTH_DSP_MIX_REVERB] = 127;
    wet.param[SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_SEND] = 127;
    wet.param[SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_DRY_WET] = 90;
    wet.param[SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_TIME] = 100;
    wet.param[SYNTH_DSP_REVERB + SYNTH_DSP_REVERB_BYPASS] = 0;
    return wet;
}

std::vector<case_t> cases() {
    std::vector<case_t> list;
    list.push_back({"default", patch_default()});
    list.push_back({"default with a long reverb", wet_patch()});
    std::vector<patch_t> bank(PATCH_BANK_SIZE);
    const unsigned long described = patch_bank_read(bank.data(), factory_bank_data, factory_bank_data_size);
    for (unsigned long i = 0; i < described; ++i)
        if (!patch_is_empty(bank[i])) list.push_back({"factory " + std::to_string(i) + " " + bank[i].name, bank[i]});
    return list;
}

// The patches are dealt round shards that run side by side, each a share of
// the default patches and of the bank.
constexpr unsigned SHARDS = 16;

class SilenceSkippingShard : public testing::TestWithParam<unsigned> {};

TEST_P(SilenceSkippingShard, PhrasesAcrossLongSilencesRenderAndShowTheSameAsWithout) {
    const std::vector<case_t> list = cases();
    ASSERT_GT(list.size(), 2 * SHARDS);
    for (size_t i = GetParam(); i < list.size(); i += SHARDS) {
        const case_t& c = list[i];
        SCOPED_TRACE(c.name);
        const take_t plain = render(c.patch, false);
        const take_t skipped = render(c.patch, true);
        EXPECT_EQ(first_difference(plain.left, skipped.left), -1);
        EXPECT_EQ(first_difference(plain.right, skipped.right), -1);
        EXPECT_TRUE(plain.feedback == skipped.feedback);
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, SilenceSkippingShard, testing::Range(0u, SHARDS));

// Auditioning one point of the chain, and a negative master level (which
// turns the silence of the output stages into -0), skip nothing that shows.
TEST(SilenceSkipping, AuditionedPointsAndAnInvertedLevelRenderAndShowTheSameAsWithout) {
    const struct {
        const char* name;
        setting_t setting;
    } settings[] = {
        {"oscillator 1", {SYNTH_DSP_MONITOR_OSC1, synth_cfg_default.level}},
        {"oscillator 2", {static_cast<synth_dsp_monitor_point_t>(SYNTH_DSP_MONITOR_OSC1 + 1), synth_cfg_default.level}},
        {"effect 1", {SYNTH_DSP_MONITOR_FX1, synth_cfg_default.level}},
        {"main bus", {SYNTH_DSP_MONITOR_MAIN, synth_cfg_default.level}},
        {"aux bus", {SYNTH_DSP_MONITOR_AUX, synth_cfg_default.level}},
        {"reverb", {SYNTH_DSP_MONITOR_REVERB, synth_cfg_default.level}},
        {"inverted level", {SYNTH_DSP_MONITOR_NONE, -0.6f}},
    };
    // Oscillator 1 mixed into neither bus: the voice is silent while the
    // oscillator it auditions plays.
    patch_t unmixed = patch_default();
    unmixed.param[SYNTH_DSP_MIX_MAIN + SYNTH_DSP_MIX_OSC1] = 0;
    unmixed.param[SYNTH_DSP_MIX_AUX + SYNTH_DSP_MIX_OSC1] = 0;
    for (const patch_t& patch : {patch_default(), wet_patch(), unmixed}) {
        for (const auto& s : settings) {
            SCOPED_TRACE(s.name);
            const take_t plain = render(patch, false, SHORT_PHRASES, SHORT_RENDER_MS, s.setting);
            const take_t skipped = render(patch, true, SHORT_PHRASES, SHORT_RENDER_MS, s.setting);
            EXPECT_EQ(first_difference(plain.left, skipped.left), -1);
            EXPECT_EQ(first_difference(plain.right, skipped.right), -1);
            EXPECT_TRUE(plain.feedback == skipped.feedback);
        }
    }
}

} // namespace
