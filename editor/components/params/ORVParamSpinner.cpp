/*
 * Holds an integer within the type's range and changes it by arrow, held arrow, drag or typed
 * text. Steps and typed values go through setValue, while a drag sets and pushes the value itself;
 * update only takes over a value from outside. mouseDown starts a gesture, the timer or mouseDrag
 * carries it on, and mouseUp ends it. After its first change the gesture keeps the editor's
 * transaction coalescence on, which mouseUp or the destructor has to turn off again.
 */
#include "editor/components/params/ORVParamSpinner.h"

#include "editor/components/look/ORVFonts.h"

namespace {
constexpr int ARROW_WIDTH = 10;
constexpr int SLOW_TICK = 4;     // the tick that speeds the repeat up
constexpr int FASTEST_TICK = 19; // and the one that speeds it up again
constexpr int FIELD_INSET = 10;
constexpr int FIELD_HEIGHT = 16;
} // namespace

ORVParamSpinner::FocusAwareTextEditor::FocusAwareTextEditor() = default;

ORVParamSpinner::FocusAwareTextEditor::~FocusAwareTextEditor() {
    // The desktop holds a pointer to presses, a member of this object, so it must be taken off the
    // list before the member dies.
    if (listening) juce::Desktop::getInstance().removeGlobalMouseListener(&presses);
}

void ORVParamSpinner::FocusAwareTextEditor::parentHierarchyChanged() {
    juce::TextEditor::parentHierarchyChanged();
    const bool want = getParentComponent() != nullptr;
    // This also runs for changes higher up the hierarchy; the test keeps the listener registered
    // just once.
    if (want == listening) return;
    listening = want;
    if (want)
        juce::Desktop::getInstance().addGlobalMouseListener(&presses);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener(&presses);
}

void ORVParamSpinner::FocusAwareTextEditor::DesktopPresses::mouseDown(const juce::MouseEvent& e) {
    // Presses inside reach the field by themselves; only those elsewhere matter.
    if (!field.getScreenBounds().contains(e.getScreenPosition())) field.giveAwayKeyboardFocus();
}

ORVParamSpinner::ORVParamSpinner(ORVEditor& e, metapatch_param_coords_t c, metapatch_param_t const& p)
    : ORVParamComponent(e, c, p) {
    if (const metapatch_type_t* type = p.type) {
        minimum = type->min;
        maximum = type->max;
        infiniteAtZero = type->sub_kind == 1;
    }
    value = juce::jlimit(minimum, maximum, static_cast<int>(p.default_value));
    textEditor.setSelectAllWhenFocused(true);
    textEditor.setPopupMenuEnabled(false); // a right press inside the field does nothing
    // The field lets these keys travel on to this component besides posting its own callbacks, so
    // keyPressed can run twice for one press. The repeat changes nothing: setValue ignores an
    // equal value and hideTextEditor a hidden field.
    textEditor.setEscapeAndReturnKeysConsumed(false);
    textEditor.onFocusLost = [this] { hideTextEditor(); };
    textEditor.onReturnKey = [this] { keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); };
    textEditor.onEscapeKey = [this] { keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); };
    updateValueText();
}

ORVParamSpinner::~ORVParamSpinner() {
    stopTimer();
    if (coalescing) editor.setTransactionCoalescence(false);
}

void ORVParamSpinner::update(unsigned char v, int) {
    if (v == value) return;
    value = v;
    updateValueText();
}

void ORVParamSpinner::updateValueText() {
    text = infiniteAtZero && value == 0 ? juce::String("Infinite") : juce::String(value);
    repaint();
}

void ORVParamSpinner::setValue(int v) {
    // Clamping comes first, so a step at either limit ends as an equal value and pushes nothing.
    v = juce::jlimit(minimum, maximum, v);
    if (v == value) return;
    value = v;
    pushSetParamTransaction(static_cast<unsigned char>(value));
    updateValueText();
}

void ORVParamSpinner::step(int by) { setValue(value + by); }

