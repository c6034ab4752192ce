/*
 * Turns the patch layout tables and the current patch bytes into JUCE popup menus. The builders
 * walk a table, skip what does not apply and hand each remaining entry to addCustomItem, which
 * wraps an ORVPopupMenuItem in a menu item; nested levels go through addSubMenu. Nothing here
 * shows a menu or changes the patch: the choice comes back to the caller as an item id, which it
 * has to decode with the same bit layout used here. The menus are snapshots, so they must be
 * rebuilt after the patch changes.
 */
#include "editor/components/params/ORVPopupMenus.h"

#include "editor/components/params/ORVPopupMenuItem.h"
#include "patch/types/metapatch_types.h"
#include "patch/patch.h"

namespace {

constexpr unsigned MAPPING_SLOTS = 32;

// Names in the tables may be null; they become empty strings, which the menu item leaves out of
// its layout.
juce::String text(const char* s) { return s == nullptr ? juce::String() : juce::String::fromUTF8(s); }

// Takes over a freshly created component: the item's reference-counted customComponent pointer
// owns it from here on. The component must not be null, since its title is read at once. A
// sub-menu passed in is moved from and left for the caller to discard.
void addCustomItem(juce::PopupMenu& menu, int id, bool ticked, ORVPopupMenuItem* component,
                   juce::PopupMenu* subMenu = nullptr) {
    juce::PopupMenu::Item item;
    item.itemID = id;
    // The custom component does the drawing; the plain text keeps the item's name available to
    // JUCE itself.
    item.text = component->getTitle();
    item.isTicked = ticked;
    item.customComponent = component;
    if (subMenu != nullptr) item.subMenu = std::make_unique<juce::PopupMenu>(std::move(*subMenu));
    menu.addItem(std::move(item));
}

void addSubMenu(juce::PopupMenu& menu, const juce::String& title, const juce::String& description, bool ticked,
                juce::PopupMenu&& subMenu) {
    // Id 0 is JUCE's value for "nothing chosen", which suits an entry that only opens a sub-menu.
    // The named rvalue reference is an lvalue here, so its address can be passed on and
    // addCustomItem does the actual move.
    addCustomItem(menu, 0, ticked, new ORVPopupMenuItem(title, {}, description, ORVColourSchemeColorNone, true),
                  &subMenu);
}

// Callers index the result directly by the METAPATCH_MAPPING_ offsets, so it must be non-null for
// each m below MAPPING_SLOTS.
const unsigned char* mappingSlot(const unsigned char* patch, unsigned m) {
    return metapatch_module_param(patch, {METAPATCH_SECTION_MAPPINGS, static_cast<unsigned char>(m)});
}

// A value beyond the module list gives an empty string instead of reading past the table.
juce::String moduleListName(unsigned char value) {
    return value < metapatch_type_module_list.value_count ? text(metapatch_type_module_list.values[value].name)
                                                          : juce::String();
}

} // namespace

juce::String ORVOrdinalValueTitle(const metapatch_type_t& type, unsigned char value, const unsigned char* patch) {
    if (value >= type.value_count) return {};
    if (type.ordinal_format != nullptr) {
        char buf[256];
        // Only a positive result counts as a formatted title. On zero or a negative one the buffer
        // is ignored and the table name is used.
        if (type.ordinal_format(buf, sizeof buf, value, patch) > 0) return text(buf);
    }
    return text(type.values[value].name);
}

void ORVPopupMenuAddItemFromOrdinalValueIfAvailable(juce::PopupMenu& menu, unsigned char value,
                                                     const metapatch_type_t& type, int current,
                                                     const unsigned char* patch, int idBase,
                                                     const juce::String& titleOverride) {
    if (value >= type.value_count) return;
    // The tables mark no value as unavailable; a type's own formatter
    // supplies the title where the name alone says too little.
    const metapatch_type_ordinal_value_t& v = type.values[value];
    // An override stands for a meaning of its own, so the table's short name and description,
    // which describe the ordinary value, are dropped with the title.
    const bool overridden = titleOverride.isNotEmpty();
    const juce::String title = overridden ? titleOverride : ORVOrdinalValueTitle(type, value, patch);
    const juce::String subtitle = overridden ? juce::String() : text(v.short_name);
    const juce::String description = overridden ? juce::String() : text(v.description);
    ORVColourSchemeColor swatch = ORVColourSchemeColorNone;
    // For colour types the order index picks the swatch from the patch-colour table; an order at
    // or past ORV_COLOUR_SCHEME_ACCENTS has no entry there and gets none.
    if (type.sub_kind == METAPATCH_SUB_COLOUR)
        swatch = v.order < ORV_COLOUR_SCHEME_ACCENTS ? ORVColourSchemeColorForPatchColor[v.order]
                                                     : ORVColourSchemeColorNone;
    // The id carries the order index, not the table position: an idBase of 0x1000 and an order of
    // 5 give 0x1005. Since the parts are ORed, idBase must leave the bits of the order clear, and
    // it must not be 0 if an order can be 0, because JUCE reserves id 0.
    addCustomItem(menu, idBase | v.order, v.order == current,
                  new ORVPopupMenuItem(title, subtitle, description, swatch));
}

