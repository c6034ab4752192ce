/*
 * Draws a parameter as a rotary control and turns mouse gestures into patch edits. A drag changes
 * the local value first, then pushes it to the editor inside one continuous gesture, while update
 * ignores incoming values until the drag ends. Engine snapshots supply a second, modulated value
 * that is drawn beside the set one, and repaints from drags and feedback are gathered by a short
 * timer. The context menu encodes its actions in id ranges that menuItemChosen decodes, using the
 * free mapping slot that buildMenu stored, so buildMenu has to run first.
 */
#include "editor/components/params/ORVParamKnob.h"

#include <cmath>

#include "editor/components/look/ORVFonts.h"
#include "editor/components/params/ORVPopupMenus.h"
#include "patch/patch_defaults.h"

namespace {

constexpr float PI = juce::MathConstants<float>::pi;
constexpr float SWEEP_START = 216.0f; // degrees clockwise from 12 o'clock
// Fractions 0, 0.5 and 1 land at 216, 360 and 504 degrees: the middle points straight up and the
// 72 degrees left open lie at the bottom.
constexpr float SWEEP = 288.0f;
constexpr float BIPOLAR_CENTRE_SLACK = 0.507874f; // 64.5 / 127: 64 reads as the centre
constexpr unsigned char MAX_VALUE = 127;
constexpr unsigned MAPPING_SLOTS = 32;
constexpr unsigned char MATRIX_SLOT = 6, MATRIX_ALT_SLOT = 7;
constexpr unsigned char MATRIX_MORPH_PARAM = 11;
constexpr unsigned char MATRIX_PARAMS = 15;

// Degrees clockwise from 12 o'clock to the framework's radians.
float angleOf(float fraction) { return (SWEEP_START + SWEEP * fraction) * PI / 180.0f; }

juce::Point<float> onCircle(juce::Point<float> centre, float radius, float radians) {
    return centre.getPointOnCircumference(radius, radians);
}

} // namespace

// The sign flips because moving up, a negative delta, raises the value. The speed is 1 up to 2
// pixels, then grows linearly to 5 at 17 pixels, and the pieces meet without a jump. A delta of -5
// has speed 1.8 and gives +9; with shift it gives +1 whatever its size.
float ORVKnobDragChange(float delta, bool shift) {
    if (shift) delta = delta > 0.0f ? 1.0f : delta < 0.0f ? -1.0f : 0.0f;
    const float size = std::abs(delta);
    float speed = 1.0f;
    if (size >= 17.0f)
        speed = 5.0f;
    else if (size > 2.0f)
        speed = 0.26666668f * size + 0.46666664f;
    return -speed * delta;
}

ORVParamKnob::PopupDisplay::PopupDisplay() : font(ORVFont(14.0f, juce::Font::bold, -0.003f)) {
    setAllowedPlacement(juce::BubbleComponent::left | juce::BubbleComponent::right);
    setAlwaysOnTop(true);
}

// The text is stored before setPosition, which sizes the bubble through getContentSize and so
// measures the new text.
void ORVParamKnob::PopupDisplay::setText(const juce::String& t, juce::Component& knob) {
    text = t;
    setPosition(&knob, 15, 2);
    repaint();
}

void ORVParamKnob::PopupDisplay::getContentSize(int& width, int& height) {
    width = juce::roundToInt(font.getStringWidthFloat(text)) + 18;
    height = static_cast<int>(font.getHeight() * 1.6f);
}

void ORVParamKnob::PopupDisplay::paintContent(juce::Graphics& g, int width, int height) {
    g.setFont(font);
    g.setColour(findColour(ORVColourIdText));
    g.drawFittedText(text, 0, 0, width, height, juce::Justification::centred, 1);
}

