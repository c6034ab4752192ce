// The 34 bytes of the current patch that the host automates, in host order,
// and how their values travel between the host, the state and the engine.
//
// The message thread owns the state. A host write made there is stored at
// once; a write made on another thread (the audio thread, inside a block) is
// kept as a pending byte that the next engine chunk plays and that the
// message thread later stores in the state. A patch that replaces the whole
// current patch (restore, program choice, undo, redo, reset) supersedes every
// pending write: it is dropped at once, never played or stored after. The
// host hears of changes only on the message thread.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "patch/patch_transaction.h"
#include "plugin/params/ORVAudioParameter.h"

constexpr int ORVEL_EXPORTED_PARAMS = 34;
extern const std::array<metapatch_param_coords_t, ORVEL_EXPORTED_PARAMS> OrvelExportedParamCoords;

// The host position of exported coordinates; ORVEL_EXPORTED_PARAMS when not exported.
int OrvelExportedParamIndex(metapatch_param_coords_t coords);

class OrvelHostParameterOwner {
public:
    // Message thread: the byte goes into the state's current patch and on to
    // the audio thread, unless a whole new patch came after the write
    // (`stillCurrent` answers that under the owner's state lock). Returns
    // whether it was stored.
    virtual bool hostParameterStore(metapatch_param_coords_t coords, unsigned char byte, uint64_t epoch) = 0;

protected:
    ~OrvelHostParameterOwner() = default;
};

class OrvelHostParameters final : private ORVAudioParameterPort {
public:
    OrvelHostParameters(juce::AudioProcessor& processor, OrvelHostParameterOwner& owner,
                        std::function<void(metapatch_param_coords_t)>& listener);

    // Creates the parameters in host order and adds them to the processor;
    // `patch` gives their first values. Never throws: a parameter that
    // cannot be made is left out.
    void create(const unsigned char* patch) noexcept;

    ORVAudioParameter* parameter(int index) const;
    int indexOf(const juce::AudioProcessorParameter* parameter) const;
    ORVAudioParameter* forCoords(metapatch_param_coords_t coords) const;

    // The state's current patch was published: its bytes are the values now.
    void sync(const unsigned char* patch);
    // A whole new patch: every write made before now is dropped, and `patch`
    // (when given) holds the values from now on. Any thread; the owner calls
    // it under its state lock, or on the audio thread for a patch that thread
    // chose itself.
    void supersede(const unsigned char* patch);
    // Whether a write made in `epoch` still stands.
    bool stillCurrent(uint64_t epoch) const { return epoch == writeEpoch.load(std::memory_order_acquire); }
    // Audio thread: plays host writes not yet in the state.
    void applyToChunk(unsigned char* patch) const;
    // Message thread: stores pending host writes and tells the editor.
    void handleMessageThreadWork();
    // Message thread: the whole patch was replaced (program change, undo,
    // redo, reset, restore); the host hears every value, without gestures,
    // and that the program changed.
    void patchReplaced();

    // The editor's side: a flushed change report, and drags as gestures.
    void onCurrentPatchUpdate(const patch_update_t& report);
    void beginContinuousGesture(metapatch_param_coords_t coords);
    void updateContinuousGesture(metapatch_param_coords_t coords);
    void endContinuousGesture(metapatch_param_coords_t coords);

private:
    // A pending write: the byte, a flag, and the epoch it was made in.
    static constexpr uint64_t PENDING = 0x100;
    static constexpr unsigned EPOCH_SHIFT = 16;
    static constexpr uint64_t BYTE_MASK = 0xFF;
    // The pending byte of a write that still stands; -1 otherwise.
    int standingWrite(uint64_t word) const;

    unsigned char exportedByte(int index) const override;
    void exportedByteWritten(int index, unsigned char byte) override;
    void tellEditor(int index);

    juce::AudioProcessor& processor;
    OrvelHostParameterOwner& owner;
    std::function<void(metapatch_param_coords_t)>& listener;
    std::array<ORVAudioParameter*, ORVEL_EXPORTED_PARAMS> params{};
    std::array<size_t, ORVEL_EXPORTED_PARAMS> offsets{};
    std::array<std::atomic<unsigned char>, ORVEL_EXPORTED_PARAMS> shown{};
    std::array<std::atomic<uint64_t>, ORVEL_EXPORTED_PARAMS> pending{};
    std::atomic<uint64_t> writeEpoch{1};
    std::array<bool, ORVEL_EXPORTED_PARAMS> hostIsWriting{};
    std::array<bool, ORVEL_EXPORTED_PARAMS> gestureOpen{};
    std::atomic<bool> anyPending{false};
};