juce::Rectangle<int> ORVParamSpinner::fieldArea() const {
    // A widget of 80 by 40 gets a field of 60 by 16 at (10, 12); a very narrow one gets width 0,
    // not a negative width.
    return {FIELD_INSET, (getHeight() - 20) / 2 + 2, std::max(getWidth() - 2 * FIELD_INSET, 0), FIELD_HEIGHT};
}

void ORVParamSpinner::showTextEditor() {
    if (param.type == nullptr || textShown) return;
    textShown = true;
    textEditor.setFont(ORVFont(11.0f, juce::Font::bold));
    textEditor.setText(juce::String::formatted("%d", value), false);
    textEditor.setBounds(fieldArea());
    addAndMakeVisible(textEditor);
    textEditor.grabKeyboardFocus();
    textEditor.moveCaretToEnd();
}

void ORVParamSpinner::hideTextEditor() {
    if (!textShown) return;
    // Cleared before the removal, because removing the focused field fires onFocusLost, which
    // calls this method again.
    textShown = false;
    removeChildComponent(&textEditor);
}

bool ORVParamSpinner::keyPressed(const juce::KeyPress& key) {
    if (!textShown) return false;
    if (key == juce::KeyPress::returnKey && param.type != nullptr) {
        const juce::String typed = textEditor.getText().trim();
        if (typed.containsOnly("-0123456789") && typed.isNotEmpty()) {
            const int v = typed.getIntValue();
            // Numbers out of range are dropped, not clamped: 200 typed for a range of 0 to 127
            // leaves the value as it was.
            if (v >= param.type->min && v <= param.type->max) setValue(v);
        }
    }
    // The field may be destroyed by its own callback; remove it later.
    juce::MessageManager::callAsync([self = juce::Component::SafePointer<ORVParamSpinner>(this)] {
        if (self != nullptr) self->hideTextEditor();
    });
    return true;
}

void ORVParamSpinner::mouseEnter(const juce::MouseEvent& e) {
    ORVParamComponent::mouseEnter(e);
    repaint();
}

void ORVParamSpinner::mouseExit(const juce::MouseEvent& e) {
    ORVParamComponent::mouseExit(e);
    repaint();
}

void ORVParamSpinner::mouseDown(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    if (e.mods.isRightButtonDown()) {
        mouseExit(e);
        juce::PopupMenu menu;
        menu.addItem(MENU_EDIT, "Edit value...");
        menu.addItem(MENU_RESET, "Reset");
        showMenu(menu, [this](int id) {
            if (id == MENU_EDIT) showTextEditor();
            if (id == MENU_RESET) pushResetParamTransaction();
        });
        return;
    }
    if (!e.mods.isLeftButtonDown()) return;
    arrowDirection = 0;
    ticks = 0;
    const juce::Rectangle<int> field = fieldArea();
    // The rightmost 10 pixels of the field. removeFromTop cuts off the upper half as up and leaves
    // the lower half in arrows, 8 pixels high each.
    juce::Rectangle<int> arrows = field.withLeft(field.getRight() - std::min(field.getWidth(), ARROW_WIDTH));
    const juce::Rectangle<int> up = arrows.removeFromTop(arrows.getHeight() / 2);
    const juce::Point<int> at = e.getPosition();
    // Tested before the double click, so two quick presses on an arrow are two steps and do not
    // open the text field.
    if (up.contains(at) || arrows.contains(at)) {
        // The first step is pushed with coalescence off: the hold is one undo step.
        arrowDirection = up.contains(at) ? 1 : -1;
        step(arrowDirection);
        coalescing = true;
        editor.setTransactionCoalescence(true);
        startTimer(REPEAT_FIRST_MS);
        // Taken after the step, so a drag that follows goes on from the stepped value.
        dragStart = value;
        pressed = true;
        repaint();
        return;
    }
    if (e.getNumberOfClicks() == 2) {
        pressed = false;
        showTextEditor();
        return;
    }
    dragStart = value;
    pressed = true;
    repaint();
}

