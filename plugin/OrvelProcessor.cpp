/*
 * Runs the synth between two copies of its data: the state, edited under stateLock, and the played
 * copy, which the audio thread reads and changes while rendering. publishLocked carries edits to
 * the audio thread through a spin-locked middle copy that takeOverPublished collects without
 * waiting. Program and tuning changes made by MIDI travel back through mailboxes, and
 * catchUpLocked merges them into the state. Change counters on both sides show which copy is
 * newer, so an older publication cannot undo what is already sounding. An editing method locks the
 * state, changes it, publishes it, and broadcasts only after the lock is released.
 */
#include "plugin/OrvelProcessor.h"

#include <algorithm>
#include <cstring>

#include "patch/patch_defaults.h"
#include "plugin/OrvelStateXML.h"
#include "plugin/state/orvel_names.h"
#include "plugin/tuning/orvel_tuning.h"

namespace {

// The stored master volume is divided by this, so 255 gives a level of 1.0 and 51 gives 0.2.
constexpr float ORVEL_MASTER_VOLUME_FULL = 255.0f;
constexpr metapatch_param_coords_t ORVEL_PATCH_POLYPHONY_MODE_COORDS = {METAPATCH_SECTION_GENERAL, 0, 7, 0};
// With any byte other than these two, the patch leaves the voice mode to the MIDI override or the
// setting.
constexpr unsigned char ORVEL_POLYPHONY_MODE_POLY = 1;
constexpr unsigned char ORVEL_POLYPHONY_MODE_MONO = 2;

} // namespace

