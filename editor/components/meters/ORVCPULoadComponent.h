// The patch-load display of the status bar: the estimated load of the
// current patch on the hardware, which must stay under 100 %.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

#include "editor/components/ORVEditor.h"

class ORVCPULoadComponent : public juce::Component {
public:
    explicit ORVCPULoadComponent(ORVEditor& editor);

    void setCPULoad(uint16_t load);
    uint16_t getCPULoad() const { return load; }
    const juce::String& getText() const { return text; }

    void paint(juce::Graphics&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;

private:
    ORVEditor& editor;
    uint16_t load = 0;
    juce::String text{"0%"};
};
