/*
 * Links a fixed list of patch bytes to the host's parameters in both directions. A host write on
 * the message thread goes straight to the owner; one from another thread is parked in an atomic
 * slot, laid over the patch by applyToChunk and later stored by handleMessageThreadWork. Each
 * parked write carries the epoch it was made in, and supersede raises the epoch when the patch is
 * replaced. Edits made elsewhere reach the host through onCurrentPatchUpdate and the gesture
 * methods.
 */
#include "plugin/params/OrvelHostParameters.h"

#include "patch/patch.h"

// The position in this table is the index used by params, pending, shown, offsets and the flags.
// It does not follow the slots strictly: {0, 0, 2, 0} sits at 7, so {0, 6, 7, 0} has index 8.
const std::array<metapatch_param_coords_t, ORVEL_EXPORTED_PARAMS> OrvelExportedParamCoords = {{
    {0, 6, 0, 0},  {0, 6, 1, 0},  {0, 6, 2, 0},  {0, 6, 3, 0},  {0, 6, 4, 0},  {0, 6, 5, 0},  {0, 6, 6, 0},
    {0, 0, 2, 0},  {0, 6, 7, 0},  {0, 6, 8, 0},  {0, 6, 9, 0},  {0, 6, 10, 0}, {0, 6, 11, 0}, {0, 6, 12, 0},
    {0, 6, 13, 0}, {0, 6, 14, 0}, {0, 7, 0, 0},  {0, 7, 1, 0},  {0, 7, 2, 0},  {0, 7, 3, 0},  {0, 7, 4, 0},
    {0, 7, 5, 0},  {0, 7, 6, 0},  {0, 0, 3, 0},  {0, 7, 7, 0},  {0, 7, 8, 0},  {0, 7, 9, 0},  {0, 7, 10, 0},
    {0, 0, 0, 0},  {0, 7, 11, 0}, {0, 7, 12, 0}, {0, 7, 13, 0}, {0, 0, 6, 0},  {0, 0, 7, 0},
}};

// Compares section, slot and param only; the fourth coordinate is ignored. Coordinates not in the
// table give ORVEL_EXPORTED_PARAMS, which parameter() turns into null.
int OrvelExportedParamIndex(metapatch_param_coords_t coords) {
    for (int k = 0; k < ORVEL_EXPORTED_PARAMS; ++k) {
        const metapatch_param_coords_t& c = OrvelExportedParamCoords[static_cast<size_t>(k)];
        if (c.section == coords.section && c.slot == coords.slot && c.param == coords.param) return k;
    }
    return ORVEL_EXPORTED_PARAMS;
}

OrvelHostParameters::OrvelHostParameters(juce::AudioProcessor& processor_, OrvelHostParameterOwner& owner_,
                                         std::function<void(metapatch_param_coords_t)>& listener_)
    : processor(processor_), owner(owner_), listener(listener_) {
    // General slots are untyped: every exported byte has a fixed place.
    unsigned char layout[PATCH_PARAM_BYTES] = {};
    // Only the distance from the start of the scratch layout is kept, so it applies to any patch
    // buffer.
    for (size_t k = 0; k < offsets.size(); ++k)
        offsets[k] = static_cast<size_t>(patch_param(layout, OrvelExportedParamCoords[k]) - layout);
}

void OrvelHostParameters::create(const unsigned char* patch) noexcept {
    // Fills the shown bytes first, so a parameter has a value to report as soon as the processor
    // holds it.
    sync(patch);
    for (int k = 0; k < ORVEL_EXPORTED_PARAMS; ++k) {
        try {
            std::unique_ptr<ORVAudioParameter> p =
                ORVNewAudioParameter(k, OrvelExportedParamCoords[static_cast<size_t>(k)], *this);
            // A skipped entry leaves its place in params null and does not shift the later ones,
            // so every loop over params has to allow for null.
            if (p == nullptr) continue;
            params[static_cast<size_t>(k)] = p.get();
            // The processor owns the parameter from here on; params keeps a plain pointer to it.
            processor.addParameter(p.release());
        } catch (...) {
            params[static_cast<size_t>(k)] = nullptr;
        }
    }
}