ORVParamKnob::ORVParamKnob(ORVEditor& e, metapatch_param_coords_t c, metapatch_param_t const& p)
    : ORVParamComponent(e, c, p) {
    const metapatch_type_t* type = p.type;
    bipolar = type != nullptr && type->bipolar != 0;
    // Some parameters of these two slots stand for a value source. In MATRIX_SLOT, parameters 0 to
    // 10 map to sources 28 to 38; parameter 11 is skipped, so 12 to 14 continue with 27 + k at 39
    // to 41. MATRIX_ALT_SLOT has no such gap and is bounded by the last macro instead.
    if (type != nullptr && type->sub_kind == METAPATCH_SUB_MACRO && c.section == METAPATCH_SECTION_GENERAL) {
        const unsigned k = c.param;
        if (c.slot == MATRIX_SLOT && k < MATRIX_PARAMS && k != MATRIX_MORPH_PARAM) {
            isValueSource = true;
            source = static_cast<metapatch_type_value_source_t>(k < MATRIX_MORPH_PARAM ? 28 + k : 27 + k);
        } else if (c.slot == MATRIX_ALT_SLOT && 28 + k <= metapatch_type_value_source_macro14) {
            isValueSource = true;
            source = static_cast<metapatch_type_value_source_t>(28 + k);
        }
    }
    hoverTimer.setCallback([this] {
        // Makes the timer fire once for each hover; mouseEnter starts it again.
        hoverTimer.stopTimer();
        // The hover flag, not the pointer: it is what enter and exit kept.
        if (hovered) showBubble();
    });
}

// A knob can be destroyed in the middle of a drag, when no mouseUp will come. The gesture and the
// coalescence are editor state and would stay on after it, joining later, unrelated edits into
// this undo step.
ORVParamKnob::~ORVParamKnob() {
    if (gestureBegun) editor.endContinuousGesture(paramCoords);
    if (coalescing) editor.setTransactionCoalescence(false);
    hideBubble();
}

void ORVParamKnob::update(unsigned char v, int) {
    // During a drag the local value leads, so reports, including those caused by the knob's own
    // edits, must not pull it back.
    if (dragging) return;
    value = v;
    if (bubbleShown) updateBubbleText();
    sourceInUse = sourceUsedByPatch();
    repaint();
}

void ORVParamKnob::clearFeedback() {
    const bool inUse = sourceUsedByPatch();
    if (!feedbackActive && inUse == sourceInUse) return;
    feedback = 0;
    feedbackActive = false;
    sourceInUse = inUse;
    scheduleRepaint();
}

// A slot counts when the source is its main source or its sidechain. The sidechain alone is not
// enough: a slot whose source is unassigned is passed over even if its sidechain byte matches.
bool ORVParamKnob::sourceUsedByPatch() {
    if (!isValueSource) return false;
    const unsigned char* patch = editor.currentPatch();
    for (unsigned m = 0; m < MAPPING_SLOTS; ++m) {
        const unsigned char* slot =
            metapatch_module_param(patch, {METAPATCH_SECTION_MAPPINGS, static_cast<unsigned char>(m)});
        if (slot[METAPATCH_MAPPING_SOURCE] != METAPATCH_MAPPING_UNASSIGNED &&
            (slot[METAPATCH_MAPPING_SOURCE] == source || slot[METAPATCH_MAPPING_SIDECHAIN] == source))
            return true;
    }
    return false;
}

void ORVParamKnob::refreshSourceInUse() {
    const bool inUse = sourceUsedByPatch();
    if (inUse == sourceInUse) return;
    sourceInUse = inUse;
    scheduleRepaint();
}

void ORVParamKnob::updateFeedbackWithSnapshot(patch_snapshot_t const& snapshot) {
    unsigned char* patch = editor.currentPatch();
    const unsigned char* byte = patch_param(patch, paramCoords);
    if (byte == nullptr) return;
    // The snapshot identifies modulated parameters by byte offset from the start of the patch, so
    // the knob looks for its own offset there.
    const int16_t offset = static_cast<int16_t>(byte - patch);
    bool found = false;
    // Starting from the old value means that a snapshot without a match keeps feedback as it was
    // and just turns feedbackActive off.
    unsigned char v = feedback;
    for (unsigned k = 0; k < SYNTH_MAPPING_RESULTS; ++k)
        if (snapshot.offsets[k] == offset) {
            v = snapshot.values[k];
            found = true;
        }
    const bool inUse = sourceUsedByPatch();
    if (isValueSource) {
        if (matrixView && inUse && source >= metapatch_type_value_source_macro1 &&
            source <= metapatch_type_value_source_macro14) {
            // In the matrix view a knob that stands for a macro shows the macro's live level,
            // which takes precedence over a match by offset. The level is clamped and truncated:
            // 0.5 becomes 63.
            const float s = juce::jlimit(0.0f, 1.0f, snapshot.value_sources[source]);
            v = static_cast<unsigned char>(static_cast<int>(s * 127.0f));
            found = true;
        }
    }
    bool changed = found != feedbackActive || inUse != sourceInUse;
    feedbackActive = found;
    sourceInUse = inUse;
    if ((v & 0x7F) != feedback) {
        feedback = v & 0x7F;
        changed = true;
    }
    if (changed) scheduleRepaint();
}