// The engine is constructed from played->mapping, so played has to be initialised before it. The
// body then fills the state, publishes it and copies it by hand into the played side.
OrvelProcessor::OrvelProcessor()
    : AudioProcessor(BusesProperties()
                         .withInput("Input", juce::AudioChannelSet::stereo(), true)
                         .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      state(std::make_unique<OrvelState_t>()),
      published(std::make_unique<OrvelPlayedState_t>()),
      publishedBank(std::make_unique<patch_t[]>(PATCH_BANK_SIZE)),
      played(std::make_unique<OrvelPlayedState_t>()),
      playedBank(std::make_unique<patch_t[]>(PATCH_BANK_SIZE)),
      engine(played->mapping) {
    std::memset(&snapshotCopy, 0, sizeof snapshotCopy);

    juce::PropertiesFile::Options options;
    options.applicationName = "OrvelV";
    options.filenameSuffix = ".xml";
    options.folderName = ".config/orvelv";
    options.osxLibrarySubFolder = "Application Support/Orvel V";
    settingsFile.setStorageParameters(options);

    OrvelStateSetDefault(*state);
    {
        // publishLocked expects the state lock to be held, even here during construction.
        const juce::ScopedLock sl(stateLock);
        publishLocked();
    }
    *played = *published;
    std::copy(publishedBank.get(), publishedBank.get() + PATCH_BANK_SIZE, playedBank.get());
    // Taking the counters along with the data makes the first takeOverPublished find nothing new,
    // and keeps an old reset count from causing an extra engine reset.
    playedGeneration = publishedGeneration.load();
    playedBankGeneration = publishedBankGeneration;
    playedResetCount = played->resetCount;
    audioProgramPatch = played->patch;
    std::copy(played->tunings, played->tunings + ORVEL_TUNING_SLOTS, audioTunings);

    // The engine calls these on the audio thread, inside block processing;
    // what they change is played from the chunk they arrive in.
    engine.on_program_change = [this](unsigned long program) { audioProgramChange(program); };
    // The played tuning is edited in place first, because audioTuningChanged copies from it. A
    // slot number out of range is ignored.
    engine.on_tuning_dump = [this](unsigned long slot, char const* name, unsigned char const* data) {
        if (slot >= ORVEL_TUNING_SLOTS) return;
        OrvelTuningApplyBulkDump(played->tunings[slot], name, data);
        audioTuningChanged(slot, true);
    };
    engine.on_tuning_note = [this](unsigned long slot, unsigned char const* data, unsigned long length) {
        if (slot >= ORVEL_TUNING_SLOTS) return;
        OrvelTuningApplyNoteChange(played->tunings[slot], data, length);
        audioTuningChanged(slot, false);
    };
    // A voice mode asked for over MIDI is kept as an override next to the state, so it makes no
    // undo step and is not saved as the setting. The broadcast is only marked here, because this
    // runs on the audio thread.
    engine.on_poly_request = [this](bool poly) {
        polyOverride = poly ? ORVEL_OVERRIDE_ON : ORVEL_OVERRIDE_OFF;
        pendingBroadcasts.fetch_or(broadcastVoiceSettings);
    };
    engine.on_mpe_request = [this](bool mpe) {
        mpeOverride = mpe ? ORVEL_OVERRIDE_ON : ORVEL_OVERRIDE_OFF;
        pendingBroadcasts.fetch_or(broadcastVoiceSettings);
    };

    // The parameters take their first values from the default patch, so the state must have been
    // filled before this.
    hostParams.create(state->currentPatch.param);
    startTimer(ORVEL_MESSAGE_TIMER_MS);
}

// Stopping the timer first keeps its callback from running while the members are being destroyed.
OrvelProcessor::~OrvelProcessor() { stopTimer(); }

const juce::String OrvelProcessor::getName() const { return "Orvel V"; }

juce::AudioProcessorEditor* OrvelProcessor::createEditor() { return OrvelCreateEditor(this); }

// Only the main output decides: mono and stereo are accepted, whatever the input layout is.
bool OrvelProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const {
    const juce::AudioChannelSet out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

//==============================================================================
// Publishing to the audio thread.

void OrvelProcessor::publishLocked() {
    const OrvelState_t& s = *state;
    {
        const juce::SpinLock::ScopedLockType sl(publishLock);
        OrvelPlayedState_t& p = *published;
        p.patch = s.currentPatch;
        p.mapping = s.mapping;
        std::copy(s.tunings, s.tunings + ORVEL_TUNING_SLOTS, p.tunings);
        p.globalTuningIndex = s.globalTuningIndex;
        p.internalClockTempo = s.internalClockTempo;
        p.polyphonic = s.polyphonic;
        p.mpe = s.mpe;
        p.forceInternalClock = s.forceInternalClock;
        p.polyphony = s.polyphony;
        p.masterVolume = s.masterVolume;
        // The reset count travels with the data, so the audio thread resets its engine only once
        // it has the state the reset was meant for. Several requests before one takeover lead to a
        // single reset.
        p.resetCount = resetRequests;
        // These counts tell the audio thread which of its own changes the published state already
        // contains.
        p.programChangesTaken = programChangesTaken;
        std::copy(tuningChangesTaken, tuningChangesTaken + ORVEL_TUNING_SLOTS, p.tuningChangesTaken);
        // The bank is copied only after an edit has marked it. Code that changes state->bank must
        // therefore set bankEdited before publishing, or the audio thread goes on choosing
        // programs from the old bank.
        if (bankEdited) {
            std::copy(s.bank, s.bank + PATCH_BANK_SIZE, publishedBank.get());
            ++publishedBankGeneration;
            bankEdited = false;
        }
        // The generation is raised after the data is written and still under the lock, so a reader
        // that sees the new number and gets the lock finds the complete copy.
        publishedGeneration.fetch_add(1, std::memory_order_release);
    }
    // A program the audio thread chose and the state has not taken yet keeps
    // the values it gave the host.
    if (static_cast<uint32_t>(programMailbox.load(std::memory_order_acquire) >> 32) == programChangesTaken)
        hostParams.sync(s.currentPatch.param);
    // The index is stored before the count. A reader in getCurrentProgram that sees the new count
    // therefore also sees an index at least as new.
    bankIndexShared = static_cast<int>(s.bankIndex);
    programChangesTakenShared.store(programChangesTaken, std::memory_order_release);
}

void OrvelProcessor::stateEdited() {
    const juce::ScopedLock sl(stateLock);
    bankEdited = true; // the editor may have changed any part
    publishLocked();
}

// Brings the newest published state to the audio thread without ever waiting. If the lock is busy,
// playedGeneration stays behind, so the next call tries again. After copying, it puts back those
// changes of its own that the state had not yet taken when it was published.
void OrvelProcessor::takeOverPublished() {
    const uint32_t generation = publishedGeneration.load(std::memory_order_acquire);
    if (generation == playedGeneration) return;
    if (!publishLock.tryEnter()) return; // a writer is copying: keep the last whole state
    *played = *published;
    // The bank has its own generation, so an edit to the patch or a setting does not cost a copy
    // of the whole bank on the audio thread.
    if (publishedBankGeneration != playedBankGeneration) {
        std::copy(publishedBank.get(), publishedBank.get() + PATCH_BANK_SIZE, playedBank.get());
        playedBankGeneration = publishedBankGeneration;
    }
    // Read again under the lock, because another publication may have come in since the first
    // read; the number must match the data just copied.
    playedGeneration = publishedGeneration.load(std::memory_order_relaxed);
    publishLock.exit();
    // Until the state has taken them, this thread's own changes stand.
    if (played->programChangesTaken != audioProgramChanges) played->patch = audioProgramPatch;
    // Each slot is judged alone. If this thread has made 5 changes to a slot and the published
    // state has taken 4, the published table is older and the audio copy replaces it; with 5 and 5
    // the published one stands.
    for (unsigned long k = 0; k < ORVEL_TUNING_SLOTS; ++k)
        if (played->tuningChangesTaken[k] != audioTuningChanges[k]) played->tunings[k] = audioTunings[k];
    // Comparing for difference is enough, since only a new request matters and not how many there
    // were.
    if (played->resetCount != playedResetCount) {
        playedResetCount = played->resetCount;
        engine.needs_reset();
    }
}

// Supplies the patch bytes for the next chunk: newest published state first, then the host's
// parameter values over it, then the engine settings, which read bytes of that same patch and so
// must come last.
unsigned char const* OrvelProcessor::rendering_chunk_patch() {
    takeOverPublished();
    hostParams.applyToChunk(played->patch.param);
    // A program change among this chunk's MIDI may bring another tuning or
    // voice mode: they apply from this chunk, whatever the block size.
    writeEngineSettings();
    return played->patch.param;
}

// Plays a program from the audio thread's own copy of the bank, without touching the state.
// audioProgramPatch keeps the choice so that takeOverPublished can restore it until the state has
// caught up.
void OrvelProcessor::audioProgramChange(unsigned long program) {
    if (program >= PATCH_BANK_SIZE) return;
    played->patch = playedBank[program];
    audioProgramPatch = played->patch;
    ++audioProgramChanges;
    // Count and program share one 64-bit word, so a reader cannot see one without the other. The
    // third change, to program 17, is stored as 3 in the upper half and 17 in the lower. The count
    // also makes choosing the same program twice count as two changes.
    programMailbox.store(static_cast<uint64_t>(audioProgramChanges) << 32 | program, std::memory_order_release);
    hostParams.supersede(played->patch.param);
    engine.needs_reset();
}

// Records a change already made in played->tunings and posts the whole tuning to the slot's
// mailbox. Sequence counts every change and dumps only the bulk ones: a dump followed by two note
// changes adds 3 to the first and 1 to the second.
void OrvelProcessor::audioTuningChanged(unsigned long slot, bool dump) {
    audioTunings[slot] = played->tunings[slot];
    ++audioTuningChanges[slot];
    if (dump) ++audioTuningDumps[slot];
    OrvelTuningChange_t change;
    change.tuning = audioTunings[slot];
    change.sequence = audioTuningChanges[slot];
    change.dumps = audioTuningDumps[slot];
    tuningMailboxes[slot].write(change);
}

// Merges what the audio thread changed into the state and returns the broadcasts that are due. The
// caller holds stateLock and sends them after releasing it. It publishes only if something was
// taken, which also tells the audio thread that its own copies are no longer needed.
uint32_t OrvelProcessor::catchUpLocked() {
    uint32_t which = 0;
    const uint64_t box = programMailbox.load(std::memory_order_acquire);
    const auto programChanges = static_cast<uint32_t>(box >> 32);
    if (programChanges != programChangesTaken) {
        // One undo step for the changes since the last catch-up; the engine
        // was reset when the audio thread made them.
        const unsigned long program = static_cast<unsigned long>(box & 0xFFFFFFFFu);
        history.push(*state);
        if (program < PATCH_BANK_SIZE) {
            state->currentPatch = state->bank[program];
            state->bankIndex = program;
        }
        programChangesTaken = programChanges;
        which |= broadcastCurrentPatch;
    }
    for (unsigned long k = 0; k < ORVEL_TUNING_SLOTS; ++k) {
        OrvelTuningChange_t change;
        if (!tuningMailboxes[k].read(change)) continue;
        // Only a dump makes an undo step. Single note changes can arrive in a stream, and a step
        // for each would fill the history. The push comes before the assignment so that it keeps
        // the old tuning.
        if (change.dumps != tuningDumpsTaken[k]) history.push(*state);
        tuningDumpsTaken[k] = change.dumps;
        tuningChangesTaken[k] = change.sequence;
        state->tunings[k] = change.tuning;
        which |= broadcastTuning;
    }
    if (which != 0) publishLocked();
    return which;
}

// Marks the waiting audio changes as taken without applying them. At the next publication the
// counts agree, so the audio thread accepts the published patch and tunings instead of holding on
// to its own.
void OrvelProcessor::dropAudioChangesLocked() {
    programChangesTaken = static_cast<uint32_t>(programMailbox.load(std::memory_order_acquire) >> 32);
    for (unsigned long k = 0; k < ORVEL_TUNING_SLOTS; ++k) {
        OrvelTuningChange_t change;
        if (!tuningMailboxes[k].read(change)) continue;
        tuningDumpsTaken[k] = change.dumps;
        tuningChangesTaken[k] = change.sequence;
    }
}

// True on the thread that ran the latest processBlock. Before the first block the stored id is
// meant to match no running thread.
bool OrvelProcessor::onAudioThread() const {
    return audioThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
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

// Sends at once on the message thread. From any other thread the bits are merged into
// pendingBroadcasts and go out with the next handleMessageThreadWork, so repeated requests of one
// kind become one message.
void OrvelProcessor::broadcast(uint32_t which) {
    if (juce::MessageManager::existsAndIsCurrentThread())
        sendBroadcasts(which);
    else
        pendingBroadcasts.fetch_or(which);
}

void OrvelProcessor::handleMessageThreadWork() {
    uint32_t which = 0;
    {
        const juce::ScopedLock sl(stateLock);
        which = catchUpLocked();
    }
    hostParams.handleMessageThreadWork();
    // The exchange reads and clears in one step, so a bit set by another thread meanwhile is
    // either sent now or kept for the next round.
    which |= pendingBroadcasts.exchange(0);
    if (which != 0) sendBroadcasts(which);
}

//==============================================================================
// Programs and state.

int OrvelProcessor::getCurrentProgram() {
    // A program the audio thread chose counts before the state has it.
    const uint64_t box = programMailbox.load(std::memory_order_acquire);
    if (static_cast<uint32_t>(box >> 32) != programChangesTakenShared.load(std::memory_order_acquire))
        return static_cast<int>(box & 0xFFFFFFFFu);
    return bankIndexShared.load();
}

void OrvelProcessor::setCurrentProgram(int index) {
    // Choosing the current program again does nothing, which keeps unsaved edits in the working
    // patch from being overwritten by the bank slot.
    if (index < 0 || index >= ORVEL_PROGRAMS || index == getCurrentProgram()) return;
    // For a short time after a restore, program choices are ignored, because one would replace the
    // restored working patch with the plain bank slot.
    if (juce::Time::getMillisecondCounter() - lastRestoreTime.load() < ORVEL_PROGRAM_AFTER_RESTORE_MS) return;
    // The host may choose a program on its audio thread (a program parameter
    // among the block's changes): that thread plays it at once, as a MIDI
    // program change, and never takes the state lock.
    if (!juce::MessageManager::existsAndIsCurrentThread() && onAudioThread())
        audioProgramChange(static_cast<unsigned long>(index));
    else
        setPatchIndex(static_cast<unsigned long>(index));
}

const juce::String OrvelProcessor::getProgramName(int index) {
    if (index < 0 || index >= ORVEL_PROGRAMS) return {};
    const juce::ScopedLock sl(stateLock);
    // The current slot shows the working patch's name, which can differ from the bank's until the
    // patch is committed.
    const patch_t& p =
        static_cast<uint64_t>(index) == state->bankIndex ? state->currentPatch : state->bank[static_cast<size_t>(index)];
    // The length is bounded by the field, so a name that fills it without a terminating zero is
    // still read correctly.
    return juce::String::fromUTF8(p.name, static_cast<int>(strnlen(p.name, sizeof p.name)));
}

void OrvelProcessor::changeProgramName(int index, const juce::String& name) {
    if (index >= 0) setPatchName(static_cast<unsigned long>(index), name);
}

void OrvelProcessor::getStateInformation(juce::MemoryBlock& destData) {
    // A save only reads: two saves without audio between them are identical.
    std::unique_ptr<juce::XmlElement> xml;
    uint32_t which = 0;
    {
        const juce::ScopedLock sl(stateLock);
        // What MIDI changed in the blocks before this save is in it.
        which = catchUpLocked();
        xml = OrvelXMLCreate(*state);
        // The time played is added only in the saved copy. With 100 seconds in the state and 20
        // processed since, 120 is written while both values stay as they are, so a second save
        // does not count the 20 again.
        OrvelXMLSetDouble(*xml, "internalClock", state->internalClock + processedSeconds.load());
    }
    if (which != 0) broadcast(which);
    OrvelStateBlobWrite(*xml, destData);
}

void OrvelProcessor::setStateInformation(const void* data, int sizeInBytes) {
    // Noted before parsing, so a program choice that arrives during the restore already falls in
    // the ignored period.
    lastRestoreTime = juce::Time::getMillisecondCounter();
    std::unique_ptr<juce::XmlElement> xml =
        OrvelStateBlobParse(data, sizeInBytes > 0 ? static_cast<size_t>(sizeInBytes) : 0);
    {
        const juce::ScopedLock sl(stateLock);
        // Data that cannot be parsed leaves the state as it was; the publication and broadcasts
        // below then just repeat it.
        if (xml != nullptr) {
            OrvelXMLRead(*xml, *state);
            // The saved clock already includes the time played, so counting starts again from
            // zero.
            processedSeconds = 0.0;
            // The restored state supersedes what came before it: host writes
            // and the audio thread's own changes alike.
            dropAudioChangesLocked();
            patchReplacedLocked();
            bankEdited = true;
        }
        publishLocked();
    }
    // Called outside the block above, since it takes the state lock itself and then acts on the
    // restored setting.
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
    // Host tempo counts only if the latest block had a play position and the internal clock is not
    // forced.
    return !state->forceInternalClock && hostTempoAvailable.load();
}

void OrvelProcessor::setInternalClockTempo(int tempo) {
    {
        const juce::ScopedLock sl(stateLock);
        history.push(*state);
        // Clamped as an int before narrowing, so a negative or very large tempo ends at a limit
        // instead of wrapping in 16 bits.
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
        // Cleared even when the setting is unchanged. If the setting is poly and MIDI has asked
        // for mono, choosing poly again makes no undo step but must still end the override.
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
    // An index out of range reads slot 0, so the caller always gets a valid tuning.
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
        // This is where edits to the working patch reach the bank; until then, choosing the
        // program again would bring back the slot's older contents.
        state->bank[state->bankIndex] = state->currentPatch;
        bankEdited = true;
        publishLocked();
    }
    broadcast(broadcastBank);
}

// The working copy only: the bank slot keeps its patch until a save.
void OrvelProcessor::resetCurrentPatch(const patch_t& patch) {
    uint32_t which = broadcastCurrentPatch;
    {
        const juce::ScopedLock sl(stateLock);
        // Waiting MIDI changes are taken first. Left in the mailbox, an older program change would
        // be merged later and replace the patch set here.
        which |= catchUpLocked();
        history.push(*state);
        state->currentPatch = patch;
        patchReplacedLocked();
        publishLocked();
    }
    broadcast(which);
}

// Replaces the whole bank as one undo step. The caller holds stateLock, and patches must point to
// PATCH_BANK_SIZE entries. Slot 0 becomes the working patch, since the old index has no meaning in
// the new bank.
void OrvelProcessor::setBankLocked(const patch_t* patches) {
    history.push(*state);
    std::copy(patches, patches + PATCH_BANK_SIZE, state->bank);
    state->bankIndex = 0;
    state->currentPatch = state->bank[0];
    bankEdited = true;
    // Requested before publishLocked, which passes the request count on to the audio thread.
    requestEngineResetLocked();
    patchReplacedLocked();
    publishLocked();
}

void OrvelProcessor::resetBank(const patch_t* patches) {
    uint32_t which = broadcastBank | broadcastCurrentPatch;
    {
        const juce::ScopedLock sl(stateLock);
        which |= catchUpLocked();
        setBankLocked(patches);
    }
    broadcast(which);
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

// The caller has checked the index and holds stateLock. The bank itself does not change, so
// bankEdited stays untouched and the publication skips the bank copy.
void OrvelProcessor::setPatchIndexLocked(unsigned long index) {
    history.push(*state);
    state->currentPatch = state->bank[index];
    state->bankIndex = index;
    requestEngineResetLocked();
    patchReplacedLocked();
    publishLocked();
}

void OrvelProcessor::setPatchIndex(unsigned long index) {
    if (index >= PATCH_BANK_SIZE) return;
    uint32_t which = broadcastCurrentPatch;
    {
        const juce::ScopedLock sl(stateLock);
        // Program changes MIDI made before this one come first.
        which |= catchUpLocked();
        setPatchIndexLocked(index);
    }
    broadcast(which);
}

bool OrvelProcessor::setPatchName(unsigned long index, const juce::String& name) {
    if (index >= PATCH_BANK_SIZE) return false;
    char kept[sizeof state->currentPatch.name] = {};
    // A name with nothing left after filtering is refused and the old one stays. The buffer starts
    // as zeros and is copied whole, so no tail of a longer old name remains.
    if (OrvelNameFilter(name.toRawUTF8(), name.getNumBytesAsUTF8(), kept, sizeof kept) == 0) return false;
    {
        const juce::ScopedLock sl(stateLock);
        std::memcpy(state->bank[index].name, kept, sizeof kept);
        // The working patch holds its own copy of the name; without this, the next commit would
        // write the old name back to the slot.
        if (index == state->bankIndex) std::memcpy(state->currentPatch.name, kept, sizeof kept);
        bankEdited = true;
        publishLocked();
    }
    broadcast(broadcastBank);
    return true;
}

// Moves one patch and shifts those between by one place. From 2 to 5, slots 3 to 5 move down to 2
// to 4 and the patch lands in 5; from 5 to 2, slots 2 to 4 move up to 3 to 5.
bool OrvelProcessor::bankMovePatch(unsigned long from, unsigned long to) {
    if (from == to || from >= PATCH_BANK_SIZE || to >= PATCH_BANK_SIZE) return false;
    bool indexChanged = false;
    {
        const juce::ScopedLock sl(stateLock);
        history.push(*state);
        patch_t* bank = state->bank;
        // Kept aside because the shift overwrites its slot. The ranges overlap, so moving down
        // copies forwards and moving up copies backwards; the other direction would read entries
        // already overwritten.
        const patch_t moved = bank[from];
        if (from < to)
            std::copy(bank + from + 1, bank + to + 1, bank + from);
        else
            std::copy_backward(bank + to, bank + from, bank + from + 1);
        bank[to] = moved;
        bankEdited = true;

        // The current index follows its patch. After a move from 2 to 5, index 2 becomes 5, index
        // 4 becomes 3 and index 6 stays. The working patch is not reloaded, so its unsaved edits
        // survive.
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
        }
        publishLocked();
    }
    broadcast(broadcastBank | (indexChanged ? broadcastCurrentPatch : 0u));
    return true;
}

void OrvelProcessor::pushUndo() {
    const juce::ScopedLock sl(stateLock);
    history.push(*state);
}

void OrvelProcessor::undo() {
    uint32_t which = 0;
    bool undone = false;
    {
        const juce::ScopedLock sl(stateLock);
        // A MIDI change already heard is the latest step to undo.
        which = catchUpLocked();
        // The whole state may be replaced, bank included, so the bank is marked as edited and the
        // full state published. With nothing to undo, only changes taken by the catch-up are
        // broadcast.
        undone = history.undo(*state);
        if (undone) {
            bankEdited = true;
            patchReplacedLocked();
            publishLocked();
        }
    }
    if (undone) {
        mtsESPClientSettingDidChange();
        which |= broadcastAfterUndo;
    }
    if (which != 0) broadcast(which);
}

void OrvelProcessor::redo() {
    uint32_t which = 0;
    bool redone = false;
    {
        const juce::ScopedLock sl(stateLock);
        which = catchUpLocked();
        redone = history.redo(*state);
        if (redone) {
            bankEdited = true;
            patchReplacedLocked();
            publishLocked();
        }
    }
    if (redone) {
        // The restored state can carry a different MTS-ESP setting, so the client is brought into
        // line with it once the lock is free.
        mtsESPClientSettingDidChange();
        which |= broadcastAfterUndo;
    }
    if (which != 0) broadcast(which);
}

int OrvelProcessor::OrvelExternalTunerDetuned(uint8_t note) const { return mtsClient.detuneCents(note); }

//==============================================================================
// Host parameters and MTS-ESP.

bool OrvelProcessor::hostParameterStore(metapatch_param_coords_t coords, unsigned char byte, uint64_t epoch) {
    const juce::ScopedLock sl(stateLock);
    // Checked under the lock, so no patch replacement made under the same lock can come between
    // the check and the store. A write meant for an earlier patch is refused and returns false.
    if (!hostParams.stillCurrent(epoch)) return false;
    if (unsigned char* at = patch_param(state->currentPatch.param, coords)) *at = byte;
    publishLocked();
    return true;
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
    // Already off and staying off: nothing changes, so no tuning broadcast is sent.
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
    // This side may wait for the lock, while the audio thread only tries it and keeps the previous
    // snapshot if a reader is copying.
    const juce::SpinLock::ScopedLockType sl(snapshotLock);
    out = snapshotCopy;
}

//==============================================================================
// Audio.

void OrvelProcessor::prepareToPlay(double rate, int samplesPerBlock) {
    juce::ScopedNoDenormals noDenormals;
    sampleRate = static_cast<float>(rate);
    // Playback counts as stopped at the start, so the first block cannot be mistaken for the host
    // stopping.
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

// Works out the engine's settings from the played state, the patch and the MIDI overrides. It runs
// once per block and again with each chunk's patch, so it only reads and assigns and takes no
// state lock.
void OrvelProcessor::writeEngineSettings() {
    const OrvelPlayedState_t& p = *played;
    unsigned long tuningIndex = ORVEL_TUNING_BUILTIN;
    if (const unsigned char* byte = patch_param(p.patch.param, ORVEL_PATCH_TUNING_COORDS)) {
        // The patch either follows the global tuning or names a slot counted from 1: apart from
        // the global value, a byte of 3 picks slot 2. A byte beyond the slots leaves the built-in
        // tuning.
        if (*byte == ORVEL_PATCH_TUNING_GLOBAL)
            tuningIndex = p.globalTuningIndex < ORVEL_TUNING_SLOTS ? p.globalTuningIndex : ORVEL_TUNING_BUILTIN;
        else if (*byte <= ORVEL_TUNING_SLOTS)
            tuningIndex = *byte - 1ul;
    }
    // The engine gets a pointer into played, not a copy, so a tuning edited there is used without
    // being handed over again.
    engine.cfg.tuning = tuningIndex < ORVEL_TUNING_SLOTS ? &p.tunings[tuningIndex].table : &tuning_table_default;
    engine.cfg.external_tuner = mtsClient.enabled() ? this : nullptr;

    const unsigned char polyOv = polyOverride.load();
    // The later rule wins: the setting is the base, a MIDI override replaces it, and a patch that
    // asks for poly or mono overrules both.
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

// Renders one block: takes the newest state, settles clock and tempo, queues the MIDI with its
// sample positions, then lets the adapter run the engine. What other threads want to know is left
// in atomics, pending bits and the snapshot.
void OrvelProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) {
    juce::ScopedNoDenormals noDenormals;
    audioThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    takeOverPublished();
    const OrvelPlayedState_t& p = *played;

    // These are the values without a usable host position: the engine's MIDI clock if it is
    // following one, else the internal clock and its tempo.
    OrvelClockSource source = engine.is_using_external_clock() ? OrvelClockSource::midi : OrvelClockSource::internal;
    uint32_t tempo = p.internalClockTempo;
    bool tempoFromHost = false;
    rendering_adapter_timing_t timing{false, 0.0, 0.0};
    if (juce::AudioPlayHead* head = getPlayHead()) {
        if (const auto position = head->getPosition()) {
            const bool playing = position->getIsPlaying();
            // Acts only on the change from playing to stopped, so notes played while the host
            // stands still are not cut off at every block.
            if (wasPlaying && !playing) {
                engine.all_sound_off();
                if (standalone) keyboardState.reset();
            }
            wasPlaying = playing;
            tempoFromHost = true;
            // Forcing the internal clock ignores the host's tempo and position, but the stop
            // handling above still applies. A stopped host still sets the tempo; only a running or
            // recording one supplies the position. Fractions are dropped, so 120.7 becomes 120.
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
    // Compared before the last values are overwritten, so listeners hear of a clock change once
    // and not at every block.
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
        // A channel the layout or buffer lacks gives a null pointer, which is how the adapter is
        // told of it.
        return at >= 0 && at < bufferChannels ? buffer.getWritePointer(at) : nullptr;
    };
    // Missing channels read silence and are not written.
    const float* inLeft = inChannels > 0 ? channel(true, 0) : nullptr;
    const float* inRight = inChannels > 1 ? channel(true, 1) : nullptr;
    float* outLeft = outChannels > 0 ? channel(false, 0) : nullptr;
    float* outRight = outChannels > 1 ? channel(false, 1) : nullptr;

    // Notes from the on-screen keyboard are merged into the MIDI buffer before it is read below,
    // so they take the same path as incoming notes.
    if (standalone) keyboardState.processNextMidiBuffer(midi, 0, frames, true);
    // Positions are kept inside the block: in one of 512 frames, an event at 600 is placed at 511.
    // In an empty block every event goes to 0.
    for (const juce::MidiMessageMetadata event : midi)
        adapter.add_midi(event.data, static_cast<size_t>(event.numBytes),
                         static_cast<size_t>(std::clamp(event.samplePosition, 0, std::max(frames - 1, 0))));
    // The events are already queued, and clearing the buffer keeps them from being passed on as
    // MIDI output.
    midi.clear();

    writeEngineSettings();
    engine.set_monitor_point(monitorPoint.load(std::memory_order_relaxed));
    // The processor hands itself over as the source of patches, through rendering_chunk_patch, so
    // edits can take effect between chunks of one block.
    adapter.process(engine, *this, timing, inLeft, inRight, outLeft, outRight, static_cast<size_t>(frames));
    // Channels beyond the main output bus carry nothing.
    for (int c = outChannels; c < buffer.getNumChannels(); ++c) buffer.clear(c, 0, frames);

    lastTempo = tempo;
    tempoShared.store(static_cast<int>(tempo), std::memory_order_relaxed);
    // Skipped until a sample rate is known, to avoid dividing by zero. At 48000 Hz a block of 512
    // frames adds about 0.0107 seconds.
    if (sampleRate > 0.0f)
        processedSeconds.store(processedSeconds.load(std::memory_order_relaxed) + double(frames) / double(sampleRate),
                               std::memory_order_relaxed);
    if (snapshotLock.tryEnter()) {
        snapshotCopy = engine.snapshot();
        snapshotLock.exit();
    }
}

// Bypass gives silence instead of passing the input through. MIDI is dropped and the engine does
// not run, so the processed time stands still as well.
void OrvelProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) {
    buffer.clear();
    midi.clear();
}

// JUCE's entry point for creating the plugin; the caller takes ownership of the returned object.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new OrvelProcessor(); }
