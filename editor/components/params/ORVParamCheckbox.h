// A two-valued on/off parameter shown as a check box; a click toggles it.
#pragma once

#include "editor/components/params/ORVParamToggle.h"

class ORVParamCheckbox : public ORVParamToggle {
public:
    ORVParamCheckbox(ORVEditor& editor, metapatch_param_coords_t coords, metapatch_param_t const& param);

    void paint(juce::Graphics&) override;
};
