// The base of every widget that shows and edits one patch parameter: it knows
// the parameter by coordinates and descriptor, reads the patch and edits it
// only through the editor, refreshes itself from change reports and shows the
// parameter's help while hovered.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/ORVEditor.h"
#include "patch/patch.h"
#include "patch/patch_transaction.h"
#include "synth/patch_snapshot.h"

class ORVParamComponent : public juce::Component {
public:
    ORVParamComponent(ORVEditor& editor, metapatch_param_coords_t coords, metapatch_param_t const& param);

    virtual void update(unsigned char value, int param);
    virtual void moduleFocusDidChange(bool focused);
    virtual void clearFeedback();
    virtual void updateFeedbackWithSnapshot(patch_snapshot_t const& snapshot);
    virtual void pushSetParamTransaction(unsigned char value);
    virtual void pushResetParamTransaction();

    // Refreshes the widget when the report names its parameter or several of
    // its module's; a slot whose type has no such parameter is left alone.
    void patchDidUpdate(patch_update_t const& report);

    void paint(juce::Graphics&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;

    metapatch_param_coords_t coords() const { return paramCoords; }
    metapatch_param_t const& descriptor() const { return param; }
    bool isHovered() const { return hovered; }

protected:
    // The byte of the widget's parameter in the current patch, or null.
    const unsigned char* currentByte();
    // Shows a menu asynchronously at this widget; `chosen` sees ids above 0 only.
    void showMenu(juce::PopupMenu& menu, std::function<void(int)> chosen);

    ORVEditor& editor;
    const metapatch_param_coords_t paramCoords;
    // A second parameter of the slot that the widget also shows and edits
    // (the destination selector's destination index), or -1.
    int linkedParam = -1;
    metapatch_param_t const& param;
    bool hovered = false;
};

// The widget that a parameter's value type asks for: the plain base without
// a type, a spinner for a range, a knob for a plain number, a check box for
// an on/off pair, a switch box for other pairs and a selector otherwise.
std::unique_ptr<ORVParamComponent> ORVMakeParamComponent(ORVEditor& editor, metapatch_param_coords_t coords,
                                                         metapatch_param_t const& param);
