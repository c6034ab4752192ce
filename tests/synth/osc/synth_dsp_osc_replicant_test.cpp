#include <gtest/gtest.h>

#include "synth/osc/synth_dsp_osc.h"
#include "synth/osc/synth_dsp_osc_replicant.h"

namespace {

constexpr unsigned char R = SYNTH_DSP_OSC_TYPE_REPLICANT;
constexpr unsigned char SINE = 34, SQUARE = 36, SAWTOOTH = 37;

} // namespace

// Which model each slot builds and whose bytes it plays, for the chunk's
// three type bytes.
TEST(SynthDspOscReplicant, ResolvesEachSlotOfAChunk) {
    struct resolve_case {
        unsigned char types[SYNTH_DSP_OSC_SLOTS];
        unsigned slot;
        unsigned char type;   // type to build
        unsigned char source; // slot whose bytes are the parameters
        bool replicant;
        bool builds; // whether the factory yields a model for `type`
    };
    const resolve_case cases[] = {
        {{SAWTOOTH, SINE, SQUARE}, 0, SAWTOOTH, 0, false, true},
        {{SAWTOOTH, SINE, SQUARE}, 2, SQUARE, 2, false, true},
        {{R, SINE, SQUARE}, 0, R, 0, true, false},             // first slot: plays nothing
        {{R, R, SQUARE}, 1, R, 1, true, false},                // only replicants below
        {{R, R, R}, 2, R, 2, true, false},
        {{0, R, SQUARE}, 1, 0, 0, true, false},                // the source is empty
        {{SAWTOOTH, SINE, R}, 2, SINE, 1, true, true},         // the nearest model below
        {{SAWTOOTH, R, R}, 2, SAWTOOTH, 0, true, true},        // behind another replicant
        {{SAWTOOTH, R, R}, 1, SAWTOOTH, 0, true, true},
        {{SINE, 0, R}, 2, 0, 1, true, false},                  // nearest non-replicant is empty
        {{61, R, 0}, 1, 61, 0, true, false},                   // an unknown source type
        {{SAWTOOTH, 0, SINE}, 1, 0, 1, false, false},
    };
    for (const resolve_case& c : cases) {
        const synth_dsp_osc_slot_source_t r = synth_dsp_osc_resolve_slot(c.types, c.slot);
        const std::string at = "types " + std::to_string(c.types[0]) + "," + std::to_string(c.types[1]) + "," +
                               std::to_string(c.types[2]) + " slot " + std::to_string(c.slot);
        EXPECT_EQ(r.type, c.type) << at;
        EXPECT_EQ(r.source, c.source) << at;
        EXPECT_EQ(r.replicant, c.replicant) << at;
        EXPECT_EQ(synth_dsp_osc_type_is_model(r.type), c.builds) << at;
    }
}

// A change of the source's type reaches the replicant in the same chunk.
TEST(SynthDspOscReplicant, FollowsTheSourceTypeAtOnce) {
    unsigned char types[SYNTH_DSP_OSC_SLOTS] = {SAWTOOTH, R, SQUARE};
    EXPECT_EQ(synth_dsp_osc_resolve_slot(types, 1).type, SAWTOOTH);
    types[0] = SINE;
    EXPECT_EQ(synth_dsp_osc_resolve_slot(types, 1).type, SINE);
    types[0] = 0;
    EXPECT_EQ(synth_dsp_osc_resolve_slot(types, 1).type, 0);
}
