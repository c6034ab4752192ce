/*
 * Keeps the index of the chosen value and turns it into text, menus, hover help and a lamp level.
 * An index comes from the editor through update, which only refreshes the display, or from the
 * user through the menu that mouseDown opens and valueChosen answers, which also pushes a
 * transaction. Both paths end in updateValueText, which decides whether the index is valid;
 * painting, hover help and the module lookup check that flag before they use the type's value
 * table. Snapshots feed the lamp separately, and frequent changes share one delayed repaint.
 */
#include "editor/components/params/ORVParamSelector.h"

#include "editor/components/look/ORVFonts.h"
#include "editor/components/params/ORVPopupMenus.h"
#include "patch/types/metapatch_types.h"

namespace {
// Last usable index into the matching snapshot array, inclusive, here and in the next two. A value
// beyond it leaves the lamp level as it was.
constexpr unsigned LAST_VALUE_SOURCE = 46;
constexpr unsigned LAST_GATE = 10;
constexpr unsigned LAST_TRIGGER = 25;
constexpr uint32_t FLASH_MS = 500;
// The inverse of FLASH_MS: 0.002 times 500 is 1, so a flash reaches zero just as its window ends.
// Change the two together.
constexpr float FLASH_FADE_PER_MS = 0.002f;
constexpr int BOX_HEIGHT = 20;
constexpr int MAX_MENU_VALUE = 129;
} // namespace

ORVParamSelector::ORVParamSelector(ORVEditor& e, metapatch_param_coords_t c, metapatch_param_t const& p)
    : ORVParamComponent(e, c, p) {
    setBufferedToImage(true);
    if (const metapatch_type_t* type = p.type) {
        sourceSelector = type->sub_kind == METAPATCH_SUB_VALUE_SOURCE;
        eventSelector = type->sub_kind == METAPATCH_SUB_TRIGGER_SOURCE;
        flagSelector = type->sub_kind == METAPATCH_SUB_GATE_SOURCE;
        feedbackCapable = sourceSelector || eventSelector || flagSelector;
        fullName = sourceSelector && c.section == METAPATCH_SECTION_MAPPINGS;
    }
}

void ORVParamSelector::update(unsigned char v, int) {
    value = v;
    updateValueText();
}

void ORVParamSelector::updateValueText() {
    const metapatch_type_t* type = param.type;
    // An index outside the type's table is kept but marked invalid: paint then draws a dash
    // instead of the old text, and nothing is looked up with it.
    valid = type != nullptr && value >= 0 && value < type->value_count;
    if (valid) {
        const unsigned char v = static_cast<unsigned char>(value);
        text = fullName ? ORVOrdinalValueTitle(*type, v, editor.currentPatch())
                        : juce::String::fromUTF8(type->values[v].short_name);
    }
    scheduleRepaint();
}

void ORVParamSelector::moduleFocusDidChange(bool on) {
    focused = on;
    repaint();
}

// Hides the level but keeps the number. The next snapshot shows it again even at an equal level,
// because the early return there also asks for feedbackShown.
void ORVParamSelector::clearFeedback() {
    if (!feedbackCapable || !feedbackShown) return;
    feedbackShown = false;
    scheduleRepaint();
}

void ORVParamSelector::updateFeedbackWithSnapshot(patch_snapshot_t const& snapshot) {
    if (!feedbackCapable || value < 0) return;
    const unsigned v = static_cast<unsigned>(value);
    float level = feedback;
    if (sourceSelector && v <= LAST_VALUE_SOURCE) {
        level = snapshot.value_sources[v];
    } else if (flagSelector && v <= LAST_GATE) {
        level = snapshot.gate_flags[v] != 0 ? 1.0f : 0.0f;
    } else if (eventSelector && v <= LAST_TRIGGER) {
        // Unsigned subtraction keeps the age right when the time counter wraps. A trigger 250 ms
        // old gives 1 - 0.002 * 250 = 0.5; an age of 0, or of 500 and more, gives a dark lamp.
        const uint32_t age = snapshot.time - snapshot.trigger_times[v];
        level = age > 0 && age < FLASH_MS ? 1.0f - FLASH_FADE_PER_MS * static_cast<float>(age) : 0.0f;
    }
    if (level == feedback && feedbackShown) return;
    feedbackShown = true;
    feedback = level;
    scheduleRepaint();
}