ORVAudioParameter* OrvelHostParameters::parameter(int index) const {
    return index >= 0 && index < ORVEL_EXPORTED_PARAMS ? params[static_cast<size_t>(index)] : nullptr;
}

int OrvelHostParameters::indexOf(const juce::AudioProcessorParameter* parameter) const {
    // Without the null test, a null argument would match the place of a skipped parameter.
    for (int k = 0; k < ORVEL_EXPORTED_PARAMS; ++k)
        if (parameter != nullptr && params[static_cast<size_t>(k)] == parameter) return k;
    return ORVEL_EXPORTED_PARAMS;
}

ORVAudioParameter* OrvelHostParameters::forCoords(metapatch_param_coords_t coords) const {
    return parameter(OrvelExportedParamIndex(coords));
}

// Returns an int so that a written byte 0 stays distinct from -1, which means no write or one from
// an epoch that is no longer current.
int OrvelHostParameters::standingWrite(uint64_t word) const {
    if ((word & PENDING) == 0 || !stillCurrent(word >> EPOCH_SHIFT)) return -1;
    return static_cast<int>(word & BYTE_MASK);
}

// A parked write wins over the shown byte, so the host reads back what it has just written before
// the message thread has stored it. The index is not checked.
unsigned char OrvelHostParameters::exportedByte(int index) const {
    const auto k = static_cast<size_t>(index);
    const int written = standingWrite(pending[k].load(std::memory_order_acquire));
    return written >= 0 ? static_cast<unsigned char>(written) : shown[k].load(std::memory_order_acquire);
}

void OrvelHostParameters::exportedByteWritten(int index, unsigned char byte) {
    // Read before anything else, so a patch replaced during this call leaves the write with the
    // older epoch.
    const uint64_t epoch = writeEpoch.load(std::memory_order_acquire);
    if (juce::MessageManager::existsAndIsCurrentThread()) {
        // Drops an older parked write, which would otherwise hide this one in exportedByte and be
        // stored over it later.
        pending[static_cast<size_t>(index)].store(0, std::memory_order_release);
        if (owner.hostParameterStore(OrvelExportedParamCoords[static_cast<size_t>(index)], byte, epoch))
            tellEditor(index);
        return;
    }
    // Epoch, flag and byte go out in one store, so no reader can pair a byte with another write's
    // epoch. The flag anyPending follows, so whoever sees it set also finds the word. A second
    // write before the next round replaces the first.
    pending[static_cast<size_t>(index)].store(epoch << EPOCH_SHIFT | PENDING | byte, std::memory_order_release);
    anyPending.store(true, std::memory_order_release);
}

void OrvelHostParameters::supersede(const unsigned char* patch) {
    // Raised before the new bytes are shown; the other way round, writes meant for the old patch
    // would still cover them. A null patch only raises the epoch.
    writeEpoch.fetch_add(1, std::memory_order_acq_rel);
    if (patch != nullptr) sync(patch);
}

void OrvelHostParameters::tellEditor(int index) {
    const auto k = static_cast<size_t>(index);
    if (!listener) return;
    // Marks the change as the host's own, so onCurrentPatchUpdate does not send it back if the
    // listener leads there.
    hostIsWriting[k] = true;
    listener(OrvelExportedParamCoords[k]);
    hostIsWriting[k] = false;
}

// Each byte is stored separately, so another thread may see a mix of old and new bytes while this
// runs.
void OrvelHostParameters::sync(const unsigned char* patch) {
    for (size_t k = 0; k < offsets.size(); ++k) shown[k].store(patch[offsets[k]], std::memory_order_release);
}

// Changes only the caller's patch. The slots stay filled, since emptying them is left to
// handleMessageThreadWork.
void OrvelHostParameters::applyToChunk(unsigned char* patch) const {
    if (!anyPending.load(std::memory_order_acquire)) return;
    for (size_t k = 0; k < offsets.size(); ++k) {
        const int written = standingWrite(pending[k].load(std::memory_order_acquire));
        if (written >= 0) patch[offsets[k]] = static_cast<unsigned char>(written);
    }
}