void ORVParamKnob::setupForMatrixView() {
    matrixView = true;
    popup.setAllowedPlacement(juce::BubbleComponent::above);
}

void ORVParamKnob::scheduleRepaint() {
    // A running timer is not restarted, since a steady stream of changes arriving faster than
    // REPAINT_MS would then postpone the repaint again and again.
    if (!isTimerRunning()) startTimer(REPAINT_MS);
}

void ORVParamKnob::timerCallback() {
    stopTimer();
    repaint();
    if (bubbleShown) popup.repaint();
}

// Without a formatter, or when it returns zero or less, the bubble keeps its previous text.
void ORVParamKnob::updateBubbleText() {
    const metapatch_type_t* type = param.type;
    if (type == nullptr || type->format == nullptr) return;
    char buf[256];
    if (type->format(buf, sizeof buf, value, paramCoords, editor.currentPatch()) <= 0) return;
    popup.setText(juce::String::fromUTF8(buf), *this);
}

void ORVParamKnob::showBubble() {
    bubbleShown = true;
    popup.setLookAndFeel(&getLookAndFeel());
    // The bubble becomes a sibling of the knob so that it can extend past the knob's bounds. It
    // needs its parent before updateBubbleText runs, because setPosition places it in the parent's
    // coordinates.
    if (juce::Component* parent = getParentComponent()) parent->addChildComponent(popup);
    popup.setVisible(true);
    popup.toFront(false);
    updateBubbleText();
}

// Starts from the popup's own parent, so it also works after the knob has left that parent, and it
// does no harm when the bubble is not shown. The look and feel is cleared so that the popup holds
// no pointer to one that may go away first.
void ORVParamKnob::hideBubble() {
    if (juce::Component* parent = popup.getParentComponent()) parent->removeChildComponent(&popup);
    popup.setVisible(false);
    popup.setLookAndFeel(nullptr);
    bubbleShown = false;
}

void ORVParamKnob::mouseEnter(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    ORVParamComponent::mouseEnter(e);
    if (!hoverTimer.isTimerRunning()) hoverTimer.startTimer(HOVER_DELAY_MS);
}

void ORVParamKnob::mouseExit(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    ORVParamComponent::mouseExit(e);
    hoverTimer.stopTimer();
    hideBubble();
}

void ORVParamKnob::mouseDown(const juce::MouseEvent& e) {
    lastDrag = 0.0f;
    if (!isEnabled()) return;
    if (e.mods.isRightButtonDown()) {
        // Ends the hover before the menu opens, which also stops the timer and hides the bubble
        // and the help.
        mouseExit(e);
        juce::PopupMenu menu = buildMenu();
        if (menu.getNumItems() > 0) showMenu(menu, [this](int id) { menuItemChosen(id); });
        return;
    }
    if (!e.mods.isLeftButtonDown()) return;
    dragging = true;
    moved = false;
    // A press shows the bubble at once instead of waiting for the hover delay.
    if (!bubbleShown) {
        hoverTimer.stopTimer();
        showBubble();
    }
}

