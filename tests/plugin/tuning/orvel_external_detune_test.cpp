// The engine asks a tuning master about the notes it actually plays.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "patch/patch_defaults.h"
#include "synth/synth_poly.h"

namespace {

constexpr size_t ARP_ENABLED = 5 * 16 + 7;
constexpr unsigned char ARP_ON = 1;

// Remembers the first note asked about in each chunk: the one the voice plays.
struct RecordingTuner final : OrvelExternalTuner {
    // The query is const in the interface, so the records it writes have to be mutable.
    mutable std::set<int> asked;
    mutable std::set<int> first;
    // render sets this before each chunk and the first query clears it, so first gains at most one
    // note per chunk.
    mutable bool fresh = true;
    int cents = 0;
    int OrvelExternalTunerDetuned(uint8_t note) const override {
        if (fresh) first.insert(note);
        fresh = false;
        asked.insert(note);
        return cents;
    }
};

struct ExternalDetune : ::testing::Test {
    // Members are initialised in the order they are declared, so mapping must stay ahead of poly,
    // whose constructor takes it.
    synth_mapping_t mapping = synth_mapping_default;
    std::unique_ptr<synth_poly> poly = std::make_unique<synth_poly>(mapping);
    patch_t patch = patch_default();
    RecordingTuner tuner;
    unsigned now = 0;

    void SetUp() override {
        poly->cfg.external_tuner = &tuner;
        poly->cfg.poly = 0;
    }
    void midi(std::initializer_list<unsigned char> bytes) {
        poly->process_midi(bytes.begin(), static_cast<unsigned long>(bytes.size()), now);
    }
    void render(unsigned chunks) {
        float silence[SYNTH_CHUNK] = {}, l[SYNTH_CHUNK], r[SYNTH_CHUNK];
        // now carries on from one call to the next, so MIDI sent between renders is stamped with
        // the chunk about to be processed.
        for (unsigned c = 0; c < chunks; ++c, ++now) {
            tuner.fresh = true;
            poly->process(patch.param, now, double(now), nullptr, 0, silence, silence, l, r);
            for (float x : l) ASSERT_TRUE(std::isfinite(x));
        }
    }
};

TEST_F(ExternalDetune, ArpeggiatedNotesAreAskedForThemselves) {
    patch.param[ARP_ENABLED] = ARP_ON;
    midi({0x90, 60, 100});
    midi({0x90, 64, 100});
    // Both keys are held throughout, so the test looks in first rather than asked: each note must
    // have led a chunk, not merely been queried beside the other.
    render(2000);
    EXPECT_TRUE(tuner.first.count(60)) << "the arpeggio's lower note";
    EXPECT_TRUE(tuner.first.count(64));
}

TEST_F(ExternalDetune, PitchSourceNotesAreAskedToo) {
    midi({0x90, 60, 100});
    render(20);
    midi({0x90, 67, 100});
    // Clearing here forgets the queries made while 60 played alone, so finding 60 again means it
    // was asked about after 67 began.
    tuner.asked.clear();
    render(20);
    EXPECT_TRUE(tuner.asked.count(67));
    EXPECT_TRUE(tuner.asked.count(60)) << "the previous note, a pitch source";
}

TEST_F(ExternalDetune, FarDetunesStayFinite) {
    // 12700 cents is 127 semitones, the width of the MIDI note range, and the last two values are
    // the limits of a signed 16-bit integer.
    for (int cents : {12700, -12700, 32767, -32768}) {
        tuner.cents = cents;
        midi({0x90, 64, 100});
        render(50);
        midi({0x80, 64, 0});
        render(10);
    }
}

} // namespace
