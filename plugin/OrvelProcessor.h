// The host-facing processor: answers the host, owns the musical state with its
// undo history, the engine and the rendering adapter, and announces every
// change through change broadcasters.
//
// Threads. The message thread owns the state and the undo history; the host's
// own threads (state save and restore, program selection) reach them under
// `stateLock`, which the audio thread never takes. The audio thread plays its
// own copy of what the engine needs (patch, mapping, tunings, settings), taken
// over at block and chunk boundaries from a copy that writers publish under a
// spin lock the audio thread only ever tries, so a whole-patch change is heard
// whole or not at all. What MIDI asks for (program changes, tuning dumps,
// single-note retunings) the audio thread applies to what it plays at once,
// in the chunk the message arrives in, and hands the result to the message
// thread through wait-free mailboxes (the latest program; each tuning slot's
// whole table), which never drop the last change; the message thread (or a
// save) then records the undo step and brings the state to the same result.
// Until the state has caught up, the audio thread keeps its own result over
// what is published. Changes it makes itself (voice overrides, clock) raise
// atomic flags that a message-thread timer turns into change messages.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "plugin/orvel_render_adapter.h"
#include "plugin/params/OrvelHostParameters.h"
#include "plugin/state/orvel_mailbox.h"
#include "plugin/state/orvel_state.h"
#include "plugin/state/orvel_undo_history.h"
#include "plugin/tuning/orvel_mts_esp.h"
#include "synth/patch_snapshot.h"
#include "synth/synth_dsp_monitor.h"
#include "synth/synth_poly.h"

constexpr int ORVEL_PROGRAMS = static_cast<int>(PATCH_BANK_SIZE);
// A host program change this soon after a state restore is the host replaying
// its own program, not a choice.
constexpr juce::uint32 ORVEL_PROGRAM_AFTER_RESTORE_MS = 1000;
constexpr int ORVEL_MESSAGE_TIMER_MS = 10;
constexpr unsigned char ORVEL_OVERRIDE_OFF = 0;
constexpr unsigned char ORVEL_OVERRIDE_ON = 1;
constexpr unsigned char ORVEL_OVERRIDE_NONE = 2;

enum class OrvelClockSource : unsigned char { internal = 1, midi = 2, host = 3 };

// What the audio thread plays, copied whole from the state.
struct OrvelPlayedState_t {
    patch_t patch;
    synth_mapping_t mapping;
    OrvelTuning_t tunings[ORVEL_TUNING_SLOTS];
    uint64_t globalTuningIndex;
    uint16_t internalClockTempo;
    bool polyphonic;
    bool mpe;
    bool forceInternalClock;
    unsigned char polyphony;
    unsigned char masterVolume;
    uint32_t resetCount; // advanced for every engine reset the state asks for
    // The audio thread's own program and tuning changes the state has taken
    // over (or superseded), by their sequence numbers.
    uint32_t programChangesTaken;
    uint32_t tuningChangesTaken[ORVEL_TUNING_SLOTS];
};

// A tuning slot as the audio thread left it after its latest change.
struct OrvelTuningChange_t {
    OrvelTuning_t tuning;
    uint32_t sequence; // of the slot's changes
    uint32_t dumps;    // bulk dumps among them, each one undo step
};