void ORVParamKnob::mouseDrag(const juce::MouseEvent& e) {
    if (!isEnabled() || !dragging) return;
    // JUCE reports the whole distance since the press; the acceleration needs the step since the
    // last event, hence lastDrag. Distances of 10 and then 14 give a delta of 4.
    const float d = static_cast<float>(e.getDistanceFromDragStartY());
    if (d != 0.0f) moved = true;
    const float delta = d - lastDrag;
    lastDrag = d;
    const float next = juce::jlimit(0.0f, static_cast<float>(MAX_VALUE),
                                    static_cast<float>(value) + ORVKnobDragChange(delta, e.mods.isShiftDown()));
    // Equal values mean no vertical movement or a knob already at its limit, so nothing is pushed.
    if (next == static_cast<float>(value)) return;
    // The fraction is dropped: 3 pixels up from 64 give 67.8, stored as 67.
    value = static_cast<unsigned char>(next);
    if (bubbleShown) updateBubbleText();
    scheduleRepaint();
    // The first change of the drag opens its one undo step; a drag that
    // starts against a limit opens it at its first real change.
    const bool first = !gestureBegun;
    if (first) {
        editor.beginContinuousGesture(paramCoords);
        gestureBegun = true;
    }
    pushSetParamTransaction(value);
    editor.updateContinuousGesture(paramCoords, value);
    // Switched on only after the first push, so that this push starts a new undo step instead of
    // joining the edit before the drag, and the later ones join it.
    if (first && !coalescing) {
        editor.setTransactionCoalescence(true);
        coalescing = true;
    }
}

void ORVParamKnob::mouseUp(const juce::MouseEvent& e) {
    // Does not depend on isEnabled, so a knob disabled during a drag still closes its gesture.
    if (gestureBegun) {
        editor.endContinuousGesture(paramCoords);
        gestureBegun = false;
    }
    // JUCE's mouse-up event still carries the button that was just released.
    if (isEnabled() && e.mods.isLeftButtonDown()) dragging = false;
    // Coalescence always ends with the drag, also when the second click of
    // a double click moved the knob, so that the reset is a step of its own.
    if (coalescing) {
        editor.setTransactionCoalescence(false);
        coalescing = false;
    }
    if (e.getNumberOfClicks() == 2) {
        pushResetParamTransaction();
        value = param.default_value;
        if (bubbleShown) updateBubbleText();
        scheduleRepaint();
    }
}

juce::PopupMenu ORVParamKnob::buildMenu() {
    juce::PopupMenu menu;
    const unsigned char* patch = editor.currentPatch();
    const metapatch_param_t* current = metapatch_param(patch, paramCoords);
    // An unknown or untyped parameter gives an empty menu, which mouseDown does not open.
    if (current == nullptr || current->type == nullptr) return menu;
    menu.addItem(MENU_RESET, "Reset");
    // Kept in a member because the choice arrives later, through menuItemChosen. A value of
    // MAPPING_SLOTS or more means that no slot is free, and the entries that add a mapping are
    // left out.
    menuFreeSlot = metapatch_first_unassigned_mapping_slot(patch);
    const bool free = menuFreeSlot < MAPPING_SLOTS;
    if (isValueSource) {
        if (free)
            menu.addSubMenu("Add mapping to...",
                            ORVPopupMenuForDestinationParam(ORV_MENU_NO_CURRENT, ORV_MENU_NO_CURRENT, patch,
                                                            MENU_TO_DESTINATION));
        juce::PopupMenu goTo = ORVPopupMenuForMappingsImplyingValueSource(source, patch, MENU_GO_TO_MAPPING_OF_SOURCE);
        if (goTo.getNumItems() > 0) menu.addSubMenu("Go to...", goTo);
    }
    if (current->type->mappable) {
        if (free)
            menu.addSubMenu("Add mapping from...", ORVPopupMenuFromOrdinalType(metapatch_type_value_source,
                                                                               ORV_MENU_NO_CURRENT, patch,
                                                                               MENU_FROM_SOURCE));
        juce::PopupMenu goTo = ORVPopupMenuForMappingsToParam(paramCoords, patch, MENU_GO_TO_MAPPING_TO_PARAM);
        if (goTo.getNumItems() > 0) menu.addSubMenu("Go to...", goTo);
    }
    return menu;
}

