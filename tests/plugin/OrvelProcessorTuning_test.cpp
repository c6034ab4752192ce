// Tuning slots, MIDI Tuning Standard messages and an MTS-ESP master, heard
// through the processor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "orvel_processor_session.h"
#include "patch/patch_defaults.h"
#include "plugin/OrvelStateXML.h"
#include "plugin/tuning/orvel_mts_esp.h"
#include "support/patch_bytes.h"
#include "support/signal_analysis.h"
#include "tuning/fake_mts.h"

namespace {

using patch_bytes::GENERAL_TUNING;
using patch_bytes::MAPPINGS;
using patch_bytes::MAPPING_STRIDE;
using patch_bytes::REVERB_BYPASS;

using namespace orvel_session;

// In the MIDI Tuning Standard an entry of three 0x7F bytes means "no change", so a table filled
// with this byte retunes nothing.
constexpr unsigned char KEEP = 0x7F;
constexpr double UNCHANGED_CENTS = 0.1;

// Note 69 is 440 Hz and 12 notes double it, so note 81 gives 880. Dividing by 12.0 keeps the
// fraction; integer division would give note 70 the pitch of note 69.
double equalTempered(int note) { return 440.0 * std::exp2((note - 69) / 12.0); }

// A bulk dump into `slot`; `entries` maps notes to semitones, every other note keeps its entry.
std::vector<unsigned char> bulkDump(unsigned char slot, const std::string& name,
                                    std::initializer_list<std::pair<int, int>> entries) {
    // Universal non-real-time header: 0x7F addresses every device, 0x08 0x01 marks a bulk tuning
    // dump and `slot` is the tuning program it fills.
    std::vector<unsigned char> m = {0xF0, 0x7E, 0x7F, 0x08, 0x01, slot};
    // The name field has a fixed 16 bytes: a longer name is cut and a shorter one padded with
    // zeros, or the entries after it would shift.
    for (size_t k = 0; k < 16; ++k) m.push_back(k < name.size() ? static_cast<unsigned char>(name[k]) : 0);
    std::vector<unsigned char> table(3 * 128, KEEP);
    for (const auto& [note, semitone] : entries) {
        // An entry is a semitone and a 14-bit fraction in two bytes. {69, 81} writes 81, 0, 0 at
        // offsets 207 to 209, which is exactly note 81.
        table[3 * size_t(note)] = static_cast<unsigned char>(semitone);
        table[3 * size_t(note) + 1] = 0;
        table[3 * size_t(note) + 2] = 0;
    }
    m.insert(m.end(), table.begin(), table.end());
    m.push_back(0);
    m.push_back(0xF7);
    return m;
}

// The real-time form for single notes: the 1 after `slot` counts the changes that follow, and the
// two zeros are the fraction, so the note lands exactly on `semitone`.
std::vector<unsigned char> noteChange(unsigned char slot, int note, int semitone) {
    return {0xF0, 0x7F, 0x7F, 0x08, 0x02, slot, 1, static_cast<unsigned char>(note),
            static_cast<unsigned char>(semitone), 0, 0, 0xF7};
}

// The processor is built with the fixture object, before SetUp resets the fake. The suite's tests
// share `fake`, so without that reset a master set by one test could reach the next.
struct ProcessorTuning : ::testing::Test {
    static void SetUpTestSuite() {
        // Set before the suite's first processor is built. `fake` opens the same library, so what
        // a test does to the master reaches the client in the processor.
        OrvelMTSSetLibraryPath(ORVEL_FAKE_MTS_MASTER);
        ASSERT_TRUE(fake.open(ORVEL_FAKE_MTS_MASTER));
    }
    void SetUp() override { fake.reset(); }

    std::unique_ptr<OrvelProcessor> p = prepared();

