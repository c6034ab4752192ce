// What the bank list asks of the editor window: the bank's names and
// colours, selection, reordering, its context menu and the drag-out file.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "patch/patch_defaults.h"

class ORVBankComponentDelegate {
public:
    // All zero for an index outside the bank.
    virtual patch_metadata_t bankMetadataForPatch(int index) = 0;
    virtual void bankSelectPatch(int index) = 0;
    virtual int bankCurrentPatchNumber() = 0;
    virtual void bankShowPopupMenuForPatch(int index, juce::MouseEvent const& event) = 0;
    virtual bool bankMovePatch(int from, int to) = 0;
    // The full path of the written file, or an empty string.
    virtual juce::String bankExportCurrentPatchToTemporaryFile() = 0;

protected:
    ~ORVBankComponentDelegate() = default;
};
