// What a module component asks of the strip that holds it: its axis, and
// where the mouse gestures go that the module does not use itself.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ORVModuleComponentContainer {
public:
    virtual bool isHorizontal() = 0;
    virtual void autoScrollFromModule(juce::MouseEvent const& event) = 0;
    virtual void mouseDownFromModule(juce::MouseEvent const& event) = 0;
    virtual void mouseDragFromModule(juce::MouseEvent const& event) = 0;
    virtual void mouseUpFromModule(juce::MouseEvent const& event) = 0;

protected:
    // Containers are never deleted through this interface.
    ~ORVModuleComponentContainer() = default;
};
