/*
 * Drives the processor the way a host does, with audio blocks, MIDI, bus layouts, saved states and
 * program choices, and checks both the sound and the stored state. Program changes and tuning
 * dumps take two steps: the audio thread plays a new program at once, while currentState() follows
 * only when handleMessageThreadWork() runs, so many tests look before and after that call. Tests
 * that render prepare the processor first, and bus layouts are set before that. The last two tests
 * count allocations during rendering and run host calls on several threads at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "patch/patch_defaults.h"
#include "patch/stored/patch_record.h"
#include "plugin/OrvelProcessor.h"
#include "plugin/OrvelStateXML.h"
#include "support/alloc_counter.h"
#include "support/patch_bytes.h"
#include "support/signal_analysis.h"

namespace {

using patch_bytes::MIX_MAIN_OSC1;
using patch_bytes::MIX_MAIN_NOISE;
using patch_bytes::MIX_MAIN_NOISE_SOURCE;
using patch_bytes::NOISE_SOURCE_LEFT_INPUT;
using patch_bytes::REVERB_BYPASS;


using Layout = juce::AudioProcessor::BusesLayout;

// One input and one output bus. Passing disabled() for the input keeps the bus in the layout but
// gives it no channels.
Layout layout(juce::AudioChannelSet in, juce::AudioChannelSet out) {
    Layout l;
    l.inputBuses.add(in);
    l.outputBuses.add(out);
    return l;
}

// A MIDI Tuning Standard bulk dump into `slot`: every note a quarter tone up.
std::vector<unsigned char> tuning_dump(unsigned char slot) {
    std::vector<unsigned char> m = {0xF0, 0x7E, 0x7F, 0x08, 0x01, slot};
    const std::string name = "Quarter";
    for (size_t k = 0; k < 16; ++k) m.push_back(k < name.size() ? static_cast<unsigned char>(name[k]) : 0);
    // Each entry is the note itself plus a fraction of 0x40, 0x00. That is 0x40 << 7 = 8192 of
    // 16384 steps, half a semitone or 50 cents.
    for (unsigned char note = 0; note < 128; ++note) m.insert(m.end(), {note, 0x40, 0x00});
    m.push_back(0); // checksum, not checked
    m.push_back(0xF7);
    return m;
}

// `p` starts unprepared, so that a test can set a patch or a bus layout before it calls prepare().
// The helpers act on whatever `p` points to, and render() does no message-thread work: a test that
// needs the state to catch up calls handleMessageThreadWork() itself.
struct Processor : ::testing::Test {
    std::unique_ptr<OrvelProcessor> p = std::make_unique<OrvelProcessor>();

    void prepare(double rate, int block) {
        // Stores rate and block size in the JUCE base class, which prepareToPlay() does not do by
        // itself; a host wrapper makes both calls in this order.
        p->setRateAndBufferSizeDetails(rate, block);
        p->prepareToPlay(rate, block);
    }
    // Renders `blocks` blocks of `frames`, the MIDI in the first one, and
    // returns the first channel.
    std::vector<float> render(int blocks, int frames, int channels, std::initializer_list<juce::MidiMessage> first = {},
                              float input = 0.0f) {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(channels, frames);
        for (int b = 0; b < blocks; ++b) {
            // Refilled for each block because processBlock() writes its output over the input;
            // otherwise one block's output would be the next block's input.
            for (int c = 0; c < channels; ++c) juce::FloatVectorOperations::fill(buffer.getWritePointer(c), input, frames);
            juce::MidiBuffer midi;
            if (b == 0)
                for (const auto& m : first) midi.addEvent(m, 0);
            p->processBlock(buffer, midi);
            // The instrument consumes its MIDI: events left in the buffer would be passed on to
            // the host as output.
            EXPECT_TRUE(midi.isEmpty());
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + frames);
        }
        return out;
    }
};

} // namespace

TEST_F(Processor, AnswersTheHost) {
    EXPECT_EQ(p->getName(), "Orvel V");
    EXPECT_TRUE(p->acceptsMidi());
    EXPECT_FALSE(p->producesMidi());
    EXPECT_EQ(p->getTailLengthSeconds(), 0.0);
    ASSERT_EQ(p->getBusCount(true), 1);
    ASSERT_EQ(p->getBusCount(false), 1);
    EXPECT_EQ(p->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(p->getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p->getBus(true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(p->getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_STREQ(JucePlugin_VersionString, "1.3.1");

    EXPECT_EQ(p->getNumPrograms(), 200);
    // The names are compared with the factory bank itself at both ends of the range. Indices 200
    // and -1 lie just outside it and must give an empty name.
    std::vector<patch_t> factory(PATCH_BANK_SIZE);
    factory_bank_copy(factory.data());
    for (int k : {0, 1, 199}) EXPECT_EQ(p->getProgramName(k), juce::String(factory[size_t(k)].name)) << k;
    EXPECT_TRUE(p->getProgramName(200).isEmpty());
    EXPECT_TRUE(p->getProgramName(-1).isEmpty());
}

TEST_F(Processor, AcceptsMonoAndStereoOutputOnly) {
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    const auto disabled = juce::AudioChannelSet::disabled();
    // The output decides: mono and stereo pass with a stereo, mono or disabled input, while no
    // output, 5.1 and six discrete channels are refused even with a stereo input.
    struct Case {
        juce::AudioChannelSet in, out;
        bool accepted;
    };
    for (const Case& c : {Case{stereo, stereo, true}, Case{stereo, mono, true}, Case{disabled, mono, true},
                          Case{mono, stereo, true}, Case{stereo, disabled, false},
                          Case{stereo, juce::AudioChannelSet::create5point1(), false},
                          Case{stereo, juce::AudioChannelSet::discreteChannels(6), false}}) {
        EXPECT_EQ(p->checkBusesLayoutSupported(layout(c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST_F(Processor, BypassedInstrumentIsSilent) {
    prepare(48000, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    // The buffer starts at 0.5, so silence afterwards shows that the bypass cleared it. JUCE's
    // default bypass would let the input through.
    for (int c = 0; c < 2; ++c) juce::FloatVectorOperations::fill(buffer.getWritePointer(c), 0.5f, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    p->processBlockBypassed(buffer, midi);
    EXPECT_EQ(buffer.getMagnitude(0, 256), 0.0f);
    EXPECT_TRUE(midi.isEmpty());
}

TEST_F(Processor, MidiProgramChangeSelectsTheBankPatchWithAnUndoStep) {
    prepare(44100, 512);
    // Undo positions are compared with this starting value rather than with a fixed number, so the
    // test does not depend on how many steps exist already.
    const unsigned long steps = p->undoHistory().position();
    render(2, 512, 2, {juce::MidiMessage::programChange(1, 3)});
    // The audio thread plays it at once; the state switches on the message thread.
    EXPECT_EQ(p->currentState().bankIndex, 0u);
    p->handleMessageThreadWork();
    EXPECT_EQ(p->currentState().bankIndex, 3u);
    EXPECT_EQ(p->getCurrentProgram(), 3);
    // Selecting a program copies the bank patch into the current one; the comparison covers the
    // whole struct, not just the index.
    EXPECT_EQ(std::memcmp(&p->currentState().currentPatch, &p->currentState().bank[3], sizeof(patch_t)), 0);
    EXPECT_EQ(p->undoHistory().position(), steps + 1);
    p->undo();
    EXPECT_EQ(p->currentState().bankIndex, 0u);
}

namespace {

// Two instances play the same note; `changes` arrive at the start of block
// `at`. One never runs its message-thread work while rendering, the other
// after every block: what is heard may not depend on it.
struct ProgramRender {
    std::vector<float> out;
    // Stays -1 if the saved blob cannot be read. No program has that number, so the comparisons in
    // the tests fail instead of passing by chance.
    int program = -1;
};

// Renders one held note and puts the program changes into block `at`. The processor is created
// here, so that two calls differ only in their arguments and their outputs can be compared sample
// by sample.
ProgramRender renderWithPrograms(std::initializer_list<int> changes, bool messageThread, int blocks = 120,
                                 int at = 60) {
    auto p = std::make_unique<OrvelProcessor>();
    p->setRateAndBufferSizeDetails(48000, 480);
    p->prepareToPlay(48000, 480);
    ProgramRender r;
    juce::AudioBuffer<float> buffer(2, 480);
    for (int b = 0; b < blocks; ++b) {
        buffer.clear();
        juce::MidiBuffer midi;
        if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 57, 0.9f), 0);
        // Offset 17 puts the changes inside a block rather than on its edge: with the default `at`
        // they fall on sample 60 * 480 + 17 = 28817.
        if (b == at)
            for (int program : changes) midi.addEvent(juce::MidiMessage::programChange(1, program), 17);
        p->processBlock(buffer, midi);
        r.out.insert(r.out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 480);
        if (messageThread) p->handleMessageThreadWork();
    }
    // A save right after the block holds the program, before any catch-up.
    juce::MemoryBlock blob;
    p->getStateInformation(blob);
    auto saved = std::make_unique<OrvelState_t>();
    OrvelStateSetDefault(*saved);
    if (OrvelStateBlobRead(blob.getData(), blob.getSize(), *saved)) r.program = static_cast<int>(saved->bankIndex);
    return r;
}

} // namespace

TEST(ProcessorPrograms, MidiProgramChangeIsHeardInItsChunkWhateverTheMessageThreadDoes) {
    const ProgramRender plain = renderWithPrograms({}, true);
    const ProgramRender caughtUp = renderWithPrograms({6}, true);
    const ProgramRender alone = renderWithPrograms({6}, false);
    // Exact equality, not a tolerance: the timing of the message thread may not alter a single
    // sample.
    EXPECT_EQ(alone.out, caughtUp.out);
    EXPECT_EQ(alone.program, 6);
    EXPECT_EQ(caughtUp.program, 6);
    // The sound leaves the old patch in the chunk of the change: the soft
    // reset's fade-out starts there.
    const size_t change = 60 * 480 + 17;
    // Finds the first sample where the two renders differ. It must lie in the 96 samples, 2 ms at
    // 48 kHz, from the change on. Were the renders identical, the search would end at 57600 and
    // the upper bound would fail.
    size_t first = 0;
    while (first < plain.out.size() && plain.out[first] == alone.out[first]) ++first;
    EXPECT_GE(first, change);
    EXPECT_LT(first, change + 2 * 48);
    // The held key carries on with the new patch.
    EXPECT_GT(signal_rms(alone.out.data() + 100 * 480, 20 * 480), 0.01);
}

TEST(ProcessorPrograms, ManyProgramChangesInOneBlockEndOnTheLast) {
    std::vector<int> many;
    // The loop ends on 98 % 7 = 0, so the final 4 is a real change from the program before it.
    for (int k = 0; k < 99; ++k) many.push_back(k % 7);
    many.push_back(4);
    auto p = std::make_unique<OrvelProcessor>();
    p->setRateAndBufferSizeDetails(48000, 480);
    p->prepareToPlay(48000, 480);
    const unsigned long steps = p->undoHistory().position();
    juce::AudioBuffer<float> buffer(2, 480);
    juce::MidiBuffer midi;
    // All the events share one offset. MidiBuffer keeps events of equal time in the order they
    // were added, which makes 4 the last one processed.
    for (int program : many) midi.addEvent(juce::MidiMessage::programChange(1, program), 5);
    p->processBlock(buffer, midi);
    // The answer already includes the change that currentState() has yet to take over.
    EXPECT_EQ(p->getCurrentProgram(), 4);
    p->handleMessageThreadWork();
    EXPECT_EQ(p->currentState().bankIndex, 4u);
    EXPECT_EQ(std::memcmp(&p->currentState().currentPatch, &p->currentState().bank[4], sizeof(patch_t)), 0);
    // The changes the message thread took over at once are one undo step.
    EXPECT_EQ(p->undoHistory().position(), steps + 1);
    p->undo();
    EXPECT_EQ(p->currentState().bankIndex, 0u);

    // Heard as the last one alone.
    const ProgramRender last = renderWithPrograms({4}, false);
    // Repeats the set-up of renderWithPrograms(): same rate, block size, note and offset. The
    // hundred changes in place of one are the only difference, which allows an exact comparison.
    auto q = std::make_unique<OrvelProcessor>();
    q->setRateAndBufferSizeDetails(48000, 480);
    q->prepareToPlay(48000, 480);
    std::vector<float> out;
    for (int b = 0; b < 120; ++b) {
        buffer.clear();
        juce::MidiBuffer events;
        if (b == 0) events.addEvent(juce::MidiMessage::noteOn(1, 57, 0.9f), 0);
        if (b == 60)
            for (int program : many) events.addEvent(juce::MidiMessage::programChange(1, program), 17);
        q->processBlock(buffer, events);
        out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 480);
    }
    EXPECT_EQ(out, last.out);
}

TEST(ProcessorPrograms, HostProgramChoiceOnTheAudioThreadIsPlayedAtOnce) {
    auto p = std::make_unique<OrvelProcessor>();
    p->setRateAndBufferSizeDetails(48000, 480);
    p->prepareToPlay(48000, 480);
    // The rendering and the program choice run on one separate thread, so the choice comes from
    // the audio thread and between two blocks.
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 480);
        juce::MidiBuffer midi;
        p->processBlock(buffer, midi);
        // As the framework does with a program parameter among a block's changes.
        p->setCurrentProgram(5);
        EXPECT_EQ(p->getCurrentProgram(), 5);
        p->processBlock(buffer, midi);
    });
    // Joined before the test reads the processor again, so the checks below do not race with the
    // rendering.
    audio.join();
    EXPECT_EQ(p->getCurrentProgram(), 5);
    EXPECT_EQ(p->currentState().bankIndex, 0u) << "the audio thread never switches the state itself";
    // A save right after holds it.
    juce::MemoryBlock blob;
    // The state still has bank index 0 here, so the save has to add the pending program; a host
    // that saves at this moment would otherwise lose the choice.
    p->getStateInformation(blob);
    auto saved = std::make_unique<OrvelState_t>();
    OrvelStateSetDefault(*saved);
    ASSERT_TRUE(OrvelStateBlobRead(blob.getData(), blob.getSize(), *saved));
    EXPECT_EQ(saved->bankIndex, 5u);
    p->handleMessageThreadWork();
    EXPECT_EQ(p->currentState().bankIndex, 5u);
}

TEST_F(Processor, HostProgramChangeSelectsTheBankPatchWithAnUndoStep) {
    prepare(48000, 512);
    const unsigned long steps = p->undoHistory().position();
    // From a host thread that is not the message thread.
    std::thread([this] { p->setCurrentProgram(4); }).join();
    EXPECT_EQ(p->getCurrentProgram(), 4);
    p->handleMessageThreadWork();
    EXPECT_EQ(p->currentState().bankIndex, 4u);
    EXPECT_EQ(p->undoHistory().position(), steps + 1);
    // On the message thread it switches at once.
    p->setCurrentProgram(2);
    EXPECT_EQ(p->currentState().bankIndex, 2u);
    EXPECT_EQ(p->undoHistory().position(), steps + 2);
    // Out of range and the current program change nothing.
    p->setCurrentProgram(200);
    p->setCurrentProgram(2);
    EXPECT_EQ(p->undoHistory().position(), steps + 2);
}

TEST_F(Processor, HostProgramRightAfterARestoreIsIgnored) {
    juce::MemoryBlock saved;
    p->getStateInformation(saved);
    // The state is restored from its own save, so bank index 0 is expected afterwards. If the
    // program choice that follows were accepted, bank patch 5 would replace the patch just
    // restored.
    p->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    const unsigned long steps = p->undoHistory().position();
    p->setCurrentProgram(5);
    p->handleMessageThreadWork();
    EXPECT_EQ(p->currentState().bankIndex, 0u);
    EXPECT_EQ(p->undoHistory().position(), steps);
}

TEST_F(Processor, MidiTuningDumpFillsTheSlotWithAnUndoStep) {
    prepare(48000, 128);
    const unsigned long steps = p->undoHistory().position();
    const auto dump = tuning_dump(2);
    render(1, 128, 2, {juce::MidiMessage(dump.data(), static_cast<int>(dump.size()))});
    p->handleMessageThreadWork();
    EXPECT_EQ(p->undoHistory().position(), steps + 1);
    const OrvelTuning_t t = p->tuning(2);
    EXPECT_STREQ(t.name, "Quarter");
    EXPECT_EQ(t.table.semitone[60], 60);
    // The two 7-bit fraction bytes are joined with the high one first: 0x40 and 0x00 give 8192.
    EXPECT_EQ(t.table.fraction[60], 0x40u << 7);
}

TEST_F(Processor, MonoOutputWithoutInputDoesNotHearItsOwnOutput) {
    // The patch plays its oscillator and the left input: any output fed back
    // in as input would change what it plays.
    patch_t patch = patch_default();
    patch.param[REVERB_BYPASS] = 1;
    patch.param[MIX_MAIN_NOISE] = 127;
    patch.param[MIX_MAIN_NOISE_SOURCE] = NOISE_SOURCE_LEFT_INPUT;
    p->resetCurrentPatch(patch);
    prepare(48000, 480);
    const auto note = juce::MidiMessage::noteOn(1, 69, 0.8f);
    // Rendered with a stereo buffer and silent input. This is what the patch sounds like when
    // nothing feeds back, and the mono render must equal it.
    const std::vector<float> reference = render(200, 480, 2, {note});

    auto q = std::make_unique<OrvelProcessor>();
    // The helpers work on `p`, so the fresh processor takes its place; the first one lives on in
    // `q` to the end of the test.
    std::swap(p, q);
    p->resetCurrentPatch(patch);
    // The layout has to be in place before prepare(). Without input channels, the left input that
    // the patch plays must count as silence although the single buffer channel receives the
    // output.
    ASSERT_TRUE(p->setBusesLayout(layout(juce::AudioChannelSet::disabled(), juce::AudioChannelSet::mono())));
    EXPECT_EQ(p->getTotalNumInputChannels(), 0);
    EXPECT_EQ(p->getTotalNumOutputChannels(), 1);
    prepare(48000, 480);
    const std::vector<float> mono = render(200, 480, 1, {note});
    // Checks the second of two seconds for sound first, so that the equality below cannot come
    // from two silent renders.
    EXPECT_GT(signal_rms(mono.data() + 48000, 48000), 0.01);
    EXPECT_EQ(mono, reference);
}

TEST_F(Processor, InputBusFeedsTheSoundAndExtraChannelsAreCleared) {
    patch_t patch = patch_default();
    patch.param[REVERB_BYPASS] = 1;
    // With the oscillator turned down and the left input as the noise source, the level measured
    // at the end comes from the input.
    patch.param[MIX_MAIN_OSC1] = 0;
    patch.param[MIX_MAIN_NOISE] = 127;
    patch.param[MIX_MAIN_NOISE_SOURCE] = NOISE_SOURCE_LEFT_INPUT;
    p->resetCurrentPatch(patch);
    ASSERT_TRUE(p->setBusesLayout(layout(juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono())));
    prepare(48000, 256);
    // The buffer needs two channels for the stereo input although the output is mono. Channel 1
    // still holds input when processBlock() starts and must come back cleared, or the input would
    // leak out.
    juce::AudioBuffer<float> buffer(2, 256);
    double level = 0;
    for (int b = 0; b < 300; ++b) {
        for (int i = 0; i < 256; ++i) {
            // A 96-sample period is 500 Hz at 48 kHz. 256 is not a multiple of 96, so the running
            // index b * 256 + i is needed to keep the sine continuous across blocks.
            const float x = 0.5f * std::sin(static_cast<float>((b * 256 + i) % 96) * juce::MathConstants<float>::twoPi / 96.0f);
            buffer.setSample(0, i, x);
            buffer.setSample(1, i, x);
        }
        juce::MidiBuffer midi;
        if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 69, 0.8f), 0);
        p->processBlock(buffer, midi);
        EXPECT_EQ(buffer.getMagnitude(1, 0, 256), 0.0f) << b;
        // Block 200 starts at sample 51200, more than a second in, well past the silence that
        // follows preparation.
        if (b >= 200) level = std::max(level, static_cast<double>(buffer.getMagnitude(0, 0, 256)));
    }
    EXPECT_GT(level, 0.01);
}

TEST_F(Processor, PreparationMutesThenFadesIn) {
    for (double rate : {44100.0, 96000.0}) {
        prepare(rate, 1000);
        const std::vector<float> out = render(static_cast<int>(rate / 1000), 1000, 2, {juce::MidiMessage::noteOn(1, 57, 1.0f)});
        // A quarter of a second: 11025 samples at 44100 Hz and 24000 at 96000 Hz, each of them
        // exactly zero although a note is held from the start.
        const size_t mute = static_cast<size_t>(rate / 4);
        EXPECT_TRUE(std::all_of(out.begin(), out.begin() + static_cast<long>(mute), [](float x) { return x == 0.0f; }));
        EXPECT_GT(signal_rms(out.data() + static_cast<size_t>(rate * 0.6), static_cast<size_t>(rate * 0.3)), 0.01);
        // Prepared again, it mutes again.
        prepare(rate, 1000);
        // Ten blocks are 10000 samples, which still fits into the shorter mute of 11025 samples,
        // so the whole render must be zero.
        const std::vector<float> again = render(10, 1000, 2);
        EXPECT_TRUE(std::all_of(again.begin(), again.end(), [](float x) { return x == 0.0f; }));
    }
}

TEST_F(Processor, SteadyStateProcessingAllocatesNothing) {
    prepare(44100, 512);
    // A warm-up ahead of the count: what is allocated in the first blocks is not part of the
    // steady state.
    render(20, 512, 2, {juce::MidiMessage::noteOn(1, 60, 1.0f)});
    const auto dump = tuning_dump(1);
    // The events are built before counting starts, because addEvent() itself may allocate.
    std::vector<juce::MidiBuffer> midi(40);
    for (size_t b = 0; b < midi.size(); ++b) {
        midi[b].addEvent(juce::MidiMessage::noteOn(1, 60 + static_cast<int>(b % 12), 0.7f), static_cast<int>(b * 7));
        midi[b].addEvent(juce::MidiMessage::controllerEvent(1, 7, 90), 100);
        midi[b].addEvent(juce::MidiMessage::pitchWheel(1, 9000), 200);
        // Blocks 3, 13, 23 and 33 ask for programs 3, 1, 5 and 3. The message thread does not run
        // in between, so the last request gives the bank index 3 expected at the end.
        if (b % 10 == 3) midi[b].addEvent(juce::MidiMessage::programChange(1, static_cast<int>(b % 6)), 300);
        if (b % 10 == 5) midi[b].addEvent(dump.data(), static_cast<int>(dump.size()), 400);
        midi[b].addEvent(juce::MidiMessage::noteOff(1, 60 + static_cast<int>(b % 12)), 500);
    }
    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    alloc_counter_start();
    for (auto& m : midi) {
        p->processBlock(buffer, m);
        // Blocks of other sizes than prepared, larger ones too.
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), 2, 100);
        juce::MidiBuffer none;
        p->processBlock(view, none);
    }
    EXPECT_EQ(alloc_counter_stop(), 0u);
    EXPECT_FALSE(signal_has_bad_float(buffer.getReadPointer(0), 512));

    // Allocated before the counter restarts. 4096 frames are eight times the prepared 512, more
    // than a host normally sends after such a preparation.
    juce::AudioBuffer<float> large(2, 4096);
    large.clear();
    juce::MidiBuffer none;
    alloc_counter_start();
    p->processBlock(large, none);
    EXPECT_EQ(alloc_counter_stop(), 0u);
    // What the audio thread asked for is applied afterwards on the message thread.
    p->handleMessageThreadWork();
    EXPECT_STREQ(p->tuning(1).name, "Quarter");
    EXPECT_EQ(p->currentState().bankIndex, 3u);
}

// Run under ThreadSanitizer by the test script: the host's threads save and
// restore the state, switch programs and set parameters while the audio
// thread renders and the message thread does its work.
TEST_F(Processor, StressHostThreadsWhileRendering) {
    prepare(48000, 256);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    const auto dump = tuning_dump(1);
    // A real-time change of one note in slot 1: note 60 moves to semitone 61. It hits the same
    // slot as the dump, so both kinds of message write to one table.
    const std::vector<unsigned char> retune = {0xF0, 0x7F, 0x7F, 0x08, 0x02, 1, 1, 60, 61, 0, 0, 0xF7};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        // Reserves the space once; clear() keeps it, so the 408-byte dump and the short events fit
        // without growing the buffer in the loop.
        midi.ensureSize(1024);
        for (int b = 0; !stop.load() || b < 50; ++b) {
            buffer.clear();
            midi.clear();
            if (b % 8 == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 48 + b % 24, 0.8f), 10);
            // Subtracting 6 finds the key pressed six blocks earlier: block 14 releases 48 + 8 =
            // 56, which block 8 started.
            if (b % 8 == 6) midi.addEvent(juce::MidiMessage::noteOff(1, 48 + (b - 6) % 24), 10);
            if (b % 97 == 0) midi.addEvent(juce::MidiMessage::programChange(1, b % 5), 20);
            // Tuning messages: the audio thread's own changes meet restores and saves.
            if (b % 13 == 0) midi.addEvent(retune.data(), static_cast<int>(retune.size()), 30);
            if (b % 53 == 0) midi.addEvent(dump.data(), static_cast<int>(dump.size()), 40);
            p->processBlock(buffer, midi);
            blocks.fetch_add(1);
        }
    });
    std::thread state([&] {
        juce::MemoryBlock saved;
        for (int k = 0; k < 20; ++k) {
            // Each round restores what it has just saved, while the other threads go on changing
            // the state in between.
            p->getStateInformation(saved);
            p->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
        }
    });
    std::thread programs([&] {
        for (int k = 0; k < 200; ++k) {
            p->setCurrentProgram(k % 7);
            (void)p->getCurrentProgram();
            (void)p->getProgramName(k % 200);
        }
    });
    std::thread parameters([&] {
        const auto& list = p->getParameters();
        for (int k = 0; k < 200; ++k)
            for (auto* parameter : list) parameter->setValueNotifyingHost(static_cast<float>(k % 11) / 10.0f);
    });
    // The test's own thread plays the message thread, so it does that work here, and it copies
    // snapshots while the others write.
    for (int k = 0; k < 200; ++k) {
        p->handleMessageThreadWork();
        patch_snapshot_t snapshot;
        p->copySnapshot(snapshot);
        std::this_thread::yield();
    }
    state.join();
    programs.join();
    parameters.join();
    // Set only after the other threads have been joined, so that rendering overlaps all of their
    // work; joining the audio thread before this would wait forever.
    stop = true;
    audio.join();
    // Takes over what the audio thread left pending after the last round of the loop.
    p->handleMessageThreadWork();
    EXPECT_GT(blocks.load(), 50);
    // The final program depends on how the threads interleave, so only its range can be checked.
    EXPECT_LT(p->currentState().bankIndex, 200u);
}
