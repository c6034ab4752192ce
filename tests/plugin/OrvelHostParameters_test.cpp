/*
 * Checks the host's view of the exported parameters against the patch bytes behind them. A host
 * write goes through setValue into the patch, and the editor hears of it through
 * hostParameterListener on the message thread; editor changes and whole-patch operations travel
 * the other way, to the JUCE listeners in Counts. Writes and restores made on another thread leave
 * work that the tests carry out by calling handleMessageThreadWork themselves, so they can check
 * the state before and after it.
 */
#include "plugin/params/OrvelHostParameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "orvel_processor_session.h"
#include "patch/patch_defaults.h"
#include "plugin/OrvelStateXML.h"
#include "support/signal_analysis.h"

namespace {

using namespace orvel_session;

constexpr int VOLUME = 28;
constexpr int TUNING = 32;
constexpr int POLYPHONY_MODE = 33;
constexpr int MORPH = 12;

// Records what a host would hear, as both parameter and processor listener. values keeps the
// parameter indices in order of arrival, so a test can check which ones were told and how often.
struct Counts final : juce::AudioProcessorParameter::Listener, juce::AudioProcessorListener {
    std::vector<int> values;
    int gestureBegins = 0, gestureEnds = 0, programChanges = 0;
    void parameterValueChanged(int index, float) override { values.push_back(index); }
    void parameterGestureChanged(int, bool starting) override { ++(starting ? gestureBegins : gestureEnds); }
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override {
        programChanges += details.programChanged ? 1 : 0;
    }
    void clear() { *this = Counts(); }
    // Used by clear(): the object keeps its address and so stays registered while its counts go
    // back to zero. A new counter has to be copied here too, or clear() would not reset it.
    Counts& operator=(const Counts& o) {
        values = o.values;
        gestureBegins = o.gestureBegins;
        gestureEnds = o.gestureEnds;
        programChanges = o.programChanges;
        return *this;
    }
};

struct HostParameters : ::testing::Test {
    std::unique_ptr<OrvelProcessor> p = prepared();
    Counts counts;