juce::PopupMenu ORVPopupMenuFromOrdinalType(const metapatch_type_t& type, int current, const unsigned char* patch,
                                            int idBase, const juce::String& firstTitleOverride) {
    juce::PopupMenu menu;
    bool first = true;
    // Shared by the top level and the groups. `first` is captured by reference, so the title
    // override goes to the first value added anywhere, even if that one sits inside a group. The
    // flags are read before the range check in the called function, so value must already be below
    // value_count.
    auto add = [&](juce::PopupMenu& into, unsigned char value) {
        // The item count check keeps a separator from opening a menu.
        if ((type.values[value].flags[0] & METAPATCH_VALUE_SEPARATOR) != 0 && into.getNumItems() > 0)
            into.addSeparator();
        ORVPopupMenuAddItemFromOrdinalValueIfAvailable(into, value, type, current, patch, idBase,
                                                       first ? firstTitleOverride : juce::String());
        first = false;
    };
    // A group index at or past group_count marks a value as ungrouped; these go straight into the
    // top level.
    for (unsigned v = 0; v < type.value_count; ++v)
        if (type.values[v].group >= type.group_count) add(menu, static_cast<unsigned char>(v));
    for (unsigned g = 0; g < type.group_count; ++g) {
        const metapatch_type_group_t& group = type.groups[g];
        juce::PopupMenu sub;
        bool holdsCurrent = false;
        for (unsigned k = 0; k < group.count; ++k) {
            const unsigned char value = group.members[k];
            // Guards the table access in add against a group member outside the type.
            if (value >= type.value_count) continue;
            add(sub, value);
            holdsCurrent = holdsCurrent || value == current;
        }
        if (sub.getNumItems() > 0) addSubMenu(menu, text(group.name), {}, holdsCurrent, std::move(sub));
    }
    return menu;
}

juce::PopupMenu ORVPopupMenuForDestinationParam(int module, int param, const unsigned char* patch, int idBase) {
    juce::PopupMenu menu;
    // A module outside the list, such as ORV_MENU_NO_CURRENT, gives -1, which no section index
    // equals, so no section is ticked.
    const int currentSection =
        module >= 0 && module < static_cast<int>(METAPATCH_MODULE_COUNT)
            ? metapatch_module_list_value_to_coords[module].section
            : -1;
    for (unsigned char s = 0; s < METAPATCH_SECTION_COUNT; ++s) {
        const metapatch_section_t& section = metapatch_section[s];
        juce::PopupMenu sectionMenu;
        for (unsigned char slot = 0; slot < section.slot_count; ++slot) {
            const metapatch_module_t* type = metapatch_module(patch, {s, slot});
            if (type == nullptr) continue;
            if (section.typed && type->param_count == 1) continue; // an empty slot
            // A mapping slot without a source is not in use, so its own parameters are not offered
            // as destinations.
            if (s == METAPATCH_SECTION_MAPPINGS &&
                mappingSlot(patch, slot)[METAPATCH_MAPPING_SOURCE] == METAPATCH_MAPPING_UNASSIGNED)
                continue;
            const unsigned char listValue = metapatch.module_list_value[s][slot];
            juce::PopupMenu slotMenu;
            for (unsigned i = 0; i < type->destination_count; ++i) {
                const unsigned char entry = type->destinations[i];
                // The shift binds tighter than the OR: list value 3 and position 5 give 0x305 on
                // top of idBase. The position has to stay below 256 and idBase has to keep its low
                // 16 bits clear, or the parts run into each other.
                const int id = idBase | listValue << 8 | static_cast<int>(i);
                // param is compared with the position in the destination list, not with the
                // parameter index stored at that position.
                const bool ticked = static_cast<int>(i) == param && listValue == module;
                // One byte covers two tables: entries from METAPATCH_ADDITIONAL_DEST up index the
                // module's additional destinations, lower ones its parameters. An entry that fits
                // neither adds no item, but still uses up its position, so the ids after it stay
                // in step with the list.
                if (entry >= METAPATCH_ADDITIONAL_DEST) {
                    const unsigned k = entry - METAPATCH_ADDITIONAL_DEST;
                    if (k >= type->additional_count) continue;
                    const metapatch_additional_destination_t& a = type->additional[k];
                    addCustomItem(slotMenu, id, ticked, new ORVPopupMenuItem(text(a.name), text(a.short_name), {}));
                } else if (entry < type->param_count) {
                    const metapatch_param_t& p = type->params[entry];
                    if (p.type == nullptr || p.type->kind != METAPATCH_KIND_PLAIN || !p.type->mappable) continue;
                    addCustomItem(slotMenu, id, ticked,
                                  new ORVPopupMenuItem(text(p.name), text(p.short_name), text(p.description)));
                }
            }
            // Slots, and below them sections, without a usable destination are left out, so no
            // sub-menu opens empty.
            if (slotMenu.getNumItems() == 0) continue;
            juce::String title = moduleListName(listValue);
            // In these sections the title also names the module type found in the slot, in
            // brackets after the list name.
            if (s == METAPATCH_SECTION_OSC || s == METAPATCH_SECTION_FX || s == METAPATCH_SECTION_MOD)
                title << " (" << text(type->name) << ")";
            addSubMenu(sectionMenu, title, {}, listValue == module, std::move(slotMenu));
        }
        if (sectionMenu.getNumItems() > 0)
            addSubMenu(menu, text(section.name), {}, s == currentSection, std::move(sectionMenu));
    }
    return menu;
}

