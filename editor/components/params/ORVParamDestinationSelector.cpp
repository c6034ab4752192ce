/*
 * Shows and edits two neighbouring parameters of a mapping slot as one text and one menu. Both
 * values arrive through update, one call each, and updateTexts resolves them against the current
 * patch into the name and help text that paint and mouseEnter use. A left click opens the menu of
 * destinations, and destinationChosen turns the chosen id back into the two values and pushes only
 * what changed. A right click offers a jump to the destination module.
 */
#include "editor/components/params/ORVParamDestinationSelector.h"

#include "editor/components/look/ORVFonts.h"
#include "editor/components/params/ORVPopupMenus.h"
#include "patch/types/metapatch_types.h"

namespace {
constexpr int MAX_INDEX = 128;
juce::String text(const char* s) { return s == nullptr ? juce::String() : juce::String::fromUTF8(s); }
} // namespace

ORVParamDestinationSelector::ORVParamDestinationSelector(ORVEditor& e, metapatch_param_coords_t c,
                                                         metapatch_param_t const& p)
    : ORVParamComponent(e, c, p) {
    // The painted image is cached, so a change of anything paint draws needs a repaint() to become
    // visible.
    setBufferedToImage(true);
    // Makes patchDidUpdate deliver the next parameter as well. This class relies on the
    // destination index directly following the destination module.
    linkedParam = c.param + 1;
}

// When both values change, the first call pairs a new module with the old index; the texts settle
// with the second call.
void ORVParamDestinationSelector::update(unsigned char v, int p) {
    if (p == METAPATCH_MAPPING_DESTINATION_MODULE) moduleValue = v;
    if (p == METAPATCH_MAPPING_DESTINATION_PARAM) destinationIndex = v;
    updateTexts();
}

void ORVParamDestinationSelector::pushSetParamTransaction2(unsigned char v) {
    editor.pushTransaction(
        patch_transaction_t::set(paramCoords.module(), static_cast<unsigned char>(paramCoords.param + 1), v));
}

// The index is a position in the module type's destination list, not a parameter number. The entry
// found there is a parameter number or, from METAPATCH_ADDITIONAL_DEST up, an additional
// destination: METAPATCH_ADDITIONAL_DEST + 2 picks additional[2]. When nothing matches, the old
// strings stay and only valid tells that they no longer apply, so check it before using them.
void ORVParamDestinationSelector::updateTexts() {
    valid = false;
    const metapatch_module_t* type = nullptr;
    if (moduleValue < METAPATCH_MODULE_COUNT)
        type = metapatch_module(editor.currentPatch(), metapatch_module_list_value_to_coords[moduleValue]);
    if (type != nullptr && destinationIndex < type->destination_count) {
        const unsigned char entry = type->destinations[destinationIndex];
        if (entry < type->param_count) {
            paramText = text(type->params[entry].name);
            description = text(type->params[entry].description);
            valid = true;
        } else if (entry >= METAPATCH_ADDITIONAL_DEST && entry - METAPATCH_ADDITIONAL_DEST < type->additional_count) {
            const metapatch_additional_destination_t& a = type->additional[entry - METAPATCH_ADDITIONAL_DEST];
            paramText = text(a.name);
            description = {};
            valid = true;
        }
    }
    if (valid) {
        moduleText = text(metapatch_type_module_list.values[moduleValue].name);
        combinedText = moduleText + " > " + paramText;
    }
    repaint();
}

juce::PopupMenu ORVParamDestinationSelector::buildMenu() {
    return ORVPopupMenuForDestinationParam(moduleValue, destinationIndex, editor.currentPatch(), MENU_BASE);
}

// Ids carry the module in bits 8 to 15 and the index in the low byte, on top of MENU_BASE: 0x10305
// gives module 3 and index 5. A dismissed menu arrives as id 0 and changes no value, but still has
// to clear the pressed look.
void ORVParamDestinationSelector::destinationChosen(int id) {
    pressed = false;
    hovered = false;
    editor.hideHelp();
    if (id <= 0 || (id & 0xFF) > MAX_INDEX) {
        repaint();
        return;
    }
    const unsigned char m = static_cast<unsigned char>((id >> 8) & 0xFF);
    const unsigned char i = static_cast<unsigned char>(id & 0xFF);
    if (m == moduleValue) {
        if (i != destinationIndex) {
            destinationIndex = i;
            pushSetParamTransaction2(i);
        }
    } else {
        moduleValue = m;
        pushSetParamTransaction(m);
        if (i != destinationIndex) {
            destinationIndex = i;
            // Coalescence starts after the module's transaction and ends after the index's, so the
            // pair forms one undo step without merging into the edit before it.
            editor.setTransactionCoalescence(true);
            pushSetParamTransaction2(i);
            editor.setTransactionCoalescence(false);
        }
    }
    updateTexts();
}

void ORVParamDestinationSelector::mouseEnter(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    ORVParamComponent::mouseEnter(e);
    // Replaces the parameter's general help, which the base has just shown, with that of the
    // chosen destination.
    if (valid) editor.showHelp(combinedText, description);
    repaint();
}

void ORVParamDestinationSelector::mouseDown(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    if (e.mods.isRightButtonDown()) {
        mouseExit(e);
        juce::PopupMenu menu;
        if (moduleValue < METAPATCH_MODULE_COUNT)
            menu.addItem(MENU_GO_TO, "Go to " + text(metapatch_type_module_list.values[moduleValue].name));
        showMenu(menu, [this](int id) {
            // Tested again because the menu is asynchronous and moduleValue may have changed since
            // it opened.
            if (id == MENU_GO_TO && moduleValue < METAPATCH_MODULE_COUNT)
                editor.focusOnModule(metapatch_module_list_value_to_coords[moduleValue]);
        });
        return;
    }
    if (!e.mods.isLeftButtonDown()) return;
    pressed = true;
    repaint();
    juce::PopupMenu menu = buildMenu();
    menu.setLookAndFeel(&getLookAndFeel());
    // showMenu would swallow id 0, but destinationChosen has to hear of a dismissal to clear
    // pressed.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                       [self = juce::Component::SafePointer<ORVParamDestinationSelector>(this)](int id) {
                           if (self != nullptr) self->destinationChosen(id);
                       });
}

void ORVParamDestinationSelector::paint(juce::Graphics& g) {
    const juce::Colour background = findColour(ORVColourIdBackground);
    g.fillAll(background);
    const juce::Rectangle<float> box = getLocalBounds().toFloat().reduced(2.0f);
    if (pressed) {
        g.setColour(findColour(ORVColourIdAccent));
        g.fillRoundedRectangle(box, 2.0f);
    }
    g.setColour(pressed   ? findColour(ORVColourIdAccent)
                : hovered ? findColour(ORVColourIdControlHover)
                          : findColour(ORVColourIdControl).interpolatedWith(background, 0.67f));
    g.drawRoundedRectangle(box.reduced(1.0f), 2.0f, 2.0f);
    g.setColour(findColour(pressed ? ORVColourIdAccentText : valid ? ORVColourIdText : ORVColourIdTextDim));
    g.setFont(ORVFont(11.0f, juce::Font::bold, -0.03f));
    g.drawFittedText(valid ? combinedText : juce::String("-"), box.reduced(6.0f, 0.0f).toNearestInt(),
                     juce::Justification::centredLeft, 1);
}
