// The edit path: every change a widget makes to the current patch, with its
// undo step, and the collected change report that reaches the views, the
// status bar and the host 30 ms after the first edit.
#include "editor/OrvelProcessorEditor.h"
#include "patch/catalogue/metapatch_cpu_load.h"

namespace {

constexpr unsigned char PATCH_COLOUR_PARAM = 1;
constexpr unsigned char TUNING_PARAM = 6;
constexpr unsigned char VOICE_MODE_PARAM = 7;

// A report byte holds either the single parameter that changed or PATCH_UPDATE_SEVERAL, which
// doesn't say which ones did and so has to match whatever parameter is asked about.
bool changed(unsigned char report, unsigned char param) {
    return report == PATCH_UPDATE_SEVERAL || report == param;
}

// The module type of a slot, or null when its type byte is out of range.
const metapatch_module_t* slotModule(const unsigned char* patch, metapatch_module_coords_t m) {
    // Both range checks come before the lookup they protect: the section indexes the table, and
    // the slot must exist in it. A section without a module table also gives null.
    if (m.section >= METAPATCH_SECTION_COUNT) return nullptr;
    const metapatch_section_t& section = metapatch_section[m.section];
    if (m.slot >= section.slot_count || section.modules == nullptr) return nullptr;
    return metapatch_module(patch, m);
}

} // namespace

void OrvelProcessorEditor::showHelp(juce::String const& title, juce::String const& text) {
    statusBar.showHelp(title, text);
}

void OrvelProcessorEditor::hideHelp() { statusBar.hideHelp(); }

// This is the working copy itself. A write through the pointer gets no undo step and no change
// report; edits that need both go through pushTransaction.
unsigned char* OrvelProcessorEditor::currentPatch() { return stateForEditing().currentPatch.param; }

// Zero-based; code that shows the number to the user adds 1.
int OrvelProcessorEditor::currentPatchNumber() const {
    const juce::ScopedLock sl(processor.stateLock);
    return static_cast<int>(state().bankIndex);
}

// Call this before changing the patch, so that the step holds the patch as it was.
void OrvelProcessorEditor::undoCheckpoint() {
    processor.pushUndo();
    commandStatusChanged();
    updateEnables();
}

// The timer is started only when idle and later edits don't extend it, so a long drag keeps
// reporting while it lasts. Edits at 0 ms and 20 ms share the report sent at 30 ms.
void OrvelProcessorEditor::pushTransaction(patch_transaction_t transaction) {
    if (!coalescing) undoCheckpoint();
    if (!flushTimer.isTimerRunning()) flushTimer.startTimer(ORVEL_FLUSH_DELAY_MS);
    patch_update_t local;
    patch_update_fill(local);
    {
        // The audio thread plays the published copy, never this one.
        const juce::ScopedLock sl(processor.stateLock);
        patch_transaction_process(stateForEditing().currentPatch.param, &transaction, 1, local);
        processor.stateEdited();
    }
    // Merging keeps what earlier edits in the same interval reported; the views see one combined
    // report at the tick.
    patch_update_merge(pending, local);
}

void OrvelProcessorEditor::transactionTimerDidTick() {
    flushTimer.stopTimer();
    const patch_update_t report = pending;
    // The report is copied and pending emptied before anything is told, so an edit made while the
    // views react starts a new report instead of being lost.
    patch_update_fill(pending);
    propagateUpdate(report);
    commandStatusChanged();
    updateEnables();
}

// Besides the timer, whole-patch operations call this directly with their own report. Values are
// copied out under the lock and used after it is released, which keeps drawing outside the lock.
void OrvelProcessorEditor::propagateUpdate(const patch_update_t& report) {
    const unsigned char general = report[0];
    if (changed(general, PATCH_COLOUR_PARAM)) {
        unsigned char colour = 0;
        {
            const juce::ScopedLock sl(processor.stateLock);
            if (const unsigned char* b =
                    patch_param(state().currentPatch.param, {METAPATCH_SECTION_GENERAL, 0, PATCH_COLOUR_PARAM, 0}))
                colour = *b;
        }
        // A colour byte beyond the accent table falls back to entry 0, as does a missing
        // parameter.
        setColourSchemeColor(ORVColourSchemeColorForPatchColor[colour < ORV_COLOUR_SCHEME_ACCENTS ? colour : 0]);
        bankList.update();
    }
    if (changed(general, TUNING_PARAM)) updateTuningText();
    if (changed(general, VOICE_MODE_PARAM)) updateModeText();

    // Focus moves only when exactly one module reports this much change. A report from
    // everything() marks them all, so replacing the patch leaves the focus where it was.
    int several = 0, which = -1;
    for (unsigned k = 0; k < METAPATCH_MODULE_COUNT; ++k)
        if (report[k] >= PATCH_UPDATE_SEVERAL) {
            ++several;
            which = static_cast<int>(k);
        }
    if (several == 1) focusOnModule(metapatch.coords[which]);

    scope1.patchDidUpdate(report);
    scope2.patchDidUpdate(report);
    visiblePatchView().patchDidUpdate(report);
    signalView.patchDidUpdate(report);

    float load = 0.0f;
    {
        const juce::ScopedLock sl(processor.stateLock);
        load = metapatch_cpu_load(state().currentPatch.param);
    }
    cpuLoad.setCPULoad(static_cast<uint16_t>(std::clamp(load, 0.0f, 65535.0f)));
    processor.onCurrentPatchUpdate(report);
}

