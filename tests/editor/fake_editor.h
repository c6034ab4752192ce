// An ORVEditor that records what components ask of it.
#pragma once

#include <vector>

#include "editor/components/ORVEditor.h"
#include "patch/patch_transaction.h"

// Lets a component be tested alone: its requests are counted or stored, and pushed transactions
// are also applied to a local patch of 1024 bytes. Components read the same buffer through
// currentPatch(), so an edit they push is there at their next read. Nothing here tells a component
// that the patch changed, so a test must call its update method itself. Copy, paste, monitor and
// mapping menu requests are ignored or refused until a subclass overrides them.
struct FakeEditor : ORVEditor {
    juce::String title, text;
    int shows = 0, hides = 0;
    std::vector<patch_transaction_t> pushed;
    unsigned char patch[1024] = {};
    // The edit path's bookkeeping: a push while not coalescing is an undo step.
    bool coalescing = false;
    int undoSteps = 0;
    int gestureBegins = 0, gestureUpdates = 0, gestureEnds = 0;
    std::vector<metapatch_module_coords_t> focused;

    void showHelp(juce::String const& t, juce::String const& x) override {
        title = t;
        text = x;
        ++shows;
    }
    void hideHelp() override {
        title.clear();
        text.clear();
        ++hides;
    }
    unsigned char* currentPatch() override { return patch; }
    int currentPatchNumber() const override { return 0; }
    void focusOnModule(metapatch_module_coords_t m) override { focused.push_back(m); }
    void pushTransaction(patch_transaction_t t) override {
        // Counted whatever the transaction changes. A component that makes several pushes as one
        // step must leave exactly one of them outside the coalescing bracket.
        if (!coalescing) ++undoSteps;
        pushed.push_back(t);
        patch_update_t report;
        // The report is needed for the call and then dropped.
        patch_update_fill(report);
        patch_transaction_process(patch, &t, 1, report);
    }
    void setTransactionCoalescence(bool on) override { coalescing = on; }
    void copyModule(metapatch_module_coords_t) override {}
    bool pasteToModule(metapatch_module_coords_t) override { return false; }
    bool canCopyModule(metapatch_module_coords_t) override { return false; }
    bool canPasteToModule(metapatch_module_coords_t) override { return false; }
    void beginContinuousGesture(metapatch_param_coords_t) override { ++gestureBegins; }
    void updateContinuousGesture(metapatch_param_coords_t, unsigned char) override { ++gestureUpdates; }
    void endContinuousGesture(metapatch_param_coords_t) override { ++gestureEnds; }
    void setTransientMonitorPoint(synth_dsp_monitor_point_t) override {}
    bool populateMenuWithMappingSettingsForValueSource(juce::PopupMenu&, metapatch_type_value_source_t, bool,
                                                       juce::String) override {
        return false;
    }
    void setSimpleMatrixIsAlternate(bool) override {}
    bool simpleMatrixIsAlternate() const override { return false; }
};
