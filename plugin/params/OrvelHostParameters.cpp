#include "plugin/params/OrvelHostParameters.h"

#include "patch/patch.h"

const std::array<metapatch_param_coords_t, ORVEL_EXPORTED_PARAMS> OrvelExportedParamCoords = {{
    {0, 6, 0, 0},  {0, 6, 1, 0},  {0, 6, 2, 0},  {0, 6, 3, 0},  {0, 6, 4, 0},  {0, 6, 5, 0},  {0, 6, 6, 0},
    {0, 0, 2, 0},  {0, 6, 7, 0},  {0, 6, 8, 0},  {0, 6, 9, 0},  {0, 6, 10, 0}, {0, 6, 11, 0}, {0, 6, 12, 0},
    {0, 6, 13, 0}, {0, 6, 14, 0}, {0, 7, 0, 0},  {0, 7, 1, 0},  {0, 7, 2, 0},  {0, 7, 3, 0},  {0, 7, 4, 0},
    {0, 7, 5, 0},  {0, 7, 6, 0},  {0, 0, 3, 0},  {0, 7, 7, 0},  {0, 7, 8, 0},  {0, 7, 9, 0},  {0, 7, 10, 0},
    {0, 0, 0, 0},  {0, 7, 11, 0}, {0, 7, 12, 0}, {0, 7, 13, 0}, {0, 0, 6, 0},  {0, 0, 7, 0},
}};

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
    for (size_t k = 0; k < offsets.size(); ++k)
        offsets[k] = static_cast<size_t>(patch_param(layout, OrvelExportedParamCoords[k]) - layout);
}

void OrvelHostParameters::create(const unsigned char* patch) noexcept {
    sync(patch);
    for (int k = 0; k < ORVEL_EXPORTED_PARAMS; ++k) {
        try {
            std::unique_ptr<ORVAudioParameter> p =
                ORVNewAudioParameter(k, OrvelExportedParamCoords[static_cast<size_t>(k)], *this);
            if (p == nullptr) continue;
            params[static_cast<size_t>(k)] = p.get();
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
    for (int k = 0; k < ORVEL_EXPORTED_PARAMS; ++k)
        if (parameter != nullptr && params[static_cast<size_t>(k)] == parameter) return k;
    return ORVEL_EXPORTED_PARAMS;
}

ORVAudioParameter* OrvelHostParameters::forCoords(metapatch_param_coords_t coords) const {
    return parameter(OrvelExportedParamIndex(coords));
}

unsigned char OrvelHostParameters::exportedByte(int index) const {
    const auto k = static_cast<size_t>(index);
    const uint16_t p = pending[k].load(std::memory_order_relaxed);
    return (p & PENDING) != 0 ? static_cast<unsigned char>(p) : shown[k].load(std::memory_order_relaxed);
}

void OrvelHostParameters::exportedByteWritten(int index, unsigned char byte) {
    if (juce::MessageManager::existsAndIsCurrentThread()) {
        pending[static_cast<size_t>(index)].store(0, std::memory_order_relaxed);
        store(index, byte);
        tellEditor(index);
        return;
    }
    pending[static_cast<size_t>(index)].store(PENDING | byte, std::memory_order_relaxed);
    anyPending.store(true, std::memory_order_release);
}

void OrvelHostParameters::store(int index, unsigned char byte) {
    owner.hostParameterStore(OrvelExportedParamCoords[static_cast<size_t>(index)], byte);
}

void OrvelHostParameters::tellEditor(int index) {
    const auto k = static_cast<size_t>(index);
    if (!listener) return;
    hostIsWriting[k] = true;
    listener(OrvelExportedParamCoords[k]);
    hostIsWriting[k] = false;
}

void OrvelHostParameters::sync(const unsigned char* patch) {
    for (size_t k = 0; k < offsets.size(); ++k) shown[k].store(patch[offsets[k]], std::memory_order_relaxed);
}

void OrvelHostParameters::applyToChunk(unsigned char* patch) const {
    if (!anyPending.load(std::memory_order_acquire)) return;
    for (size_t k = 0; k < offsets.size(); ++k) {
        const uint16_t p = pending[k].load(std::memory_order_relaxed);
        if ((p & PENDING) != 0) patch[offsets[k]] = static_cast<unsigned char>(p);
    }
}

void OrvelHostParameters::handleMessageThreadWork() {
    if (!anyPending.exchange(false, std::memory_order_acq_rel)) return;
    for (int k = 0; k < ORVEL_EXPORTED_PARAMS; ++k) {
        std::atomic<uint16_t>& slot = pending[static_cast<size_t>(k)];
        uint16_t p = slot.load(std::memory_order_relaxed);
        if ((p & PENDING) == 0) continue;
        store(k, static_cast<unsigned char>(p));
        // A newer write stays pending for the next round.
        if (!slot.compare_exchange_strong(p, 0, std::memory_order_relaxed)) anyPending.store(true);
        tellEditor(k);
    }
}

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
        if (change <= PATCH_UPDATE_UNCHANGED && change != c.param) continue;
        if (!gestureOpen[k]) p->beginChangeGesture();
        p->sendValueChangedMessageToListeners(p->getValue());
        if (!gestureOpen[k]) p->endChangeGesture();
    }
}

void OrvelHostParameters::beginContinuousGesture(metapatch_param_coords_t coords) {
    const int k = OrvelExportedParamIndex(coords);
    if (ORVAudioParameter* p = parameter(k)) {
        p->beginChangeGesture();
        gestureOpen[static_cast<size_t>(k)] = true;
    }
}

void OrvelHostParameters::updateContinuousGesture(metapatch_param_coords_t coords) {
    if (ORVAudioParameter* p = forCoords(coords)) p->sendValueChangedMessageToListeners(p->getValue());
}

void OrvelHostParameters::endContinuousGesture(metapatch_param_coords_t coords) {
    const int k = OrvelExportedParamIndex(coords);
    if (ORVAudioParameter* p = parameter(k)) {
        p->endChangeGesture();
        gestureOpen[static_cast<size_t>(k)] = false;
    }
}
