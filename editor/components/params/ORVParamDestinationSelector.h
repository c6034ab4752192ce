// The destination of a mapping slot: the destination module and the entry of
// that module's destination list, shown and chosen together.
#pragma once

#include "editor/components/params/ORVParamComponent.h"

class ORVParamDestinationSelector : public ORVParamComponent {
public:
    static constexpr int MENU_BASE = 0x10000;
    static constexpr int MENU_GO_TO = 1;

    ORVParamDestinationSelector(ORVEditor& editor, metapatch_param_coords_t coords, metapatch_param_t const& param);

    void update(unsigned char value, int param) override;
    // A set transaction on the destination index, the parameter after this one.
    void pushSetParamTransaction2(unsigned char value);
    void updateTexts();

    juce::PopupMenu buildMenu();
    void destinationChosen(int id);

    unsigned char module() const { return moduleValue; }
    unsigned char index() const { return destinationIndex; }
    bool isValid() const { return valid; }
    const juce::String& getText() const { return combinedText; }
    const juce::String& getDescription() const { return description; }

    void paint(juce::Graphics&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;

private:
    unsigned char moduleValue = 0, destinationIndex = 0;
    juce::String moduleText, paramText, combinedText, description;
    bool valid = false, pressed = false;
};
