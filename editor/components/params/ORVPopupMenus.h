// The editor's menus of ordinal values, mapping destinations and mappings,
// built from the layout tables. Every builder ORs an id base into its item
// ids, so that one result callback tells several sub-menus apart.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "patch/metapatch.h"

// No current value or destination: nothing is ticked.
constexpr int ORV_MENU_NO_CURRENT = -1;

// Adds one value of an ordinal type (id = idBase | its order index); a
// non-empty title override replaces its title and drops its subtitle and
// description.
void ORVPopupMenuAddItemFromOrdinalValueIfAvailable(juce::PopupMenu& menu, unsigned char value,
                                                     const metapatch_type_t& type, int current,
                                                     const unsigned char* patch, int idBase,
                                                     const juce::String& titleOverride = {});
// Every value of an ordinal type: the ungrouped ones, then one sub-menu per group.
juce::PopupMenu ORVPopupMenuFromOrdinalType(const metapatch_type_t& type, int current, const unsigned char* patch,
                                            int idBase, const juce::String& firstTitleOverride = {});
// Every mapping destination by section and slot (id = idBase | module-list
// value << 8 | destination position); `module` and `param` name the current one.
juce::PopupMenu ORVPopupMenuForDestinationParam(int module, int param, const unsigned char* patch, int idBase);
// The assigned mappings whose destination is the parameter (id = idBase | mapping index).
juce::PopupMenu ORVPopupMenuForMappingsToParam(metapatch_param_coords_t coords, const unsigned char* patch,
                                               int idBase);
// The assigned mappings that read the value source as source or sidechain.
juce::PopupMenu ORVPopupMenuForMappingsImplyingValueSource(unsigned char source, const unsigned char* patch,
                                                           int idBase);

// The name a menu shows for an ordinal value: the type's own formatter when
// it has one (value sources named after their module), else the value's name.
juce::String ORVOrdinalValueTitle(const metapatch_type_t& type, unsigned char value, const unsigned char* patch);
