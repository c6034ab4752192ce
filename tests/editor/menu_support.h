// Reading and choosing the editor's menus without showing them: items found
// by their text along a path of submenu labels, and their actions run as the
// framework runs them when the item is chosen.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <optional>

namespace orvel_gui {

// The item at `path`: each step matches an item's text exactly, or a
// submenu's label by its start.
inline std::optional<juce::PopupMenu::Item> menuItem(const juce::PopupMenu& menu,
                                                     std::initializer_list<const char*> path) {
    std::optional<juce::PopupMenu> level = menu;
    std::optional<juce::PopupMenu::Item> found;
    for (const char* step : path) {
        if (!level) return std::nullopt;
        found.reset();
        for (juce::PopupMenu::MenuItemIterator it(*level); it.next();) {
            const juce::PopupMenu::Item& item = it.getItem();
            if (item.isSeparator || item.isSectionHeader) continue;
            if (item.text == step || (item.subMenu != nullptr && item.text.startsWith(step))) {
                found = item;
                break;
            }
        }
        if (!found) return std::nullopt;
        level.reset();
        if (found->subMenu != nullptr) level = *found->subMenu;
    }
    return found;
}

// Runs the item's action; false when there is no such enabled item.
inline bool chooseMenuItem(const juce::PopupMenu& menu, std::initializer_list<const char*> path) {
    const auto item = menuItem(menu, path);
    if (!item || !item->isEnabled || item->itemID == 0 || !item->action) return false;
    item->action();
    return true;
}

// The texts of a menu's entries in order, section headers included, with a
// "-" for a separator.
inline juce::StringArray menuTexts(const juce::PopupMenu& menu) {
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        texts.add(it.getItem().isSeparator ? juce::String("-") : it.getItem().text);
    return texts;
}

} // namespace orvel_gui