void ORVParamSpinner::mouseDrag(const juce::MouseEvent& e) {
    if (!isEnabled() || !e.mods.isLeftButtonDown() || !pressed) return;
    const bool over = getLocalBounds().contains(e.getPosition());
    if (over != hovered) hovered = over;
    // Value change per pixel. Ranges under 10 need ten pixels per unit: with 0 to 5, 30 pixels up
    // give +3. Wider ones are crossed in 127 pixels: with 0 to 127, 30 pixels up give +30.
    const float stepSize = maximum - minimum < 10 ? 0.1f : static_cast<float>(maximum - minimum) / 127.0f;
    const float m = stepSize * static_cast<float>(e.getDistanceFromDragStartY());
    const int next = juce::jlimit(minimum, maximum, static_cast<int>(static_cast<float>(dragStart) - m));
    if (next != value) {
        stopTimer();
        value = next;
        pushSetParamTransaction(static_cast<unsigned char>(value));
        updateValueText();
        // Switched on after the first push, so the drag's later changes merge into that one. After
        // an arrow press it is already on, and the drag joins the hold.
        if (!coalescing) {
            coalescing = true;
            editor.setTransactionCoalescence(true);
        }
    }
    arrowDirection = m > 0.0f ? -1 : m < 0.0f ? 1 : 0;
    repaint();
}

void ORVParamSpinner::mouseUp(const juce::MouseEvent& e) {
    if (!isEnabled() || !e.mods.isLeftButtonDown()) return;
    arrowDirection = 0;
    stopTimer();
    if (coalescing) editor.setTransactionCoalescence(false);
    pressed = false;
    coalescing = false;
    repaint();
}

// Ticks 0, 4 and 19 only change the interval and do not step. A held arrow steps once on the
// press, waits 400 ms, then steps on ticks 1 to 3 every 250 ms, on ticks 5 to 18 every 100 ms, and
// from tick 20 on every 75 ms.
void ORVParamSpinner::timerCallback() {
    const int tick = ticks++;
    if (tick == 0) {
        startTimer(REPEAT_SLOW_MS);
    } else if (tick == SLOW_TICK) {
        startTimer(REPEAT_FAST_MS);
    } else if (tick == FASTEST_TICK) {
        startTimer(REPEAT_FASTEST_MS);
    } else {
        step(arrowDirection);
        dragStart = value;
    }
}

void ORVParamSpinner::paint(juce::Graphics& g) {
    const juce::Colour background = findColour(ORVColourIdBackground);
    g.fillAll(background);
    const juce::Rectangle<float> field = fieldArea().toFloat();
    if (pressed) {
        g.setColour(findColour(ORVColourIdAccent));
        g.fillRoundedRectangle(field, 2.0f);
    }
    g.setColour(pressed   ? findColour(ORVColourIdAccent)
                : hovered ? findColour(ORVColourIdControlHover)
                          : findColour(ORVColourIdControl).interpolatedWith(background, 0.67f));
    g.drawRoundedRectangle(field, 2.0f, 2.0f);
    g.setColour(findColour(pressed ? ORVColourIdAccentText : ORVColourIdText));
    g.setFont(ORVFont(11.0f, juce::Font::bold, -0.03f));
    g.drawText(text, field.withTrimmedLeft(4.0f).withTrimmedRight(ARROW_WIDTH), juce::Justification::centredLeft,
               true);
    if (!pressed && !hovered) return;
    const juce::Colour idle = findColour(pressed ? ORVColourIdHighlight : ORVColourIdControlHover);
    const juce::Colour lit = findColour(ORVColourIdAccentText);
    // Both triangles are 5 wide and start 8 pixels from the right edge, which keeps them within
    // the 10 pixels that react to a press.
    const float x = field.getRight() - 8.0f, cy = field.getCentreY();
    juce::Path upArrow, downArrow;
    upArrow.addTriangle(x, cy - 2.0f, x + 5.0f, cy - 2.0f, x + 2.5f, cy - 5.5f);
    downArrow.addTriangle(x, cy + 2.0f, x + 5.0f, cy + 2.0f, x + 2.5f, cy + 5.5f);
    g.setColour(arrowDirection > 0 ? lit : idle);
    g.fillPath(upArrow);
    g.setColour(arrowDirection < 0 ? lit : idle);
    g.fillPath(downArrow);
}
