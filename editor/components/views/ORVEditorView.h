// What the editor window tells a patch view: real-time feedback, change
// reports of the current patch and the module focus.
#pragma once

#include "patch/metapatch.h"
#include "patch/patch_transaction.h"
#include "synth/patch_snapshot.h"

class ORVEditorView {
public:
    virtual void updateFeedbackWithSnapshot(patch_snapshot_t const& snapshot) = 0;
    virtual void clearFeedback() = 0;
    virtual void patchDidUpdate(patch_update_t const& report) = 0;
    virtual void moduleDidFocus(metapatch_module_coords_t module) = 0;

protected:
    // Views are never deleted through this interface.
    ~ORVEditorView() = default;
};
