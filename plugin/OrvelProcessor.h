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
// whole or not at all. What the audio thread asks for (MIDI program changes,
// tuning dumps) goes through a preallocated lock-free queue to the message
// thread, which records the undo step and applies it; changes it makes itself
// (voice overrides, clock) raise atomic flags that a message-thread timer turns
// into change messages.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "plugin/orvel_render_adapter.h"
#include "plugin/params/OrvelHostParameters.h"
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
constexpr size_t ORVEL_AUDIO_REQUESTS = 64;
constexpr size_t ORVEL_TUNING_DUMP_BYTES = 3 * TUNING_NOTES;
constexpr size_t ORVEL_TUNING_NOTE_BYTES_MAX = 1 + 4 * TUNING_NOTES;
constexpr unsigned char ORVEL_OVERRIDE_OFF = 0;
constexpr unsigned char ORVEL_OVERRIDE_ON = 1;
constexpr unsigned char ORVEL_OVERRIDE_NONE = 2;

enum class OrvelClockSource : unsigned char { internal = 1, midi = 2, host = 3 };

// What the audio thread plays, copied whole from the state.
struct OrvelPlayedState_t {
    patch_t patch;
    synth_mapping_t mapping;
    tuning_table_t tunings[ORVEL_TUNING_SLOTS];
    uint64_t globalTuningIndex;
    uint16_t internalClockTempo;
    bool polyphonic;
    bool mpe;
    bool forceInternalClock;
    unsigned char polyphony;
    unsigned char masterVolume;
    uint32_t resetCount; // advanced for every engine reset the state asks for
};

// One request of the audio thread to the message thread.
struct OrvelAudioRequest_t {
    enum kind_t : unsigned char { programChange, tuningDump, tuningNote };
    kind_t kind;
    unsigned long number; // program or tuning slot
    char name[ORVEL_TUNING_NAME_SIZE + 1];
    unsigned long length;
    unsigned char data[ORVEL_TUNING_NOTE_BYTES_MAX];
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

    // What the message-thread timer does: applies the audio thread's
    // requests and a host program choice made off the message thread, and
    // sends the pending change messages. Tests without a message loop call it.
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
    void hostParameterStore(metapatch_param_coords_t coords, unsigned char byte) override;
    void timerCallback() override { handleMessageThreadWork(); }

    // Called with stateLock held.
    void publishLocked();
    void requestEngineResetLocked() { ++resetRequests; }
    void setBankLocked(const patch_t* patches);
    void setPatchIndexLocked(unsigned long index);

    void broadcast(uint32_t which);
    void sendBroadcasts(uint32_t which);
    void applyRequest(const OrvelAudioRequest_t& request);
    void applyTuningDump(unsigned long slot, const char* name, const unsigned char* data);
    void applyTuningNote(unsigned long slot, const unsigned char* data, unsigned long length);
    bool pushRequest(const OrvelAudioRequest_t& request);

    // Audio thread.
    void takeOverPublished();
    void writeEngineSettings();

    std::unique_ptr<OrvelState_t> state;
    OrvelUndoHistory history;
    juce::ApplicationProperties settingsFile;
    uint32_t resetRequests = 0;

    // Writers publish under publishLock; the audio thread tries it and keeps
    // playing its own copy when it is busy.
    juce::SpinLock publishLock;
    std::unique_ptr<OrvelPlayedState_t> published;
    std::atomic<uint32_t> publishedGeneration{0};
    std::unique_ptr<OrvelPlayedState_t> played;
    uint32_t playedGeneration = 0;
    uint32_t playedResetCount = 0;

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

    // Audio-thread requests, single producer (the audio thread) and single
    // consumer (the message thread).
    juce::AbstractFifo requestFifo{static_cast<int>(ORVEL_AUDIO_REQUESTS)};
    std::unique_ptr<OrvelAudioRequest_t[]> requests;
    OrvelAudioRequest_t requestScratch; // audio thread's request under construction
    std::atomic<uint64_t> droppedRequests{0};

    std::atomic<uint32_t> pendingBroadcasts{0};
    std::atomic<int> pendingHostProgram{-1};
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