    // The parameter is one above the slot it selects: 3 plays slot 2 and 1 plays slot 0. The tests
    // pass 9 where they want standard pitch.
    void playPatchWithTuning(unsigned char tuning) {
        patch_t patch = patch_default();
        patch.param[GENERAL_TUNING] = tuning;
        // The reverb's modulated delays move the pitch of its wet sound.
        patch.param[REVERB_BYPASS] = 1;
        // A steady sine: no mapping moves its pitch.
        for (size_t m = 0; m < 32; ++m)
            patch.param[MAPPINGS + m * MAPPING_STRIDE + METAPATCH_MAPPING_SOURCE] = METAPATCH_MAPPING_UNASSIGNED;
        p->resetCurrentPatch(patch);
    }
    void send(const std::vector<unsigned char>& message) { render(*p, 1, {sysex(message)}); }
    // The frequency of `note` held for a second, measured over its second half.
    double frequencyOf(int note) {
        render(*p, 1, {juce::MidiMessage::allNotesOff(1)});
        const std::vector<float> out = render(*p, 100, {juce::MidiMessage::noteOn(1, note, 0.9f)});
        render(*p, 1, {juce::MidiMessage::noteOff(1, note)});
        // The onset lies in the first half; counting crossings gives a true pitch only where the
        // tone is steady.
        const size_t half = out.size() / 2;
        return signal_crossing_frequency(out.data() + half, half, RATE);
    }
    static inline fake_mts_t fake;
};

TEST_F(ProcessorTuning, BulkDumpIntoSlotTwoPlaysTheMappedNote) {
    send(bulkDump(2, "Octave A", {{69, 81}}));
    EXPECT_STREQ(p->tuning(2).name, "Octave A");
    playPatchWithTuning(3);
    EXPECT_EQ(p->activeTuning(), 2u);
    EXPECT_NEAR(signal_cents(frequencyOf(69), 880.0), 0.0, 0.1);
    EXPECT_NEAR(signal_cents(frequencyOf(70), equalTempered(70)), 0.0, UNCHANGED_CENTS) << "other notes keep their pitch";
    // Away from slot 2 the same key is back at 440 Hz, so the dump changed the slot and not the
    // pitch of the key everywhere.
    playPatchWithTuning(9);
    EXPECT_NEAR(signal_cents(frequencyOf(69), 440.0), 0.0, UNCHANGED_CENTS);
}

TEST_F(ProcessorTuning, SingleNoteChangeRetunesOnlyThatNoteWithoutAnUndoStep) {
    send(bulkDump(2, "Octave A", {{69, 81}}));
    playPatchWithTuning(3);
    // Read after the dump and the patch reset, so that steps from those two are not counted
    // against the single-note change.
    const unsigned long steps = p->undoHistory().position();
    send(noteChange(2, 60, 72));
    EXPECT_EQ(p->undoHistory().position(), steps);
    const OrvelTuning_t t = p->tuning(2);
    for (unsigned k = 0; k < 128; ++k) {
        // Note 69 still holds 81 from the dump: the change to note 60 must leave earlier entries
        // of the slot alone.
        const unsigned expected = k == 60 ? 72 : k == 69 ? 81 : k;
        EXPECT_EQ(t.table.semitone[k], expected) << k;
    }
    EXPECT_NEAR(signal_cents(frequencyOf(60), equalTempered(72)), 0.0, UNCHANGED_CENTS);
    EXPECT_NEAR(signal_cents(frequencyOf(62), equalTempered(62)), 0.0, UNCHANGED_CENTS);
}

TEST_F(ProcessorTuning, EveryRetuningOfOneBlockIsHeardBeforeTheMessageThreadRuns) {
    playPatchWithTuning(1); // slot 0
    p->handleMessageThreadWork();
    const unsigned long steps = p->undoHistory().position();
    // 128 single-note changes in one block, each note an octave up (the top
    // ones a fifth down).
    std::vector<juce::MidiMessage> changes;
    // Semitones end at 127: note 115 still goes up to 127, while 116 would reach 128 and goes down
    // to 109 instead.
    auto target = [](int note) { return note + 12 <= 127 ? note + 12 : note - 7; };
    for (int note = 0; note < 128; ++note) changes.push_back(sysex(noteChange(0, note, target(note))));
    // All 128 changes arrive in one block, and each entry is checked below, so losing even one of
    // them fails the test.
    block(*p, changes);
    // Heard at once, with no message-thread work in between.
    auto heard = [&](int note) {
        block(*p, {juce::MidiMessage::allNotesOff(1)});
        std::vector<float> out;
        for (int b = 0; b < 100; ++b) {
            const auto one = block(*p, b == 0 ? std::vector<juce::MidiMessage>{juce::MidiMessage::noteOn(1, note, 0.9f)}
                                              : std::vector<juce::MidiMessage>{});
            out.insert(out.end(), one.begin(), one.end());
        }
        block(*p, {juce::MidiMessage::noteOff(1, note)});
        const size_t half = out.size() / 2;
        return signal_crossing_frequency(out.data() + half, half, RATE);
    };
    for (int note : {45, 69, 90, 118})
        EXPECT_NEAR(signal_cents(heard(note), equalTempered(target(note))), 0.0, UNCHANGED_CENTS) << note;
    // A save right after holds them all; single-note changes add no undo step.
    const juce::MemoryBlock blob = save(*p);
    auto copy = std::make_unique<OrvelState_t>();
    OrvelStateSetDefault(*copy);
    ASSERT_TRUE(OrvelStateBlobRead(blob.getData(), blob.getSize(), *copy));
    for (int note = 0; note < 128; ++note) EXPECT_EQ(copy->tunings[0].table.semitone[note], target(note)) << note;
    EXPECT_EQ(p->undoHistory().position(), steps);
    p->handleMessageThreadWork();
    for (int note = 0; note < 128; ++note) EXPECT_EQ(p->tuning(0).table.semitone[note], target(note)) << note;
}

TEST_F(ProcessorTuning, AllKeepDumpChangesOnlyTheNameWithOneUndoStep) {
    send(bulkDump(4, "First", {{10, 30}}));
    const unsigned long steps = p->undoHistory().position();
    // The dump has no entries, so only the name is new, and the stored name drops the angle
    // brackets.
    send(bulkDump(4, "Second<>", {}));
    EXPECT_EQ(p->undoHistory().position(), steps + 1);
    const OrvelTuning_t t = p->tuning(4);
    EXPECT_STREQ(t.name, "Second");
    EXPECT_EQ(t.table.semitone[10], 30);
    tuning_table_t expected = tuning_table_identity();
    expected.semitone[10] = 30;
    EXPECT_EQ(std::memcmp(&t.table, &expected, sizeof expected), 0);
}

TEST_F(ProcessorTuning, MasterRetuningIsHeardAndNoMasterChangesNothing) {
    playPatchWithTuning(9);
    p->setMTSESPEnabled(true);
    EXPECT_TRUE(p->isMTSESPEnabled());
    EXPECT_FALSE(p->isMTSESPConnected());
    fake.retune(60, 0.37);
    EXPECT_NEAR(signal_cents(frequencyOf(60), equalTempered(60)), 0.0, UNCHANGED_CENTS) << "no master";
    // The retuning made earlier is heard only now. 0.37 semitone is 94.35 steps of 1/255; 94 steps
    // give 36.86 cents, inside the tolerance around 37.
    fake.set_master(true);
    EXPECT_TRUE(p->isMTSESPConnected());
    // Oscillators resolve pitch in steps of 1/255 semitone.
    EXPECT_NEAR(signal_cents(frequencyOf(60), equalTempered(60)), 37.0, 100.0 / 255.0);
    EXPECT_NEAR(signal_cents(frequencyOf(62), equalTempered(62)), 0.0, UNCHANGED_CENTS);
    p->setMTSESPEnabled(false);
    EXPECT_FALSE(p->isMTSESPConnected());
    EXPECT_NEAR(signal_cents(frequencyOf(60), equalTempered(60)), 0.0, UNCHANGED_CENTS);
}

TEST_F(ProcessorTuning, UndoRedoAndRestoreKeepTheFlagAndTheClientInAgreement) {
    const int clients = fake.client_count();
    const juce::MemoryBlock off = save(*p);
    // Taken while the flag is still off, so undo has a state without the client to return to.
    p->pushUndo();
    p->setMTSESPEnabled(true);
    const juce::MemoryBlock on = save(*p);
    EXPECT_EQ(fake.client_count(), clients + 1);
    p->undo();
    EXPECT_FALSE(p->currentState().mtsESPClient);
    EXPECT_FALSE(p->isMTSESPEnabled());
    EXPECT_EQ(fake.client_count(), clients);
    p->redo();
    EXPECT_TRUE(p->currentState().mtsESPClient);
    EXPECT_TRUE(p->isMTSESPEnabled());
    restore(*p, off);
    EXPECT_FALSE(p->isMTSESPEnabled());
    restore(*p, on);
    // Restoring the same state twice must not register a second client; the count below would then
    // be two above the start.
    restore(*p, on);
    EXPECT_TRUE(p->isMTSESPEnabled());
    EXPECT_EQ(fake.client_count(), clients + 1);
    p.reset();
    EXPECT_EQ(fake.client_count(), clients) << "destruction deregisters";
}

} // namespace