void OrvelHostParameters::handleMessageThreadWork() {
    // Cleared before the scan, so a write arriving during the loop sets it again and gets another
    // round.
    if (!anyPending.exchange(false, std::memory_order_acq_rel)) return;
    for (int k = 0; k < ORVEL_EXPORTED_PARAMS; ++k) {
        std::atomic<uint64_t>& slot = pending[static_cast<size_t>(k)];
        // This word is also what the exchange below expects to find. If the host writes 50 while
        // 40 is being stored, the exchange fails, 50 stays in the slot and anyPending is set
        // again. A stale word is not stored but is still cleared.
        uint64_t p = slot.load(std::memory_order_acquire);
        if ((p & PENDING) == 0) continue;
        // The owner checks the epoch again under its lock: a restore may
        // come between this load and the store.
        const bool stored =
            standingWrite(p) >= 0 &&
            owner.hostParameterStore(OrvelExportedParamCoords[static_cast<size_t>(k)],
                                     static_cast<unsigned char>(p & BYTE_MASK), p >> EPOCH_SHIFT);
        // A newer write stays pending for the next round.
        if (!slot.compare_exchange_strong(p, 0, std::memory_order_acq_rel)) anyPending.store(true);
        if (stored) tellEditor(k);
    }
}

// Sends what getValue reads now, so the new bytes must already be in place, for instance through
// supersede.
void OrvelHostParameters::patchReplaced() {
    for (ORVAudioParameter* p : params)
        if (p != nullptr) p->sendValueChangedMessageToListeners(p->getValue());
    processor.updateHostDisplay(juce::AudioProcessor::ChangeDetails().withProgramChanged(true));
}

void OrvelHostParameters::onCurrentPatchUpdate(const patch_update_t& report) {
    for (size_t k = 0; k < params.size(); ++k) {
        ORVAudioParameter* p = params[k];
        const metapatch_param_coords_t c = OrvelExportedParamCoords[k];
        const unsigned char change = report[metapatch.global_index[c.section][c.slot]];
        if (p == nullptr || hostIsWriting[k] || change == PATCH_UPDATE_UNCHANGED) continue;
        // A report below PATCH_UPDATE_UNCHANGED names the one param that changed: 3 for slot 7
        // reaches only {0, 7, 3, 0}. A higher one concerns the whole slot.
        if (change <= PATCH_UPDATE_UNCHANGED && change != c.param) continue;
        // A single change gets a gesture of its own; within an open one, a second begin would
        // nest.
        if (!gestureOpen[k]) p->beginChangeGesture();
        p->sendValueChangedMessageToListeners(p->getValue());
        if (!gestureOpen[k]) p->endChangeGesture();
    }
}

void OrvelHostParameters::beginContinuousGesture(metapatch_param_coords_t coords) {
    const int k = OrvelExportedParamIndex(coords);
    // A null result also covers coordinates not in the table, whose index would lie past the end
    // of gestureOpen.
    if (ORVAudioParameter* p = parameter(k)) {
        p->beginChangeGesture();
        gestureOpen[static_cast<size_t>(k)] = true;
    }
}

// Opens no gesture itself, so it belongs between beginContinuousGesture and endContinuousGesture.
void OrvelHostParameters::updateContinuousGesture(metapatch_param_coords_t coords) {
    if (ORVAudioParameter* p = forCoords(coords)) p->sendValueChangedMessageToListeners(p->getValue());
}

void OrvelHostParameters::endContinuousGesture(metapatch_param_coords_t coords) {
    const int k = OrvelExportedParamIndex(coords);
    if (ORVAudioParameter* p = parameter(k)) {
        p->endChangeGesture();
        // Until this is reset, onCurrentPatchUpdate sends changes of this parameter without a
        // gesture of their own.
        gestureOpen[static_cast<size_t>(k)] = false;
    }
}