// The high bits of an id name the action and the low ones its argument. 0x20005 focuses mapping
// slot 5 and 0x10C adds a mapping from source 12. A destination needs two bytes, so its mask is
// wider: 0x10305 means module 3, index 5.
void ORVParamKnob::menuItemChosen(int id) {
    if (id <= 0) return;
    const int low = id & 0xFF;
    if (id == MENU_RESET) {
        pushResetParamTransaction();
    } else if ((id & ~0xFF) == MENU_GO_TO_MAPPING_TO_PARAM && low < static_cast<int>(MAPPING_SLOTS)) {
        editor.focusOnModule({METAPATCH_SECTION_MAPPINGS, static_cast<unsigned char>(low)});
    } else if ((id & ~0xFF) == MENU_GO_TO_MAPPING_OF_SOURCE && isValueSource && low < static_cast<int>(MAPPING_SLOTS)) {
        editor.focusOnModule({METAPATCH_SECTION_MAPPINGS, static_cast<unsigned char>(low)});
    } else if ((id & ~0xFFFF) == MENU_TO_DESTINATION && isValueSource) {
        const int module = (id >> 8) & 0xFF;
        if (low <= 128 && module < static_cast<int>(METAPATCH_MODULE_COUNT))
            addMapping(menuFreeSlot, source, static_cast<unsigned char>(module), static_cast<unsigned char>(low));
    } else if ((id & ~0xFF) == MENU_FROM_SOURCE && low < static_cast<int>(metapatch_type_value_source.value_count)) {
        const metapatch_module_t* type = metapatch_module(editor.currentPatch(), paramCoords.module());
        if (type == nullptr || menuFreeSlot >= MAPPING_SLOTS) return;
        // A mapping stores the position in the module's destination list, not the parameter
        // number. With destinations 2, 5 and 7, parameter 5 has position 1; a parameter missing
        // from the list gets no mapping.
        unsigned position = 0;
        while (position < type->destination_count && type->destinations[position] != paramCoords.param) ++position;
        if (position == type->destination_count) return;
        const unsigned char slot = menuFreeSlot;
        addMapping(slot, static_cast<unsigned char>(low),
                   metapatch.module_list_value[paramCoords.section][paramCoords.slot],
                   static_cast<unsigned char>(position));
        editor.focusOnModule({METAPATCH_SECTION_MAPPINGS, slot});
    }
}

// Writes each parameter of the slot, defaults included, so that nothing from its earlier use
// remains. The new mapping starts at the full amount of 127. Coalescence begins after the first
// push, which makes the whole slot one undo step of its own. A slot number out of range, as when
// none was free, does nothing.
void ORVParamKnob::addMapping(unsigned char slot, unsigned char mappingSource, unsigned char module,
                              unsigned char index) {
    if (slot >= MAPPING_SLOTS) return;
    const metapatch_module_t& mapping = metapatch_section[METAPATCH_SECTION_MAPPINGS].modules[0];
    const metapatch_module_coords_t at{METAPATCH_SECTION_MAPPINGS, slot};
    for (unsigned char j = 0; j < mapping.param_count; ++j) {
        unsigned char v = mapping.params[j].default_value;
        if (j == METAPATCH_MAPPING_SOURCE) v = mappingSource;
        if (j == METAPATCH_MAPPING_DESTINATION_MODULE) v = module;
        if (j == METAPATCH_MAPPING_DESTINATION_PARAM) v = index;
        if (j == METAPATCH_MAPPING_AMOUNT) v = MAX_VALUE;
        editor.pushTransaction(patch_transaction_t::set(at, j, v));
        if (j == 0) editor.setTransactionCoalescence(true);
    }
    editor.setTransactionCoalescence(false);
}

