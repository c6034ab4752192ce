/*
 * Holds a flag that a left press arms and a release inside the widget flips and pushes; a release
 * elsewhere only disarms it.
 */
#include "editor/components/params/ORVParamToggle.h"

void ORVParamToggle::update(unsigned char v, int) {
    // Folds every nonzero input to 1, so that 1 - value in mouseUp gives 0 or 1.
    value = v != 0;
    repaint();
}

void ORVParamToggle::mouseDown(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    if (e.mods.isRightButtonDown()) {
        mouseExit(e);
        juce::PopupMenu menu;
        menu.addItem(ORVToggle::MENU_RESET, "Reset");
        showMenu(menu, [this](int id) {
            if (id == ORVToggle::MENU_RESET) pushResetParamTransaction();
        });
        return;
    }
    if (!e.mods.isLeftButtonDown()) return;
    pressed = true;
    repaint();
}

void ORVParamToggle::mouseDrag(const juce::MouseEvent& e) {
    if (!isEnabled() || !pressed) return;
    // Enter and exit events do not follow the pointer while the button is held, so hovered is
    // tracked here.
    const bool over = getLocalBounds().contains(e.getPosition());
    if (over != hovered) {
        hovered = over;
        repaint();
    }
}

void ORVParamToggle::mouseUp(const juce::MouseEvent& e) {
    if (!isEnabled() || !pressed) return;
    pressed = false;
    if (getLocalBounds().contains(e.getPosition())) {
        value = static_cast<unsigned char>(1 - value);
        pushSetParamTransaction(value);
        toggledAt(e.getPosition());
    }
    repaint();
}