void ORVParamSelector::scheduleRepaint() {
    // A burst of calls ends in one repaint. Restarting a running timer would push the repaint back
    // for as long as calls come faster than REPAINT_MS.
    if (!isTimerRunning()) startTimer(REPAINT_MS);
}

void ORVParamSelector::timerCallback() {
    stopTimer();
    repaint();
}

juce::Rectangle<int> ORVParamSelector::boxArea() const {
    const juce::Rectangle<int> inner = getLocalBounds().reduced(2);
    const int h = std::min(BOX_HEIGHT, inner.getHeight());
    // A module type's box sits at the top, other boxes are centred. In a widget 40 pixels high the
    // inner area is 36 and the box 20, so it starts at y = 2 or at y = 10.
    if (param.type != nullptr && param.type->sub_kind == METAPATCH_SUB_MODULE_TYPE) return inner.withHeight(h);
    return inner.withSizeKeepingCentre(inner.getWidth(), h);
}

void ORVParamSelector::updateHoverOnControl(juce::Point<int> point, bool force) {
    const bool over = boxArea().contains(point);
    if (over == overBox && !force) return;
    overBox = over;
    const metapatch_type_t* type = param.type;
    if (over && valid && type != nullptr)
        editor.showHelp(ORVOrdinalValueTitle(*type, static_cast<unsigned char>(value), editor.currentPatch()),
                        juce::String::fromUTF8(type->values[value].description));
    else
        editor.showHelp(param.name, param.description);
}

void ORVParamSelector::mouseEnter(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    ORVParamComponent::mouseEnter(e);
    updateHoverOnControl(e.getPosition(), true);
    scheduleRepaint();
}

void ORVParamSelector::mouseExit(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    ORVParamComponent::mouseExit(e);
    overBox = false;
    scheduleRepaint();
}

void ORVParamSelector::mouseMove(const juce::MouseEvent& e) {
    if (isEnabled()) updateHoverOnControl(e.getPosition(), false);
}

juce::PopupMenu ORVParamSelector::buildValueMenu() {
    if (param.type == nullptr) return {};
    return ORVPopupMenuFromOrdinalType(*param.type, value, editor.currentPatch(), MENU_VALUE_BASE);
}

// Runs when the menu closes, with id 0 if nothing was picked, so the pressed look is cleared for
// every outcome before the id is read.
void ORVParamSelector::valueChosen(int id) {
    pressed = false;
    hovered = false;
    menuOpen = false;
    editor.hideHelp();
    overBox = false;
    if (id >= 1) {
        // Menu ids carry MENU_VALUE_BASE so that value 0 does not look like a dismissed menu:
        // 0x105 gives 5 and 0x100 gives 0.
        const int v = id & ~MENU_VALUE_BASE;
        if (v < MAX_MENU_VALUE && v != value) {
            value = v;
            pushSetParamTransaction(static_cast<unsigned char>(value));
            updateValueText();
            return;
        }
    }
    scheduleRepaint();
}

bool ORVParamSelector::namedModule(metapatch_module_coords_t& out) const {
    const metapatch_type_t* type = param.type;
    if (!valid || type == nullptr) return false;
    if (type == &metapatch_type_module_list) {
        out = metapatch_module_list_value_to_coords[value];
    } else if (sourceSelector && type->values[value].module_section != METAPATCH_NO_MODULE) {
        out = {type->values[value].module_section, type->values[value].module_slot};
    } else {
        return false;
    }
    // The section is tested first because the second test uses it as an index. buildContextMenu
    // indexes a table with the result, so this check is what keeps it in range.
    return out.section < METAPATCH_SECTION_COUNT && out.slot < metapatch_section[out.section].slot_count;
}

