// The 34 bytes of the current patch that the host automates, in host order,
// and how their values travel between the host, the state and the engine.
//
// The message thread owns the state. A host write made there is stored at
// once; a write made on another thread (the audio thread, inside a block) is
// kept as a pending byte that the next engine chunk plays and that the
// message thread later stores in the state. The host hears of changes only
// on the message thread.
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
    // the audio thread.
    virtual void hostParameterStore(metapatch_param_coords_t coords, unsigned char byte) = 0;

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
    static constexpr uint16_t PENDING = 0x100;

    unsigned char exportedByte(int index) const override;
    void exportedByteWritten(int index, unsigned char byte) override;
    void store(int index, unsigned char byte);
    void tellEditor(int index);

    juce::AudioProcessor& processor;
    OrvelHostParameterOwner& owner;
    std::function<void(metapatch_param_coords_t)>& listener;
    std::array<ORVAudioParameter*, ORVEL_EXPORTED_PARAMS> params{};
    std::array<size_t, ORVEL_EXPORTED_PARAMS> offsets{};
    std::array<std::atomic<unsigned char>, ORVEL_EXPORTED_PARAMS> shown{};
    std::array<std::atomic<uint16_t>, ORVEL_EXPORTED_PARAMS> pending{};
    std::array<bool, ORVEL_EXPORTED_PARAMS> hostIsWriting{};
    std::array<bool, ORVEL_EXPORTED_PARAMS> gestureOpen{};
    std::atomic<bool> anyPending{false};
};
