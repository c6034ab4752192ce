// An ORVEditor that records what components ask of it.
#pragma once

#include <vector>

#include "editor/components/ORVEditor.h"

struct FakeEditor : ORVEditor {
    juce::String title, text;
    int shows = 0, hides = 0;
    std::vector<patch_transaction_t> pushed;
    unsigned char patch[1024] = {};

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
    void focusOnModule(metapatch_module_coords_t) override {}
    void pushTransaction(patch_transaction_t t) override { pushed.push_back(t); }
    void setTransactionCoalescence(bool) override {}
    void copyModule(metapatch_module_coords_t) override {}
    bool pasteToModule(metapatch_module_coords_t) override { return false; }
    bool canCopyModule(metapatch_module_coords_t) override { return false; }
    bool canPasteToModule(metapatch_module_coords_t) override { return false; }
    void beginContinuousGesture(metapatch_param_coords_t) override {}
    void updateContinuousGesture(metapatch_param_coords_t, unsigned char) override {}
    void endContinuousGesture(metapatch_param_coords_t) override {}
    void setTransientMonitorPoint(synth_dsp_monitor_point_t) override {}
    bool populateMenuWithMappingSettingsForValueSource(juce::PopupMenu&, metapatch_type_value_source_t, bool,
                                                       juce::String) override {
        return false;
    }
    void setSimpleMatrixIsAlternate(bool) override {}
    bool simpleMatrixIsAlternate() const override { return false; }
};