juce::PopupMenu ORVPopupMenuForMappingsToParam(metapatch_param_coords_t coords, const unsigned char* patch,
                                               int idBase) {
    juce::PopupMenu menu;
    const metapatch_module_t* type = metapatch_module(patch, coords.module());
    // A parameter that does not exist or cannot be mapped gives an empty menu, which callers can
    // test with getNumItems().
    if (type == nullptr || coords.param >= type->param_count) return menu;
    const metapatch_type_t* valueType = type->params[coords.param].type;
    if (valueType == nullptr || valueType->kind != METAPATCH_KIND_PLAIN || !valueType->mappable) return menu;
    const unsigned char listValue = metapatch.module_list_value[coords.section][coords.slot];
    for (unsigned m = 0; m < MAPPING_SLOTS; ++m) {
        const unsigned char* slot = mappingSlot(patch, m);
        const unsigned char source = slot[METAPATCH_MAPPING_SOURCE];
        const unsigned char position = slot[METAPATCH_MAPPING_DESTINATION_PARAM];
        if (source == METAPATCH_MAPPING_UNASSIGNED || slot[METAPATCH_MAPPING_DESTINATION_MODULE] != listValue) continue;
        // A mapping stores a position in the module's destination list, so it has to be translated
        // before comparing. With destinations {2, 7}, a stored position of 1 matches parameter 7.
        // The range check must come first, as the position is read from the patch.
        if (position >= type->destination_count || type->destinations[position] != coords.param) continue;
        // The title counts from 1 while the id keeps the zero-based index: "Mapping 1" has index
        // 0. An idBase of 0 would therefore turn the first mapping into JUCE's reserved id 0.
        addCustomItem(menu, idBase | static_cast<int>(m), false,
                      new ORVPopupMenuItem("Mapping " + juce::String(m + 1), {},
                                           ORVOrdinalValueTitle(metapatch_type_value_source, source, patch)));
    }
    return menu;
}

juce::PopupMenu ORVPopupMenuForMappingsImplyingValueSource(unsigned char source, const unsigned char* patch,
                                                           int idBase) {
    juce::PopupMenu menu;
    if (source >= metapatch_type_value_source.value_count) return menu;
    for (unsigned m = 0; m < MAPPING_SLOTS; ++m) {
        const unsigned char* slot = mappingSlot(patch, m);
        // Checked before the match, so a slot without a source is left out even if its sidechain
        // byte equals the wanted one.
        if (slot[METAPATCH_MAPPING_SOURCE] == METAPATCH_MAPPING_UNASSIGNED) continue;
        // One test covers both roles, so a mapping using the value as source and sidechain is
        // listed once.
        if (slot[METAPATCH_MAPPING_SOURCE] != source && slot[METAPATCH_MAPPING_SIDECHAIN] != source) continue;
        addCustomItem(menu, idBase | static_cast<int>(m), false,
                      new ORVPopupMenuItem("Mapping " + juce::String(m + 1), {},
                                           moduleListName(slot[METAPATCH_MAPPING_DESTINATION_MODULE])));
    }
    return menu;
}