void OrvelProcessorEditor::focusOnModule(metapatch_module_coords_t module) {
    focused = module;
    propagateFocus();
}

// Focusing a module also leaves the simple view, so a multi-parameter change to one module can
// switch views through propagateUpdate.
void OrvelProcessorEditor::propagateFocus() {
    if (!state().inAdvancedView) {
        {
            const juce::ScopedLock sl(processor.stateLock);
            stateForEditing().inAdvancedView = true;
        }
        processor.stateEdited();
        onViewChanged();
    }
    scope1.moduleDidFocus(focused);
    scope2.moduleDidFocus(focused);
    advancedView.moduleDidFocus(focused);
    signalView.moduleDidFocus(focused);
    commandStatusChanged();
}

// The section test must stay first, because the other two index the table with it.
bool OrvelProcessorEditor::canCopyModule(metapatch_module_coords_t m) {
    return m.section < METAPATCH_SECTION_COUNT && metapatch_section[m.section].movable != 0 &&
           m.slot < metapatch_section[m.section].slot_count;
}

bool OrvelProcessorEditor::canPasteToModule(metapatch_module_coords_t m) {
    return canCopyModule(m) && clipboard.valid && clipboard.section == m.section;
}

// The valid flag is set last, and each early return leaves the previous clipboard contents usable.
void OrvelProcessorEditor::copyModule(metapatch_module_coords_t m) {
    if (!canCopyModule(m)) return;
    const juce::ScopedLock sl(processor.stateLock);
    const unsigned char* patch = state().currentPatch.param;
    const metapatch_module_t* module = slotModule(patch, m);
    const unsigned char* slot = metapatch_module_param(patch, m);
    if (module == nullptr || slot == nullptr) return;
    const unsigned char count = std::min<unsigned char>(module->param_count, sizeof clipboard.data);
    std::copy(slot, slot + count, clipboard.data);
    clipboard.section = m.section;
    clipboard.length = count;
    clipboard.valid = true;
}

// Copied bytes fit only the section they came from, which canPasteToModule checks. Twelve copied
// bytes make twelve transactions but one undo step, or none if the caller is already coalescing.
bool OrvelProcessorEditor::pasteToModule(metapatch_module_coords_t m) {
    if (!canPasteToModule(m)) return false;
    {
        const juce::ScopedLock sl(processor.stateLock);
        if (slotModule(state().currentPatch.param, m) == nullptr) return false;
    }
    // One paste is one undo step: the first byte records it, the rest coalesce.
    const bool wasCoalescing = coalescing;
    for (unsigned char j = 0; j < clipboard.length; ++j) {
        pushTransaction(patch_transaction_t::set(m, j, clipboard.data[j]));
        coalescing = true;
    }
    // Restored rather than cleared, so a caller that was coalescing before the paste still is.
    coalescing = wasCoalescing;
    return true;
}

void OrvelProcessorEditor::beginContinuousGesture(metapatch_param_coords_t coords) {
    processor.beginContinuousGesture(coords);
}

void OrvelProcessorEditor::updateContinuousGesture(metapatch_param_coords_t coords, unsigned char value) {
    processor.updateContinuousGesture(coords, static_cast<float>(value));
}

void OrvelProcessorEditor::endContinuousGesture(metapatch_param_coords_t coords) {
    processor.endContinuousGesture(coords);
}

void OrvelProcessorEditor::setTransientMonitorPoint(synth_dsp_monitor_point_t point) {
    transientMonitor = point;
    applyMonitorPoint();
}

void OrvelProcessorEditor::setSimpleMatrixIsAlternate(bool alternate) {
    {
        const juce::ScopedLock sl(processor.stateLock);
        stateForEditing().simpleMatrixIsAlternate = alternate;
    }
    processor.stateEdited();
}

bool OrvelProcessorEditor::simpleMatrixIsAlternate() const {
    const juce::ScopedLock sl(processor.stateLock);
    return state().simpleMatrixIsAlternate;
}

void OrvelProcessorEditor::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source == &processor.currentPatchBroadcaster) {
        // Edits collected so far are dropped along with their timer, and the next edit records its
        // own undo step. Restarting the refresh timer on each broadcast makes a burst end in one
        // refresh, counted from the last of them.
        patch_update_fill(pending);
        flushTimer.stopTimer();
        coalescing = false;
        patchRefreshTimer.stopTimer();
        patchRefreshTimer.startTimer(ORVEL_PATCH_REFRESH_MS);
    } else if (source == &processor.bankBroadcaster) {
        bankRefreshTimer.stopTimer();
        bankRefreshTimer.startTimer(ORVEL_BANK_REFRESH_MS);
    } else if (source == &processor.voiceSettingsBroadcaster || source == &processor.tuningBroadcaster) {
        updateToolbar();
        commandStatusChanged();
    } else if (source == &processor.clockBroadcaster) {
        updateTempoText();
    } else if (source == &processor.volumeAndHistoryBroadcaster) {
        onMasterVolumeChanged(true);
    }
}

// Pass false to leave the knob as it stands and refresh only the command and button states.
void OrvelProcessorEditor::onMasterVolumeChanged(bool setKnob) {
    if (setKnob) {
        const juce::ScopedLock sl(processor.stateLock);
        masterVolumeKnob.setValue(state().masterVolume);
    }
    commandStatusChanged();
    updateEnables();
}