class OrvelProcessor : public juce::AudioProcessor,
                       public OrvelExternalTuner,
                       private rendering_adapter_client,
                       private OrvelHostParameterOwner,
                       private juce::Timer {
public:
    OrvelProcessor();
    ~OrvelProcessor() override;

    // Host answers.
    const juce::String getName() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return true; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    double getTailLengthSeconds() const override { return 0; }
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    int getNumPrograms() override { return ORVEL_PROGRAMS; }
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& name) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // A bypassed instrument is silent; it does not pass its input through.
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    int OrvelExternalTunerDetuned(uint8_t note) const override;

    // State operations for the editor; message thread.
    void forceInternalClock(bool force);
    bool isCurrentClockTempoSetByHost() const;
    void setInternalClockTempo(int tempo);
    void setPolyphonic(bool poly);
    void setMPE(bool mpe);
    void setGlobalTuningIndex(unsigned long index);
    OrvelTuning_t tuning(unsigned long index) const;
    patch_t bankPatch(unsigned long index) const;
    void commitCurrentPatch();
    void resetCurrentPatch(const patch_t& patch);
    void resetBank(const patch_t* patches);
    void resetBank();
    void resetBankToFactory();
    void setPatchIndex(unsigned long index);
    bool setPatchName(unsigned long index, const juce::String& name);
    bool bankMovePatch(unsigned long from, unsigned long to);
    void pushUndo();
    void undo();
    void redo();

    // Editing the state in place: hold `stateLock` while changing it, then
    // call `stateEdited` so that the audio thread takes the change over.
    juce::CriticalSection stateLock;
    OrvelState_t& editableState() { return *state; }
    const OrvelState_t& currentState() const { return *state; }
    void stateEdited();
    const OrvelUndoHistory& undoHistory() const { return history; }

    // The feedback snapshot of the last block; any thread but the audio one.
    void copySnapshot(patch_snapshot_t& out) const;
    OrvelClockSource clockSource() const { return clockSourceShared.load(); }
    unsigned long activeTuning() const;
    juce::ApplicationProperties& settings() { return settingsFile; }

    // For the editor's toolbar: the engine-side voice-mode overrides, the
    // tempo of the last block, and the point the engine monitors (taken over
    // at the next block).
    unsigned char polyOverrideValue() const { return polyOverride.load(); }
    unsigned char mpeOverrideValue() const { return mpeOverride.load(); }
    int currentTempo() const { return tempoShared.load(); }
    void setMonitorPoint(synth_dsp_monitor_point_t point) { monitorPoint = point; }

    // What the message-thread timer does: brings the state up to the program
    // and tuning changes the audio thread made, stores host writes made off
    // the message thread, and sends the pending change messages. Tests
    // without a message loop call it.
    void handleMessageThreadWork();

    juce::ChangeBroadcaster currentPatchBroadcaster;
    juce::ChangeBroadcaster bankBroadcaster;
    juce::ChangeBroadcaster voiceSettingsBroadcaster;
    juce::ChangeBroadcaster tuningBroadcaster;
    juce::ChangeBroadcaster clockBroadcaster;
    juce::ChangeBroadcaster volumeAndHistoryBroadcaster;
    juce::ChangeBroadcaster preparedBroadcaster;

    // Installed by the editor window while it exists; message thread.
    std::function<void(metapatch_param_coords_t)> hostParameterListener;

    // Host parameters; message thread.
    int indexOfExportedParam(const juce::AudioProcessorParameter* parameter) const;
    int exportedParamIndexForCoords(metapatch_param_coords_t coords) const;
    ORVAudioParameter* exportedParamForCoords(metapatch_param_coords_t coords) const;
    void onCurrentPatchUpdate(const patch_update_t& report);
    void beginContinuousGesture(metapatch_param_coords_t coords);
    void updateContinuousGesture(metapatch_param_coords_t coords, float value);
    void endContinuousGesture(metapatch_param_coords_t coords);

    // MTS-ESP; message thread. The state's flag and the client always agree:
    // undo, redo and restores apply the flag they bring.
    bool isMTSESPConnected() const { return mtsClient.connected(); }
    bool isMTSESPEnabled() const { return mtsClient.enabled(); }
    void setMTSESPEnabled(bool on);
    void mtsESPClientSettingDidChange();

    // For tests: how many MIDI events the adapter had to drop.
    uint64_t droppedMidiEvents() const { return adapter.midi_dropped(); }
    double runningClockMs() const { return adapter.clock_ms(); }

