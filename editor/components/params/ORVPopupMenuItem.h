// One entry of the editor's value and mapping menus: a title, a short
// subtitle, an optional description line and an optional patch-colour swatch.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/components/look/ORVColourScheme.h"

class ORVPopupMenuItem : public juce::PopupMenu::CustomComponent {
public:
    ORVPopupMenuItem(juce::String title, juce::String subtitle, juce::String description,
                     ORVColourSchemeColor swatch = ORVColourSchemeColorNone, bool opensSubMenu = false);

    void getIdealSize(int& idealWidth, int& idealHeight) override;
    void paint(juce::Graphics&) override;

    const juce::String& getTitle() const { return title; }
    const juce::String& getSubtitle() const { return subtitle; }
    const juce::String& getDescription() const { return description; }
    ORVColourSchemeColor getSwatch() const { return swatch; }

private:
    juce::String title, subtitle, description;
    ORVColourSchemeColor swatch;
    bool opensSubMenu;
};
