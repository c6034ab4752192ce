// What the editor window offers to every view and widget: help texts, the
// current patch, module focus, edits and their coalescence, module copy and
// paste, continuous host gestures, the transient monitor point, the MIDI
// mapping menu of a value source and the simple view's matrix choice.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "patch/metapatch.h"
#include "patch/types/metapatch_types.h"
#include "patch/patch_transaction.h"
#include "synth/synth_dsp_monitor.h"

class ORVEditor {
public:
    virtual void showHelp(juce::String const& title, juce::String const& text) = 0;
    virtual void hideHelp() = 0;
    // The current patch itself, for reading; edits go through pushTransaction.
    virtual unsigned char* currentPatch() = 0;
    virtual int currentPatchNumber() const = 0;
    virtual void focusOnModule(metapatch_module_coords_t module) = 0;
    virtual void pushTransaction(patch_transaction_t transaction) = 0;
    virtual void setTransactionCoalescence(bool on) = 0;
    virtual void copyModule(metapatch_module_coords_t module) = 0;
    virtual bool pasteToModule(metapatch_module_coords_t module) = 0;
    virtual bool canCopyModule(metapatch_module_coords_t module) = 0;
    virtual bool canPasteToModule(metapatch_module_coords_t module) = 0;
    virtual void beginContinuousGesture(metapatch_param_coords_t coords) = 0;
    virtual void updateContinuousGesture(metapatch_param_coords_t coords, unsigned char value) = 0;
    virtual void endContinuousGesture(metapatch_param_coords_t coords) = 0;
    virtual void setTransientMonitorPoint(synth_dsp_monitor_point_t point) = 0;
    virtual bool populateMenuWithMappingSettingsForValueSource(juce::PopupMenu& menu,
                                                               metapatch_type_value_source_t source,
                                                               bool withHeader, juce::String title) = 0;
    virtual void setSimpleMatrixIsAlternate(bool alternate) = 0;
    virtual bool simpleMatrixIsAlternate() const = 0;

protected:
    ~ORVEditor() = default;
};
