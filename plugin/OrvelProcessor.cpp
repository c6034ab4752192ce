#include "plugin/OrvelProcessor.h"

#include <algorithm>
#include <cstring>

#include "patch/patch_defaults.h"
#include "plugin/OrvelStateXML.h"
#include "plugin/state/orvel_names.h"
#include "plugin/tuning/orvel_tuning.h"

namespace {

constexpr float ORVEL_MASTER_VOLUME_FULL = 255.0f;
constexpr metapatch_param_coords_t ORVEL_PATCH_POLYPHONY_MODE_COORDS = {METAPATCH_SECTION_GENERAL, 0, 7, 0};
constexpr unsigned char ORVEL_POLYPHONY_MODE_POLY = 1;
constexpr unsigned char ORVEL_POLYPHONY_MODE_MONO = 2;

} // namespace

OrvelProcessor::OrvelProcessor()
    : AudioProcessor(BusesProperties()
                         .withInput("Input", juce::AudioChannelSet::stereo(), true)
                         .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      state(std::make_unique<OrvelState_t>()),
      published(std::make_unique<OrvelPlayedState_t>()),
      played(std::make_unique<OrvelPlayedState_t>()),
      engine(played->mapping),
      requests(std::make_unique<OrvelAudioRequest_t[]>(ORVEL_AUDIO_REQUESTS)) {
    std::memset(&snapshotCopy, 0, sizeof snapshotCopy);
    std::memset(&requestScratch, 0, sizeof requestScratch);

    juce::PropertiesFile::Options options;
    options.applicationName = "OrvelV";
    options.filenameSuffix = ".xml";
    options.folderName = ".config/orvelv";
    options.osxLibrarySubFolder = "Application Support/Orvel V";
    settingsFile.setStorageParameters(options);

    OrvelStateSetDefault(*state);
    {
        const juce::ScopedLock sl(stateLock);
        publishLocked();
    }
    *played = *published;
    playedGeneration = publishedGeneration.load();
    playedResetCount = played->resetCount;
    bankIndexShared = static_cast<int>(state->bankIndex);

    // The engine calls these on the audio thread, inside block processing.
    engine.on_program_change = [this](unsigned long program) {
        requestScratch.kind = OrvelAudioRequest_t::programChange;
        requestScratch.number = program;
        pushRequest(requestScratch);
    };
    engine.on_tuning_dump = [this](unsigned long slot, char const* name, unsigned char const* data) {
        if (slot >= ORVEL_TUNING_SLOTS) return;
        requestScratch.kind = OrvelAudioRequest_t::tuningDump;
        requestScratch.number = slot;
        std::memset(requestScratch.name, 0, sizeof requestScratch.name);
        for (size_t k = 0; k < ORVEL_TUNING_NAME_SIZE - 1 && name != nullptr && name[k] != 0; ++k)
            requestScratch.name[k] = name[k];
        requestScratch.length = ORVEL_TUNING_DUMP_BYTES;
        std::memcpy(requestScratch.data, data, ORVEL_TUNING_DUMP_BYTES);
        pushRequest(requestScratch);
    };
    engine.on_tuning_note = [this](unsigned long slot, unsigned char const* data, unsigned long length) {
        if (slot >= ORVEL_TUNING_SLOTS) return;
        requestScratch.kind = OrvelAudioRequest_t::tuningNote;
        requestScratch.number = slot;
        requestScratch.length = std::min<unsigned long>(length, ORVEL_TUNING_NOTE_BYTES_MAX);
        if (requestScratch.length > 0) std::memcpy(requestScratch.data, data, requestScratch.length);
        pushRequest(requestScratch);
    };
    engine.on_poly_request = [this](bool poly) {
        polyOverride = poly ? ORVEL_OVERRIDE_ON : ORVEL_OVERRIDE_OFF;
        pendingBroadcasts.fetch_or(broadcastVoiceSettings);
    };
    engine.on_mpe_request = [this](bool mpe) {
        mpeOverride = mpe ? ORVEL_OVERRIDE_ON : ORVEL_OVERRIDE_OFF;
        pendingBroadcasts.fetch_or(broadcastVoiceSettings);
    };

    hostParams.create(state->currentPatch.param);
    startTimer(ORVEL_MESSAGE_TIMER_MS);
}

OrvelProcessor::~OrvelProcessor() { stopTimer(); }

const juce::String OrvelProcessor::getName() const { return "Orvel V"; }

juce::AudioProcessorEditor* OrvelProcessor::createEditor() { return OrvelCreateEditor(this); }

bool OrvelProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const {
    const juce::AudioChannelSet out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

//==============================================================================
// Publishing to the audio thread.

void OrvelProcessor::publishLocked() {
    const OrvelState_t& s = *state;
    const juce::SpinLock::ScopedLockType sl(publishLock);
    OrvelPlayedState_t& p = *published;
    p.patch = s.currentPatch;
    p.mapping = s.mapping;
    for (unsigned long k = 0; k < ORVEL_TUNING_SLOTS; ++k) p.tunings[k] = s.tunings[k].table;
    p.globalTuningIndex = s.globalTuningIndex;
    p.internalClockTempo = s.internalClockTempo;
    p.polyphonic = s.polyphonic;
    p.mpe = s.mpe;
    p.forceInternalClock = s.forceInternalClock;
    p.polyphony = s.polyphony;
    p.masterVolume = s.masterVolume;
    p.resetCount = resetRequests;
    publishedGeneration.fetch_add(1, std::memory_order_release);
    hostParams.sync(s.currentPatch.param);
    bankIndexShared = static_cast<int>(s.bankIndex);
}

void OrvelProcessor::stateEdited() {
    const juce::ScopedLock sl(stateLock);
    publishLocked();
}

void OrvelProcessor::takeOverPublished() {
    const uint32_t generation = publishedGeneration.load(std::memory_order_acquire);
    if (generation == playedGeneration) return;
    if (!publishLock.tryEnter()) return; // a writer is copying: keep the last whole state
    *played = *published;
    playedGeneration = publishedGeneration.load(std::memory_order_relaxed);
    publishLock.exit();
    if (played->resetCount != playedResetCount) {
        playedResetCount = played->resetCount;
        engine.needs_reset();
    }
}

unsigned char const* OrvelProcessor::rendering_chunk_patch() {
    takeOverPublished();
    hostParams.applyToChunk(played->patch.param);
    return played->patch.param;
}

//==============================================================================
// Broadcasts and the message thread's work.

void OrvelProcessor::sendBroadcasts(uint32_t which) {
    if (which & broadcastCurrentPatch) {
        currentPatchBroadcaster.sendChangeMessage();
        hostParams.patchReplaced();
    }
    if (which & broadcastBank) bankBroadcaster.sendChangeMessage();
    if (which & broadcastVoiceSettings) voiceSettingsBroadcaster.sendChangeMessage();
    if (which & broadcastTuning) tuningBroadcaster.sendChangeMessage();
    if (which & broadcastClock) clockBroadcaster.sendChangeMessage();
    if (which & broadcastVolumeAndHistory) volumeAndHistoryBroadcaster.sendChangeMessage();
    if (which & broadcastPrepared) preparedBroadcaster.sendChangeMessage();
}

void OrvelProcessor::broadcast(uint32_t which) {
    if (juce::MessageManager::existsAndIsCurrentThread())
        sendBroadcasts(which);
    else
        pendingBroadcasts.fetch_or(which);
}

bool OrvelProcessor::pushRequest(const OrvelAudioRequest_t& request) {
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    requestFifo.prepareToWrite(1, start1, size1, start2, size2);
    if (size1 + size2 < 1) {
        droppedRequests.fetch_add(1);
        return false;
    }
    requests[static_cast<size_t>(size1 > 0 ? start1 : start2)] = request;
    requestFifo.finishedWrite(1);
    return true;
}

void OrvelProcessor::handleMessageThreadWork() {
    const int program = pendingHostProgram.exchange(-1);
    // The published index: a host thread may be restoring the state.
    if (program >= 0 && program != bankIndexShared.load()) setPatchIndex(static_cast<unsigned long>(program));

    for (int ready = requestFifo.getNumReady(); ready > 0; --ready) {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        requestFifo.prepareToRead(1, start1, size1, start2, size2);
        if (size1 + size2 < 1) break;
        const OrvelAudioRequest_t request = requests[static_cast<size_t>(size1 > 0 ? start1 : start2)];
        requestFifo.finishedRead(1);
        applyRequest(request);
    }

    hostParams.handleMessageThreadWork();
    if (const uint32_t which = pendingBroadcasts.exchange(0)) sendBroadcasts(which);
}

void OrvelProcessor::applyRequest(const OrvelAudioRequest_t& request) {
    switch (request.kind) {
    case OrvelAudioRequest_t::programChange: setPatchIndex(request.number); break;
    case OrvelAudioRequest_t::tuningDump: applyTuningDump(request.number, request.name, request.data); break;
    case OrvelAudioRequest_t::tuningNote: applyTuningNote(request.number, request.data, request.length); break;
    }
}

void OrvelProcessor::applyTuningDump(unsigned long slot, const char* name, const unsigned char* data) {
    if (slot >= ORVEL_TUNING_SLOTS) return;
    {
        const juce::ScopedLock sl(stateLock);
        history.push(*state);
        OrvelTuningApplyBulkDump(state->tunings[slot], name, data);
        publishLocked();
    }
    broadcast(broadcastTuning);
}

void OrvelProcessor::applyTuningNote(unsigned long slot, const unsigned char* data, unsigned long length) {
    if (slot >= ORVEL_TUNING_SLOTS) return;
    {
        const juce::ScopedLock sl(stateLock);
        OrvelTuningApplyNoteChange(state->tunings[slot], data, length);
        publishLocked();
    }
    broadcast(broadcastTuning);
}

//==============================================================================
// Programs and state.

int OrvelProcessor::getCurrentProgram() {
    const int pending = pendingHostProgram.load();
    return pending >= 0 ? pending : bankIndexShared.load();
}

void OrvelProcessor::setCurrentProgram(int index) {
    if (index < 0 || index >= ORVEL_PROGRAMS || index == getCurrentProgram()) return;
    if (juce::Time::getMillisecondCounter() - lastRestoreTime.load() < ORVEL_PROGRAM_AFTER_RESTORE_MS) return;
    // The host may choose a program on its audio thread (a program parameter
    // among the block's changes): only the message thread switches the state.
    if (juce::MessageManager::existsAndIsCurrentThread())
        setPatchIndex(static_cast<unsigned long>(index));
    else
        pendingHostProgram = index;
}

const juce::String OrvelProcessor::getProgramName(int index) {
    if (index < 0 || index >= ORVEL_PROGRAMS) return {};
    const juce::ScopedLock sl(stateLock);
    const patch_t& p =
        static_cast<uint64_t>(index) == state->bankIndex ? state->currentPatch : state->bank[static_cast<size_t>(index)];
    return juce::String::fromUTF8(p.name, static_cast<int>(strnlen(p.name, sizeof p.name)));
}

void OrvelProcessor::changeProgramName(int index, const juce::String& name) {
    if (index >= 0) setPatchName(static_cast<unsigned long>(index), name);
}

void OrvelProcessor::getStateInformation(juce::MemoryBlock& destData) {
    // A save only reads: two saves without audio between them are identical.
    std::unique_ptr<juce::XmlElement> xml;
    {
        const juce::ScopedLock sl(stateLock);
        xml = OrvelXMLCreate(*state);
        xml->setAttribute("internalClock", state->internalClock + processedSeconds.load());
    }
    OrvelStateBlobWrite(*xml, destData);
}

void OrvelProcessor::setStateInformation(const void* data, int sizeInBytes) {
    lastRestoreTime = juce::Time::getMillisecondCounter();
    std::unique_ptr<juce::XmlElement> xml =
        OrvelStateBlobParse(data, sizeInBytes > 0 ? static_cast<size_t>(sizeInBytes) : 0);
    {
        const juce::ScopedLock sl(stateLock);
        if (xml != nullptr) {
            OrvelXMLRead(*xml, *state);
            processedSeconds = 0.0;
        }
        publishLocked();
    }
    mtsESPClientSettingDidChange();
    broadcast(broadcastAfterRestore);
}

//==============================================================================
// State operations.

void OrvelProcessor::forceInternalClock(bool force) {
    {
        const juce::ScopedLock sl(stateLock);
        history.push(*state);
        state->forceInternalClock = force;
        publishLocked();
    }
    broadcast(broadcastClock);
}

bool OrvelProcessor::isCurrentClockTempoSetByHost() const {
    const juce::ScopedLock sl(stateLock);
    return !state->forceInternalClock && hostTempoAvailable.load();
}

void OrvelProcessor::setInternalClockTempo(int tempo) {
    {
        const juce::ScopedLock sl(stateLock);
        history.push(*state);
        state->internalClockTempo =
            static_cast<uint16_t>(std::clamp(tempo, int(ORVEL_TEMPO_MIN), int(ORVEL_TEMPO_MAX)));
        publishLocked();
    }
    broadcast(broadcastClock);
}

void OrvelProcessor::setPolyphonic(bool poly) {
    {
        const juce::ScopedLock sl(stateLock);
        if (state->polyphonic != poly) {
            history.push(*state);
            state->polyphonic = poly;
        }
        polyOverride = ORVEL_OVERRIDE_NONE;
        publishLocked();
    }
    broadcast(broadcastVoiceSettings);
}

void OrvelProcessor::setMPE(bool mpe) {
    {
        const juce::ScopedLock sl(stateLock);
        if (state->mpe != mpe) {
            history.push(*state);
            state->mpe = mpe;
        }
        mpeOverride = ORVEL_OVERRIDE_NONE;
        publishLocked();
    }
    broadcast(broadcastVoiceSettings);
}

void OrvelProcessor::setGlobalTuningIndex(unsigned long index) {
    if (index >= ORVEL_TUNING_SLOTS) return;
    {
        const juce::ScopedLock sl(stateLock);
        history.push(*state);
        state->globalTuningIndex = index;
        publishLocked();
    }
    broadcast(broadcastTuning);
}

OrvelTuning_t OrvelProcessor::tuning(unsigned long index) const {
    const juce::ScopedLock sl(stateLock);
    return state->tunings[index < ORVEL_TUNING_SLOTS ? index : 0];
}

patch_t OrvelProcessor::bankPatch(unsigned long index) const {
    const juce::ScopedLock sl(stateLock);
    return state->bank[index < PATCH_BANK_SIZE ? index : 0];
}

unsigned long OrvelProcessor::activeTuning() const {
    const juce::ScopedLock sl(stateLock);
    return OrvelStateActiveTuningIndex(*state);
}

void OrvelProcessor::commitCurrentPatch() {
    {
        const juce::ScopedLock sl(stateLock);
        state->bank[state->bankIndex] = state->currentPatch;
    }
    broadcast(broadcastBank);
}

void OrvelProcessor::resetCurrentPatch(const patch_t& patch) {
    {
        const juce::ScopedLock sl(stateLock);
        history.push(*state);
        state->currentPatch = patch;
        state->bank[state->bankIndex] = patch;
        publishLocked();
    }
    broadcast(broadcastCurrentPatch | broadcastBank);
}

void OrvelProcessor::setBankLocked(const patch_t* patches) {
    history.push(*state);
    std::copy(patches, patches + PATCH_BANK_SIZE, state->bank);
    state->bankIndex = 0;
    state->currentPatch = state->bank[0];
    requestEngineResetLocked();
    publishLocked();
}

void OrvelProcessor::resetBank(const patch_t* patches) {
    {
        const juce::ScopedLock sl(stateLock);
        setBankLocked(patches);
    }
    broadcast(broadcastBank | broadcastCurrentPatch);
}

void OrvelProcessor::resetBank() {
    auto patches = std::make_unique<patch_t[]>(PATCH_BANK_SIZE);
    for (size_t k = 0; k < PATCH_BANK_SIZE; ++k) patches[k] = patch_default();
    resetBank(patches.get());
}

void OrvelProcessor::resetBankToFactory() {
    auto patches = std::make_unique<patch_t[]>(PATCH_BANK_SIZE);
    factory_bank_copy(patches.get());
    resetBank(patches.get());
}

void OrvelProcessor::setPatchIndexLocked(unsigned long index) {
    history.push(*state);
    state->currentPatch = state->bank[index];
    state->bankIndex = index;
    requestEngineResetLocked();
    publishLocked();
}

void OrvelProcessor::setPatchIndex(unsigned long index) {
    if (index >= PATCH_BANK_SIZE) return;
    {
        const juce::ScopedLock sl(stateLock);
        setPatchIndexLocked(index);
    }
    broadcast(broadcastCurrentPatch);
}

bool OrvelProcessor::setPatchName(unsigned long index, const juce::String& name) {
    if (index >= PATCH_BANK_SIZE) return false;
    char kept[sizeof state->currentPatch.name] = {};
    if (OrvelNameFilter(name.toRawUTF8(), name.getNumBytesAsUTF8(), kept, sizeof kept) == 0) return false;
    {
        const juce::ScopedLock sl(stateLock);
        std::memcpy(state->bank[index].name, kept, sizeof kept);
        if (index == state->bankIndex) {
            std::memcpy(state->currentPatch.name, kept, sizeof kept);
            publishLocked();
        }
    }
    broadcast(broadcastBank);
    return true;
}

bool OrvelProcessor::bankMovePatch(unsigned long from, unsigned long to) {
    if (from == to || from >= PATCH_BANK_SIZE || to >= PATCH_BANK_SIZE) return false;
    bool indexChanged = false;
    {
        const juce::ScopedLock sl(stateLock);
        history.push(*state);
        patch_t* bank = state->bank;
        const patch_t moved = bank[from];
        if (from < to)
            std::copy(bank + from + 1, bank + to + 1, bank + from);
        else
            std::copy_backward(bank + to, bank + from, bank + from + 1);
        bank[to] = moved;

        const unsigned long u = state->bankIndex;
        unsigned long next = u;
        if (u == from)
            next = to;
        else if (from < u && u <= to)
            next = u - 1;
        else if (to <= u && u < from)
            next = u + 1;
        if (next != u) {
            state->bankIndex = next;
            indexChanged = true;
            requestEngineResetLocked();
            publishLocked();
        }
    }
    broadcast(broadcastBank | (indexChanged ? broadcastCurrentPatch : 0u));
    return true;
}

void OrvelProcessor::pushUndo() {
    const juce::ScopedLock sl(stateLock);
    history.push(*state);
}

void OrvelProcessor::undo() {
    {
        const juce::ScopedLock sl(stateLock);
        if (!history.undo(*state)) return;
        publishLocked();
    }
    mtsESPClientSettingDidChange();
    broadcast(broadcastAfterUndo);
}

void OrvelProcessor::redo() {
    {
        const juce::ScopedLock sl(stateLock);
        if (!history.redo(*state)) return;
        publishLocked();
    }
    mtsESPClientSettingDidChange();
    broadcast(broadcastAfterUndo);
}

int OrvelProcessor::OrvelExternalTunerDetuned(uint8_t note) const { return mtsClient.detuneCents(note); }

//==============================================================================
// Host parameters and MTS-ESP.

void OrvelProcessor::hostParameterStore(metapatch_param_coords_t coords, unsigned char byte) {
    const juce::ScopedLock sl(stateLock);
    if (unsigned char* at = patch_param(state->currentPatch.param, coords)) *at = byte;
    publishLocked();
}

int OrvelProcessor::indexOfExportedParam(const juce::AudioProcessorParameter* parameter) const {
    return hostParams.indexOf(parameter);
}

int OrvelProcessor::exportedParamIndexForCoords(metapatch_param_coords_t coords) const {
    return OrvelExportedParamIndex(coords);
}

ORVAudioParameter* OrvelProcessor::exportedParamForCoords(metapatch_param_coords_t coords) const {
    return hostParams.forCoords(coords);
}

void OrvelProcessor::onCurrentPatchUpdate(const patch_update_t& report) { hostParams.onCurrentPatchUpdate(report); }

void OrvelProcessor::beginContinuousGesture(metapatch_param_coords_t coords) {
    hostParams.beginContinuousGesture(coords);
}

void OrvelProcessor::updateContinuousGesture(metapatch_param_coords_t coords, float) {
    hostParams.updateContinuousGesture(coords);
}

void OrvelProcessor::endContinuousGesture(metapatch_param_coords_t coords) { hostParams.endContinuousGesture(coords); }

void OrvelProcessor::setMTSESPEnabled(bool on) {
    {
        const juce::ScopedLock sl(stateLock);
        state->mtsESPClient = on;
    }
    mtsESPClientSettingDidChange();
}

void OrvelProcessor::mtsESPClientSettingDidChange() {
    bool on = false;
    {
        const juce::ScopedLock sl(stateLock);
        on = state->mtsESPClient;
    }
    if (!on && !mtsClient.enabled()) return;
    // The client object stays in place; the audio thread only ever sees it
    // registered or not, never freed.
    if (on)
        mtsClient.enable();
    else
        mtsClient.disable();
    broadcast(broadcastTuning);
}

void OrvelProcessor::copySnapshot(patch_snapshot_t& out) const {
    const juce::SpinLock::ScopedLockType sl(snapshotLock);
    out = snapshotCopy;
}

//==============================================================================
// Audio.

void OrvelProcessor::prepareToPlay(double rate, int samplesPerBlock) {
    juce::ScopedNoDenormals noDenormals;
    sampleRate = static_cast<float>(rate);
    wasPlaying = false;
    engine.reset();
    // The engine drops held notes when its voice modes change; bring the
    // settings' modes into force with one silent chunk now, so that the notes
    // of the host's first block are not lost to that change.
    takeOverPublished();
    writeEngineSettings();
    {
        float silence[SYNTH_CHUNK] = {};
        float left[SYNTH_CHUNK], right[SYNTH_CHUNK];
        engine.process(played->patch.param, 0, 0.0, nullptr, 0, silence, silence, left, right);
    }
    broadcast(broadcastPrepared);
    adapter.setup(rate, static_cast<size_t>(std::max(samplesPerBlock, 1)));
    standalone = wrapperType == wrapperType_Standalone;
}

void OrvelProcessor::releaseResources() {}

void OrvelProcessor::writeEngineSettings() {
    const OrvelPlayedState_t& p = *played;
    unsigned long tuningIndex = ORVEL_TUNING_BUILTIN;
    if (const unsigned char* byte = patch_param(p.patch.param, ORVEL_PATCH_TUNING_COORDS)) {
        if (*byte == ORVEL_PATCH_TUNING_GLOBAL)
            tuningIndex = p.globalTuningIndex < ORVEL_TUNING_SLOTS ? p.globalTuningIndex : ORVEL_TUNING_BUILTIN;
        else if (*byte <= ORVEL_TUNING_SLOTS)
            tuningIndex = *byte - 1ul;
    }
    engine.cfg.tuning = tuningIndex < ORVEL_TUNING_SLOTS ? &p.tunings[tuningIndex] : &tuning_table_default;
    engine.cfg.external_tuner = mtsClient.enabled() ? this : nullptr;

    const unsigned char polyOv = polyOverride.load();
    bool poly = polyOv != ORVEL_OVERRIDE_NONE ? polyOv == ORVEL_OVERRIDE_ON : p.polyphonic;
    if (const unsigned char* mode = patch_param(p.patch.param, ORVEL_PATCH_POLYPHONY_MODE_COORDS)) {
        if (*mode == ORVEL_POLYPHONY_MODE_POLY) poly = true;
        if (*mode == ORVEL_POLYPHONY_MODE_MONO) poly = false;
    }
    engine.cfg.poly = poly ? 1 : 0;
    const unsigned char mpeOv = mpeOverride.load();
    engine.cfg.mpe = (mpeOv != ORVEL_OVERRIDE_NONE ? mpeOv == ORVEL_OVERRIDE_ON : p.mpe) ? 1 : 0;
    engine.cfg.tempo = lastTempo;
    engine.cfg.voice_count = std::clamp<uint64_t>(p.polyphony, ORVEL_POLYPHONY_MIN, ORVEL_POLYPHONY_MAX);
    adapter.set_master_level(static_cast<float>(p.masterVolume) / ORVEL_MASTER_VOLUME_FULL);
}

void OrvelProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) {
    juce::ScopedNoDenormals noDenormals;
    takeOverPublished();
    const OrvelPlayedState_t& p = *played;

    OrvelClockSource source = engine.is_using_external_clock() ? OrvelClockSource::midi : OrvelClockSource::internal;
    uint32_t tempo = p.internalClockTempo;
    bool tempoFromHost = false;
    rendering_adapter_timing_t timing{false, 0.0, 0.0};
    if (juce::AudioPlayHead* head = getPlayHead()) {
        if (const auto position = head->getPosition()) {
            const bool playing = position->getIsPlaying();
            if (wasPlaying && !playing) {
                engine.all_sound_off();
                if (standalone) keyboardState.reset();
            }
            wasPlaying = playing;
            tempoFromHost = true;
            if (!p.forceInternalClock) {
                if (const auto bpm = position->getBpm(); bpm.hasValue() && *bpm > 0)
                    tempo = static_cast<uint32_t>(*bpm);
                if (playing || position->getIsRecording()) {
                    source = OrvelClockSource::host;
                    hostQuarterPosition = position->getPpqPosition().orFallback(0.0);
                    timing = {true, static_cast<double>(tempo), hostQuarterPosition};
                }
            }
        }
    }
    if (source != lastClockSource || tempoFromHost != lastHostTempoAvailable || tempo != lastTempo)
        pendingBroadcasts.fetch_or(broadcastClock);
    lastClockSource = source;
    lastHostTempoAvailable = tempoFromHost;
    clockSourceShared = source;
    hostTempoAvailable = tempoFromHost;

    const int frames = buffer.getNumSamples();
    const int inChannels = getMainBusNumInputChannels();
    const int outChannels = getMainBusNumOutputChannels();
    const int bufferChannels = buffer.getNumChannels();
    auto channel = [this, &buffer, bufferChannels](bool input, int index) -> float* {
        const int at = getChannelIndexInProcessBlockBuffer(input, 0, index);
        return at >= 0 && at < bufferChannels ? buffer.getWritePointer(at) : nullptr;
    };
    // Missing channels read silence and are not written.
    const float* inLeft = inChannels > 0 ? channel(true, 0) : nullptr;
    const float* inRight = inChannels > 1 ? channel(true, 1) : nullptr;
    float* outLeft = outChannels > 0 ? channel(false, 0) : nullptr;
    float* outRight = outChannels > 1 ? channel(false, 1) : nullptr;

    if (standalone) keyboardState.processNextMidiBuffer(midi, 0, frames, true);
    for (const juce::MidiMessageMetadata event : midi)
        adapter.add_midi(event.data, static_cast<size_t>(event.numBytes),
                         static_cast<size_t>(std::clamp(event.samplePosition, 0, std::max(frames - 1, 0))));
    midi.clear();

    writeEngineSettings();
    engine.set_monitor_point(monitorPoint.load(std::memory_order_relaxed));
    adapter.process(engine, *this, timing, inLeft, inRight, outLeft, outRight, static_cast<size_t>(frames));
    // Channels beyond the main output bus carry nothing.
    for (int c = outChannels; c < buffer.getNumChannels(); ++c) buffer.clear(c, 0, frames);

    lastTempo = tempo;
    tempoShared.store(static_cast<int>(tempo), std::memory_order_relaxed);
    if (sampleRate > 0.0f)
        processedSeconds.store(processedSeconds.load(std::memory_order_relaxed) + double(frames) / double(sampleRate),
                               std::memory_order_relaxed);
    if (snapshotLock.tryEnter()) {
        snapshotCopy = engine.snapshot();
        snapshotLock.exit();
    }
}

void OrvelProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) {
    buffer.clear();
    midi.clear();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new OrvelProcessor(); }