void ORVParamKnob::paint(juce::Graphics& g) {
    const juce::Rectangle<float> bounds = getLocalBounds().toFloat();
    const juce::Colour background = findColour(ORVColourIdBackground);
    g.fillAll(background);
    const float w = bounds.getWidth(), h = bounds.getHeight();
    // Leaves a margin of 3 pixels on each side and falls to 0 for a widget under 7 pixels, so the
    // diameter is not negative.
    const float d = std::min(w < 7.0f ? 0.0f : w - 6.0f, h < 7.0f ? 0.0f : h - 6.0f);
    const bool lit = (feedbackActive || sourceInUse) && !matrixView;
    juce::Colour arc = findColour(lit ? ORVColourIdFeedbackArc : ORVColourIdControlHover);
    juce::Colour pointer = findColour(lit ? ORVColourIdFeedback : ORVColourIdControl);
    float fraction = static_cast<float>(value) / 127.0f;
    if (morphDisplay) {
        // The morph display follows the modulated value when there is one, and the blend of the
        // arc colour below uses the same fraction.
        if (feedbackActive) fraction = static_cast<float>(feedback) / 127.0f;
        arc = findColour(ORVColourIdControlHover).interpolatedWith(findColour(ORVColourIdFeedbackArc), fraction);
        pointer = background;
    }
    const juce::Colour track = arc.interpolatedWith(background, 0.57f);
    // On a bipolar knob 64 / 127 is about 0.504 and snaps to 0.5, so that the pointer stands
    // upright and no arc is drawn; 65 / 127, about 0.512, is left alone.
    auto centred = [&](float f) { return bipolar && f > 0.5f && f < BIPOLAR_CENTRE_SLACK ? 0.5f : f; };
    fraction = centred(fraction);

    const float r = std::max(d / 2.0f - 1.0f, 1.0f);
    const juce::Point<float> centre(bounds.getX() + 3.0f + (w - 6.0f) / 2.0f, bounds.getY() + 3.0f + (h - 6.0f) / 2.0f);
    const float stroke = std::max(0.045f * d, 1.5f) * 1.25f;
    const juce::PathStrokeType strokeType(stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (!matrixView) {
        g.setColour(track.interpolatedWith(background, 0.5f));
        for (int k = 0; k < 5; ++k) {
            // The five ticks stand at 216, 288, 360, 432 and 504 degrees, the ends and quarters of
            // the sweep.
            const float a = angleOf(static_cast<float>(k) * 0.25f);
            g.drawLine(juce::Line<float>(onCircle(centre, r + stroke * 0.6f, a), onCircle(centre, r + stroke * 1.4f, a)),
                       1.0f);
        }
    }
    g.setColour(morphDisplay ? arc : track.interpolatedWith(background, 0.65f));
    const float body = std::max(2.0f * r - 0.2f * d, 0.0f);
    g.fillEllipse(juce::Rectangle<float>(body, body).withCentre(centre));

    juce::Path trackPath;
    trackPath.addCentredArc(centre.x, centre.y, r, r, 0.0f, angleOf(0.0f), angleOf(1.0f), true);
    g.setColour(track);
    g.strokePath(trackPath, strokeType);

    juce::Path valuePath;
    // A bipolar arc grows from the top towards the value on either side. Taking min and max keeps
    // the start angle below the end angle for values left of the centre too.
    if (bipolar) {
        if (fraction != 0.5f)
            valuePath.addCentredArc(centre.x, centre.y, r, r, 0.0f, angleOf(std::min(fraction, 0.5f)),
                                    angleOf(std::max(fraction, 0.5f)), true);
    } else if (fraction > 0.0f) {
        valuePath.addCentredArc(centre.x, centre.y, r, r, 0.0f, angleOf(0.0f), angleOf(fraction), true);
    }
    g.setColour(arc);
    g.strokePath(valuePath, strokeType);

    auto drawPointer = [&](float f) {
        const float a = angleOf(f);
        g.drawLine(juce::Line<float>(onCircle(centre, 0.1f * d, a), onCircle(centre, 0.325f * d, a)), stroke);
    };
    // The modulated value is drawn first and faintly, so the pointer of the set value stays on top
    // where they overlap.
    if (feedbackActive) {
        g.setColour(pointer.withAlpha(0.35f));
        drawPointer(centred(static_cast<float>(feedback) / 127.0f));
    }
    g.setColour(pointer);
    drawPointer(fraction);

    // Only a knob that stands for a macro fades: the morph plays whatever
    // the mappings do.
    if (matrixView && isValueSource && paramCoords.section == METAPATCH_SECTION_GENERAL &&
        (paramCoords.slot == MATRIX_SLOT || paramCoords.slot == MATRIX_ALT_SLOT) && !feedbackActive && !sourceInUse)
        g.fillAll(background.withAlpha(0.75f));
}