    juce::AudioProcessorParameter& param(int k) { return *p->getParameters()[k]; }
    void listen() {
        for (auto* q : p->getParameters()) q->addListener(&counts);
        p->addListener(&counts);
    }
    // counts is declared after p and is destroyed before it, so the listeners have to come off
    // here; otherwise the processor would hold pointers to a dead object. In a test that never
    // called listen() there is nothing to remove.
    void TearDown() override {
        for (auto* q : p->getParameters()) q->removeListener(&counts);
        p->removeListener(&counts);
    }
    unsigned char stateByte(int k) {
        return *patch_param(p->currentState().currentPatch.param, OrvelExportedParamCoords[static_cast<size_t>(k)]);
    }
    // Puts a raw byte into the patch without clamping, so a test can store values outside a
    // parameter's type, such as 255 for the three polyphony modes. The lock covers the write only
    // and is released before stateEdited().
    void setStateByte(int k, unsigned char b) {
        {
            const juce::ScopedLock sl(p->stateLock);
            *patch_param(p->editableState().currentPatch.param, OrvelExportedParamCoords[static_cast<size_t>(k)]) = b;
        }
        p->stateEdited();
    }
};

TEST_F(HostParameters, AllThirtyFourAtTheirPositions) {
    const char* names[ORVEL_EXPORTED_PARAMS] = {
        "Timbre",       "Color",        "Chaos",          "Position",       "Geometry",       "Material",
        "Decay",        "Pitch (semitones)", "Resonate",  "Drive",          "Body",           "Space",
        "Morph",        "Source 2",     "FX 1",           "FX 2",           "Timbre Alt",     "Color Alt",
        "Chaos Alt",    "Position Alt", "Geometry Alt",   "Material Alt",   "Decay Alt",      "Pitch (fine)",
        "Resonate Alt", "Drive Alt",    "Body Alt",       "Space Alt",      "Volume",         "Source 2 Alt",
        "FX 1 Alt",     "FX 2 Alt",     "Tuning",         "Polyphony mode"};
    const auto& params = p->getParameters();
    ASSERT_EQ(params.size(), ORVEL_EXPORTED_PARAMS);
    for (int k = 0; k < ORVEL_EXPORTED_PARAMS; ++k) {
        SCOPED_TRACE(k);
        auto* q = params[k];
        EXPECT_EQ(q->getParameterIndex(), k);
        // Host identifiers come from the index, not from a hashed string id.
        EXPECT_EQ(dynamic_cast<juce::AudioProcessorParameterWithID*>(q), nullptr);
        EXPECT_EQ(q->getName(100), names[k]);
        EXPECT_EQ(p->indexOfExportedParam(q), k);
        const metapatch_param_coords_t c = OrvelExportedParamCoords[static_cast<size_t>(k)];
        EXPECT_EQ(p->exportedParamForCoords(c), q);
        auto* orv = dynamic_cast<ORVAudioParameter*>(q);
        ASSERT_NE(orv, nullptr);
        EXPECT_EQ(orv->identifier(), juce::String::formatted("Param%d_%d_%d", c.section, c.slot, c.param));
        const int steps = k == TUNING ? 10 : k == POLYPHONY_MODE ? 3 : 128;
        EXPECT_EQ(q->getNumSteps(), steps);
        EXPECT_EQ(q->isDiscrete(), steps != 128);
        EXPECT_TRUE(q->isAutomatable());
    }
    // Coordinates that are not exported give the count itself as index, one past the last valid
    // position, and a null parameter.
    EXPECT_EQ(p->exportedParamIndexForCoords({0, 1, 0, 0}), ORVEL_EXPORTED_PARAMS);
    EXPECT_EQ(p->exportedParamForCoords({0, 1, 0, 0}), nullptr);
    EXPECT_EQ(param(16).getName(6), "Timbre");
}

TEST_F(HostParameters, ValuesStayWithinZeroAndOneForEveryByte) {
    // Steps of 3 from 0 end exactly on 255, so the highest byte is covered. Bytes beyond a type's
    // last value must still give a valid host value and some text.
    for (int b = 0; b < 256; b += 3) {
        setStateByte(VOLUME, static_cast<unsigned char>(b));
        setStateByte(TUNING, static_cast<unsigned char>(b));
        setStateByte(POLYPHONY_MODE, static_cast<unsigned char>(b));
        for (int k : {VOLUME, TUNING, POLYPHONY_MODE}) {
            const float v = param(k).getValue();
            EXPECT_GE(v, 0.0f) << k << " byte " << b;
            EXPECT_LE(v, 1.0f) << k << " byte " << b;
            EXPECT_FALSE(param(k).getText(v, 0).isEmpty());
        }
    }
    for (auto* q : p->getParameters()) {
        EXPECT_GE(q->getDefaultValue(), 0.0f);
        EXPECT_LE(q->getDefaultValue(), 1.0f);
    }
    // One-value and reversed types, from the catalogue's shapes.
    metapatch_type_t single = *ORVAudioParameterDescriptor({0, 5, 4, 0})->type; // a range type
    // With min equal to max, or with one ordinal value, the span between first and last value is
    // zero. The two comparisons below would also fail for a NaN, which a division of zero by that
    // span would give.
    single.min = single.max = 4;
    metapatch_type_t ordinal = *ORVAudioParameterDescriptor({0, 0, 7, 0})->type;
    ordinal.value_count = 1;
    for (int b = 0; b < 256; ++b) {
        for (const metapatch_type_t* t : {&single, &ordinal}) {
            const float v = ORVParamValueForByte(*t, static_cast<unsigned char>(b));
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
    // 0.7 gives the only value there is, 4 for the range and 0 for the ordinal, and a NaN gives 0
    // as well.
    EXPECT_EQ(ORVParamByteForValue(single, 0.7f), 4);
    EXPECT_EQ(ORVParamByteForValue(ordinal, 0.7f), 0);
    EXPECT_EQ(ORVParamByteForValue(ordinal, std::nanf("")), 0);
}

TEST_F(HostParameters, OrdinalTextRoundTrips) {
    for (int k : {TUNING, POLYPHONY_MODE}) {
        auto& q = param(k);
        const int n = q.getNumSteps();
        for (int j = 0; j < n; ++j) {
            const float v = float(j) / float(n - 1);
            const juce::String text = q.getText(v, 0);
            EXPECT_FALSE(text.isEmpty());
            EXPECT_FLOAT_EQ(q.getValueForText(text), v) << k << ": " << text;
        }
        EXPECT_FLOAT_EQ(q.getValueForText(q.getText(1.0f, 0)), 1.0f);
        // Unknown text gives back the parameter's current value.
        EXPECT_FLOAT_EQ(q.getValueForText("no such value"), q.getValue());
    }
    EXPECT_EQ(param(TUNING).getText(1.0f, 0), "Equal temperament");
    EXPECT_EQ(param(TUNING).getText(1.0f, 5), "Equal");
}

// A port without a processor: one byte serves every index, and writes counts the calls. It starts
// at 1, the lowest value of the 1..8 range used below.
struct LonePort final : ORVAudioParameterPort {
    unsigned char byte = 1;
    int writes = 0;
    unsigned char exportedByte(int) const override { return byte; }
    void exportedByteWritten(int, unsigned char b) override {
        byte = b;
        ++writes;
    }
};

TEST(HostParameterRange, TextIsClampedNotWrapped) {
    LonePort port;
    auto q = ORVNewAudioParameter(0, {0, 5, 4, 0}, port); // 1..8
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->getNumSteps(), 8);
    // Values are spaced by sevenths, so "4" is (4 - 1) / 7. Numbers outside 1..8 go to the nearer
    // end, even one too long for a 64-bit integer.
    struct {
        const char* text;
        float value;
    } cases[] = {{"1", 0.0f}, {"4", 3.0f / 7.0f}, {"8", 1.0f}, {"20", 1.0f}, {"264", 1.0f},
                 {"-3", 0.0f}, {"99999999999999999999", 1.0f}, {"", 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(q->getValueForText(c.text), c.value) << c.text;
    EXPECT_EQ(q->getText(1.0f, 0), "8");
    // 0.5 lies midway, at 4.5, and is stored as 4. The second identical write finds the byte
    // unchanged and does not reach the port.
    q->setValue(0.5f);
    EXPECT_EQ(port.byte, 4);
    q->setValue(0.5f);
    EXPECT_EQ(port.writes, 1);
    EXPECT_EQ(ORVNewAudioParameter(0, {1, 0, 0, 0}, port), nullptr) << "typed section";
    EXPECT_EQ(ORVNewAudioParameter(0, {0, 0, 40, 0}, port), nullptr) << "no such parameter";
    EXPECT_EQ(ORVNewAudioParameter(0, {9, 0, 0, 0}, port), nullptr) << "no such section";
}

TEST_F(HostParameters, HostWriteTellsTheEditorOnceAndOnlyOnChange) {
    int told = 0;
    p->hostParameterListener = [&told](metapatch_param_coords_t c) {
        EXPECT_EQ(c.slot, 0);
        EXPECT_EQ(c.param, 7);
        ++told;
    };
    // 0.6 of the way through modes 0 to 2 is 1.2, stored as 1. Repeating it changes no byte, and
    // the message-thread work is run to show that no notice was left pending.
    param(POLYPHONY_MODE).setValue(0.6f);
    EXPECT_EQ(stateByte(POLYPHONY_MODE), 1);
    EXPECT_EQ(told, 1);
    param(POLYPHONY_MODE).setValue(0.6f);
    p->handleMessageThreadWork();
    EXPECT_EQ(told, 1);
    // The listener refers to the local told, so it is taken off before the test body ends, while p
    // lives on in the fixture.
    p->hostParameterListener = nullptr;
    param(POLYPHONY_MODE).setValue(1.0f); // no editor: the byte still changes
    EXPECT_EQ(stateByte(POLYPHONY_MODE), 2);
}

TEST(HostParameterAutomation, AWriteOnTheAudioThreadChangesTheNextChunk) {
    // Two instances play the same note; one is automated between chunks.
    auto a = prepared(48);
    auto b = prepared(48);
    for (auto* q : {a.get(), b.get()}) q->resetCurrentPatch(patch_default());
    const std::vector<juce::MidiMessage> note = {juce::MidiMessage::noteOn(1, 69, 1.0f)};
    // Both instances must render identical chunks first; only then can a later difference be put
    // down to the one parameter write.
    for (int k = 0; k < 600; ++k) {
        const auto x = block(*a, k == 0 ? note : std::vector<juce::MidiMessage>{}, 48);
        const auto y = block(*b, k == 0 ? note : std::vector<juce::MidiMessage>{}, 48);
        ASSERT_EQ(x, y);
    }
    int told = 0;
    a->hostParameterListener = [&told](metapatch_param_coords_t) { ++told; };
    std::thread([&] { a->getParameters()[VOLUME]->setValue(0.0f); }).join();
    EXPECT_EQ(a->getParameters()[VOLUME]->getValue(), 0.0f);
    // Counts the chunks that still match after the write, giving up at 20. Zero means that the
    // very first chunk already differed.
    int same = 0;
    while (same < 20 && block(*a, {}, 48) == block(*b, {}, 48)) ++same;
    EXPECT_EQ(same, 0);
    EXPECT_EQ(told, 0) << "the editor hears of it on the message thread";
    a->handleMessageThreadWork();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(*patch_param(a->currentState().currentPatch.param, OrvelExportedParamCoords[VOLUME]), 0);
}

// Host writes made off the message thread, then an operation that brings a
// whole patch: every parameter reads that patch at once, and no write is
// played or stored after it.
TEST(HostParameterSupersede, RestoreProgramUndoRedoAndResetDropEarlierWrites) {
    // One way of bringing in a whole patch. before prepares the history, operation runs after the
    // host writes, and expected tells which patch must win.
    struct Case {
        const char* what;
        std::function<void(OrvelProcessor&)> before; // sets the scene
        std::function<void(OrvelProcessor&, const juce::MemoryBlock&)> operation;
        std::function<patch_t(OrvelProcessor&, const juce::MemoryBlock&)> expected;
    };
    auto bank = [](int k) {
        return [k](OrvelProcessor& q, const juce::MemoryBlock&) { return q.currentState().bank[k]; };
    };
    // Decodes the saved blob apart from the processor, so the restore is compared with what was
    // stored rather than with its own result.
    auto savedPatch = [](OrvelProcessor&, const juce::MemoryBlock& blob) {
        auto s = std::make_unique<OrvelState_t>();
        OrvelStateSetDefault(*s);
        OrvelStateBlobRead(blob.getData(), blob.getSize(), *s);
        return s->currentPatch;
    };
    auto nothing = [](OrvelProcessor&) {};
    const std::vector<Case> cases = {
        {"restore", nothing, [](OrvelProcessor& q, const juce::MemoryBlock& b) { restore(q, b); }, savedPatch},
        {"restore on a host thread", nothing,
         [](OrvelProcessor& q, const juce::MemoryBlock& b) {
             std::thread([&] { q.setStateInformation(b.getData(), static_cast<int>(b.getSize())); }).join();
         },
         savedPatch},
        {"host program", nothing, [](OrvelProcessor& q, const juce::MemoryBlock&) { q.setCurrentProgram(6); }, bank(6)},
        {"host program on a host thread", nothing,
         [](OrvelProcessor& q, const juce::MemoryBlock&) { std::thread([&] { q.setCurrentProgram(5); }).join(); },
         bank(5)},
        {"MIDI program", nothing,
         [](OrvelProcessor& q, const juce::MemoryBlock&) { block(q, {juce::MidiMessage::programChange(1, 6)}); },
         bank(6)},
        {"undo", [](OrvelProcessor& q) { q.setPatchIndex(6); },
         [](OrvelProcessor& q, const juce::MemoryBlock&) { q.undo(); }, bank(0)},
        {"redo",
         [](OrvelProcessor& q) {
             q.setPatchIndex(6);
             q.undo();
         },
         [](OrvelProcessor& q, const juce::MemoryBlock&) { q.redo(); }, bank(6)},
        {"reset", nothing, [](OrvelProcessor& q, const juce::MemoryBlock&) { q.resetCurrentPatch(patch_default()); },
         [](OrvelProcessor&, const juce::MemoryBlock&) { return patch_default(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = prepared();
        render(*p, 10);
        const juce::MemoryBlock blob = save(*p);
        c.before(*p);
        // Taken before the host writes, so that these cannot find their way into the expected
        // patch.
        const patch_t expected = c.expected(*p, blob);
        const auto& params = p->getParameters();
        auto typeOf = [](int k) -> const metapatch_type_t& {
            return *ORVAudioParameterDescriptor(OrvelExportedParamCoords[static_cast<size_t>(k)])->type;
        };
        auto expectedValue = [&](int k) {
            return ORVParamValueForByte(typeOf(k), *patch_param(expected.param, OrvelExportedParamCoords[size_t(k)]));
        };
        // Each write lands away from the value the operation brings;
        // "Volume" goes to silence.
        std::thread([&] {
            for (int k = 0; k < ORVEL_EXPORTED_PARAMS; ++k) params[k]->setValue(expectedValue(k) < 0.5f ? 1.0f : 0.0f);
        }).join();
        // Holds only while the expected patch has a volume of at least 0.5. A lower one would send
        // the write to 1, and the silence check further down would prove nothing.
        ASSERT_EQ(params[VOLUME]->getValue(), 0.0f);
        c.operation(*p, blob);
        // Values must be right before any message-thread work. The render comes before that work
        // too, so a write still waiting could be heard, and the checks after
        // handleMessageThreadWork show that none is stored late.
        for (int k = 0; k < ORVEL_EXPORTED_PARAMS; ++k) EXPECT_EQ(params[k]->getValue(), expectedValue(k)) << k;
        const std::vector<float> out = render(*p, 60, {juce::MidiMessage::noteOn(1, 60, 0.9f)});
        EXPECT_GT(signal_rms(out.data() + out.size() / 2, out.size() / 2), 0.001) << "a superseded volume of 0 played";
        p->handleMessageThreadWork();
        for (int k = 0; k < ORVEL_EXPORTED_PARAMS; ++k) {
            EXPECT_EQ(*patch_param(p->currentState().currentPatch.param, OrvelExportedParamCoords[size_t(k)]),
                      *patch_param(expected.param, OrvelExportedParamCoords[size_t(k)]))
                << k;
            EXPECT_EQ(params[k]->getValue(), expectedValue(k)) << k;
        }
    }
}

TEST_F(HostParameters, HostHearsNewValuesAfterProgramChangeUndoRedoResetAndRestore) {
    const juce::MemoryBlock blob = save(*p);
    listen();
    // A whole new patch sends one value notice for each exported parameter and at least one
    // program change, but no gestures, as those mark a user's edit. The counts are cleared for the
    // next operation.
    auto expectRefresh = [this](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(counts.values.size(), size_t(ORVEL_EXPORTED_PARAMS));
        EXPECT_EQ(counts.gestureBegins, 0);
        EXPECT_EQ(counts.gestureEnds, 0);
        EXPECT_GE(counts.programChanges, 1);
        counts.clear();
    };
    p->setPatchIndex(3);
    expectRefresh("program change");
    p->undo();
    expectRefresh("undo");
    p->redo();
    expectRefresh("redo");
    p->resetCurrentPatch(patch_test());
    expectRefresh("reset");
    restore(*p, blob);
    expectRefresh("restore");
    // A restore on another thread reaches the host on the message thread.
    std::thread([&] { p->setStateInformation(blob.getData(), static_cast<int>(blob.getSize())); }).join();
    EXPECT_TRUE(counts.values.empty());
    p->handleMessageThreadWork();
    expectRefresh("restore off the message thread");
}

TEST_F(HostParameters, EditorChangesReachTheHostAsGestures) {
    listen();
    patch_update_t report;
    patch_update_fill(report);
    // A report entry names a parameter by its index within the slot: 11 in general slot 6 is
    // exported at position 12.
    report[metapatch.global_index[0][6]] = 11; // Morph
    p->onCurrentPatchUpdate(report);
    EXPECT_EQ(counts.values, std::vector<int>{MORPH});
    EXPECT_EQ(counts.gestureBegins, 1);
    EXPECT_EQ(counts.gestureEnds, 1);
    counts.clear();

    patch_update_fill(report);
    // "Several" does not say which, so all five exported parameters of general slot 0 are sent, in
    // list order.
    report[metapatch.global_index[0][0]] = PATCH_UPDATE_SEVERAL;
    p->onCurrentPatchUpdate(report);
    EXPECT_EQ(counts.values, (std::vector<int>{7, 23, VOLUME, TUNING, POLYPHONY_MODE}));
    counts.clear();

    // A drag: one gesture, a value per step, and no extra gesture at the flush.
    const metapatch_param_coords_t timbre = OrvelExportedParamCoords[0];
    p->beginContinuousGesture(timbre);
    // Three updates here and one from the report below make the four values counted at the end.
    // The open gesture covers the report, so it adds no begin or end of its own.
    for (int step = 0; step < 3; ++step) p->updateContinuousGesture(timbre, 0.1f * float(step));
    patch_update_fill(report);
    report[metapatch.global_index[0][6]] = 0;
    p->onCurrentPatchUpdate(report);
    p->endContinuousGesture(timbre);
    EXPECT_EQ(counts.gestureBegins, 1);
    EXPECT_EQ(counts.gestureEnds, 1);
    EXPECT_EQ(counts.values.size(), 4u);
    counts.clear();
    p->beginContinuousGesture({0, 1, 0, 0}); // not exported
    EXPECT_EQ(counts.gestureBegins, 0);
}

} // namespace