juce::PopupMenu ORVParamSelector::buildContextMenu() {
    juce::PopupMenu menu;
    menu.addItem(MENU_RESET, "Reset");
    metapatch_module_coords_t m{};
    if (namedModule(m)) {
        const unsigned char listValue = metapatch.module_list_value[m.section][m.slot];
        menu.addItem(MENU_GO_TO, "Go to " + ORVOrdinalValueTitle(metapatch_type_module_list, listValue, nullptr));
    }
    if (sourceSelector && valid)
        editor.populateMenuWithMappingSettingsForValueSource(
            menu, static_cast<metapatch_type_value_source_t>(value), true, "MIDI Mapping for %N");
    return menu;
}

void ORVParamSelector::contextChosen(int id) {
    metapatch_module_coords_t m{};
    if (id == MENU_RESET)
        pushResetParamTransaction();
    else if (id == MENU_GO_TO && namedModule(m))
        editor.focusOnModule(m);
}

void ORVParamSelector::mouseDown(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    if (e.mods.isRightButtonDown()) {
        mouseExit(e);
        juce::PopupMenu menu = buildContextMenu();
        showMenu(menu, [this](int id) { contextChosen(id); });
        return;
    }
    if (!e.mods.isLeftButtonDown() || param.type == nullptr) return;
    pressed = true;
    // Tells mouseUp to leave pressed alone: the box stays lit while the menu is open, and
    // valueChosen clears both flags.
    menuOpen = true;
    scheduleRepaint();
    juce::PopupMenu menu = buildValueMenu();
    menu.setLookAndFeel(&getLookAndFeel());
    // Returns at once. The callback comes later, and the safe pointer makes it do nothing if the
    // selector has been deleted by then.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                       [self = juce::Component::SafePointer<ORVParamSelector>(this)](int id) {
                           if (self != nullptr) self->valueChosen(id);
                       });
}

void ORVParamSelector::mouseUp(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    if (e.mods.isLeftButtonDown() && !menuOpen) pressed = false;
    updateHoverOnControl(e.getPosition(), true);
    scheduleRepaint();
}

void ORVParamSelector::paint(juce::Graphics& g) {
    const juce::Colour background = findColour(ORVColourIdBackground);
    g.fillAll(background);
    const juce::Rectangle<float> box = boxArea().toFloat();
    if (pressed) {
        g.setColour(findColour(ORVColourIdAccent));
        g.fillRoundedRectangle(box, 2.0f);
    }
    g.setColour(pressed || focused ? findColour(ORVColourIdAccent)
                : hovered          ? findColour(ORVColourIdControlHover)
                                   : findColour(ORVColourIdControl).interpolatedWith(background, 0.67f));
    g.drawRoundedRectangle(box.reduced(1.0f), 2.0f, 2.0f);
    juce::Rectangle<float> textArea = box.reduced(6.0f, 0.0f);
    if (feedbackCapable) {
        // The lamp: the live level of the chosen source, event or flag.
        const juce::Rectangle<float> lamp = textArea.removeFromLeft(6.0f).withSizeKeepingCentre(6.0f, 6.0f);
        // Negative levels light the lamp as strongly as positive ones: -0.4 gives 0.4. At level 0
        // the fill is the plain background and only the outline shows.
        const float level = feedbackShown ? juce::jlimit(0.0f, 1.0f, std::abs(feedback)) : 0.0f;
        g.setColour(findColour(ORVColourIdFeedbackArc).interpolatedWith(background, 1.0f - level));
        g.fillEllipse(lamp);
        g.setColour(findColour(ORVColourIdControl).interpolatedWith(background, 0.67f));
        g.drawEllipse(lamp, 1.0f);
        textArea.removeFromLeft(4.0f);
    }
    g.setColour(findColour(pressed ? ORVColourIdAccentText : valid ? ORVColourIdText : ORVColourIdTextDim));
    g.setFont(ORVFont(11.0f, juce::Font::bold, -0.03f));
    g.drawFittedText(valid ? text : juce::String("-"), textArea.toNearestInt(), juce::Justification::centredLeft, 1);
}
