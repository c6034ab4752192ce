// What the editor window offers itself and its menus: the settings file, the
// command manager, the menu bar model, and the appearance.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/components/look/ORVColourScheme.h"

class ORVShared {
public:
    virtual juce::PropertiesFile* settings() = 0;
    virtual juce::ApplicationCommandManager& applicationCommandManager() = 0;
    virtual juce::MenuBarModel& menuBarModel() = 0;
    virtual void appearanceDidUpdate() = 0;
    virtual void setColourSchemeColor(ORVColourSchemeColor colour) = 0;

protected:
    ~ORVShared() = default;
};