private:
    enum broadcast_t : uint32_t {
        broadcastCurrentPatch = 1u << 0,
        broadcastBank = 1u << 1,
        broadcastVoiceSettings = 1u << 2,
        broadcastTuning = 1u << 3,
        broadcastClock = 1u << 4,
        broadcastVolumeAndHistory = 1u << 5,
        broadcastPrepared = 1u << 6,
        broadcastAfterRestore = broadcastCurrentPatch | broadcastBank | broadcastTuning | broadcastClock |
                                broadcastVoiceSettings | broadcastVolumeAndHistory,
        broadcastAfterUndo =
            broadcastCurrentPatch | broadcastBank | broadcastTuning | broadcastClock | broadcastVolumeAndHistory,
    };

    unsigned char const* rendering_chunk_patch() override;
    bool hostParameterStore(metapatch_param_coords_t coords, unsigned char byte, uint64_t epoch) override;
    void timerCallback() override { handleMessageThreadWork(); }

    // Called with stateLock held.
    void publishLocked();
    void requestEngineResetLocked() { ++resetRequests; }
    void setBankLocked(const patch_t* patches);
    void setPatchIndexLocked(unsigned long index);
    // A whole new current patch from the state: host writes made before it
    // are dropped.
    void patchReplacedLocked() { hostParams.supersede(nullptr); }
    // Takes the audio thread's changes over into the state (undo steps
    // included); returns the broadcasts they call for.
    uint32_t catchUpLocked();
    // A restore: the audio thread's changes made before it are dropped.
    void dropAudioChangesLocked();

    void broadcast(uint32_t which);
    void sendBroadcasts(uint32_t which);
    bool onAudioThread() const;

    // Audio thread.
    void takeOverPublished();
    void writeEngineSettings();
    void audioProgramChange(unsigned long program);
    void audioTuningChanged(unsigned long slot, bool dump);

    std::unique_ptr<OrvelState_t> state;
    OrvelUndoHistory history;
    juce::ApplicationProperties settingsFile;
    uint32_t resetRequests = 0;
    bool bankEdited = true;           // the bank goes out with the next publication
    uint32_t programChangesTaken = 0; // of the audio thread's, with their undo steps
    uint32_t tuningChangesTaken[ORVEL_TUNING_SLOTS] = {};
    uint32_t tuningDumpsTaken[ORVEL_TUNING_SLOTS] = {};

    // Writers publish under publishLock; the audio thread tries it and keeps
    // playing its own copy when it is busy. The bank travels only when it
    // changed: a MIDI program change needs it on the audio thread.
    juce::SpinLock publishLock;
    std::unique_ptr<OrvelPlayedState_t> published;
    std::unique_ptr<patch_t[]> publishedBank;
    std::atomic<uint32_t> publishedGeneration{0};
    uint32_t publishedBankGeneration = 0;
    std::unique_ptr<OrvelPlayedState_t> played;
    std::unique_ptr<patch_t[]> playedBank;
    uint32_t playedGeneration = 0;
    uint32_t playedBankGeneration = 0;
    uint32_t playedResetCount = 0;

    // The audio thread's own changes: what it plays until the state has them.
    patch_t audioProgramPatch;
    uint32_t audioProgramChanges = 0;
    OrvelTuning_t audioTunings[ORVEL_TUNING_SLOTS];
    uint32_t audioTuningChanges[ORVEL_TUNING_SLOTS] = {};
    uint32_t audioTuningDumps[ORVEL_TUNING_SLOTS] = {};
    // Handed to the message thread: the latest program (sequence << 32 |
    // program) and each slot's latest table.
    std::atomic<uint64_t> programMailbox{0};
    std::atomic<uint32_t> programChangesTakenShared{0};
    OrvelMailbox<OrvelTuningChange_t> tuningMailboxes[ORVEL_TUNING_SLOTS];
    std::atomic<std::thread::id> audioThread{};

    mutable juce::SpinLock snapshotLock;
    patch_snapshot_t snapshotCopy;

    synth_poly engine;
    rendering_adapter adapter;
    juce::MidiKeyboardState keyboardState;
    OrvelHostParameters hostParams{*this, *this, hostParameterListener};
    OrvelMTSClient mtsClient;
    // Seconds of audio processed since the state was last restored; the saved
    // internal clock advances by it, never by a save itself.
    std::atomic<double> processedSeconds{0.0};

    std::atomic<uint32_t> pendingBroadcasts{0};
    std::atomic<int> bankIndexShared{0};
    std::atomic<juce::uint32> lastRestoreTime{0};
    std::atomic<bool> hostTempoAvailable{false};
    std::atomic<OrvelClockSource> clockSourceShared{OrvelClockSource::internal};
    std::atomic<unsigned char> polyOverride{ORVEL_OVERRIDE_NONE};
    std::atomic<unsigned char> mpeOverride{ORVEL_OVERRIDE_NONE};
    std::atomic<int> tempoShared{ORVEL_TEMPO_DEFAULT};
    std::atomic<synth_dsp_monitor_point_t> monitorPoint{SYNTH_DSP_MONITOR_NONE};

    // Audio thread only.
    float sampleRate = 48000.0f;
    uint32_t lastTempo = ORVEL_TEMPO_DEFAULT;
    bool wasPlaying = false;
    bool lastHostTempoAvailable = false;
    OrvelClockSource lastClockSource = OrvelClockSource::internal;
    bool standalone = false;
    double hostQuarterPosition = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrvelProcessor)
};

// The editor window for a processor; null for none.
juce::AudioProcessorEditor* OrvelCreateEditor(OrvelProcessor* processor);
