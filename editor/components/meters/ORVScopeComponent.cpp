/*
 * Plots the latest values of one source as a line that scrolls left, with a menu to choose the
 * source or follow the focused module. Feedback snapshots enter through
 * updateFeedbackWithSnapshot, which passes the value to pushValue; paint reads the history back
 * from the ring between read and write. A new source, a new plot width or a PATCH_UPDATE_SEVERAL
 * report for the shown modulator empties the ring. The target methods set source and following,
 * and updateTitle has to run after them because the title depends on both.
 */
#include "editor/components/meters/ORVScopeComponent.h"

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/look/ORVFonts.h"
#include "editor/components/params/ORVPopupMenus.h"

namespace {

constexpr unsigned char SOURCE_VELENV = metapatch_type_value_source_velenv;
constexpr unsigned char SOURCE_MOD1 = metapatch_type_value_source_mod1;
constexpr unsigned char MODULATORS = 16;
constexpr unsigned char SOURCE_LAST = 46;

const metapatch_type_ordinal_value_t* sourceValue(unsigned char s) {
    return s < metapatch_type_value_source.value_count ? &metapatch_type_value_source.values[s] : nullptr;
}

} // namespace

ORVScopeComponent::ORVScopeComponent(ORVEditor& e) : editor(e) { setOpaque(true); }

// Equal read and write mean an empty ring, which is why one slot stays unused. bipolar is left
// alone, and repainting is up to the caller.
void ORVScopeComponent::resetValues() {
    read = write = 0;
    sameRun = 0;
    hold = false;
}

void ORVScopeComponent::pushValue(float v) {
    // Drops the oldest value once the plot is full. plotWidth must be above 0 here, or read would
    // move past write on an empty ring.
    if (historySize() >= plotWidth || historySize() >= RING - 1) read = (read + 1) % RING;
    if (historySize() > 0 && appearSame(v, ring[static_cast<size_t>((write + RING - 1) % RING)]))
        ++sameRun;
    else
        sameRun = 0;
    ring[static_cast<size_t>(write)] = v;
    write = (write + 1) % RING;
}

void ORVScopeComponent::updateFeedbackWithSnapshot(const patch_snapshot_t& snapshot) {
    // NO_SOURCE (47) lies above SOURCE_LAST (46), so a scope without a source stops here before
    // source is used as an index.
    if (plotWidth == 0 || source > SOURCE_LAST) return;
    const float v = snapshot.value_sources[source];
    if (v < 0.0f) bipolar = true;
    // Compares with the oldest value, not the newest: a slow drift whose single steps are each
    // below the threshold still adds up and restarts the scrolling.
    if (historySize() > 0 && hold && appearSame(v, ring[static_cast<size_t>(read)])) return;
    hold = false;
    pushValue(v);
    // A flat line across the whole plot stops scrolling until the value moves.
    if (sameRun >= plotWidth) hold = true;
    repaint();
}

void ORVScopeComponent::clearFeedback() {
    resetValues();
    repaint();
}

void ORVScopeComponent::changeSource(unsigned char newSource) {
    if (newSource == source) return;
    source = newSource;
    bipolar = false;
    resetValues();
}

void ORVScopeComponent::targetValueSource(unsigned char s) {
    following = false;
    source = s;
    // Bend starts out bipolar; other sources become so at their first negative value.
    bipolar = s == metapatch_type_value_source_bend;
    resetValues();
    repaint();
}

void ORVScopeComponent::setValueSource(metapatch_type_value_source_t s) {
    targetValueSource(s);
    updateTitle();
}

void ORVScopeComponent::targetFocusedModuleOutput() {
    following = true;
    const metapatch_module_coords_t m = lastFocus;
    // Modulator slot 3 gives SOURCE_MOD1 + 3. A module that passes neither test leaves the scope
    // on its current source.
    if (m.section == METAPATCH_SECTION_GENERAL && m.slot == 1)
        changeSource(SOURCE_VELENV);
    else if (m.section == METAPATCH_SECTION_MOD && m.slot < MODULATORS)
        changeSource(static_cast<unsigned char>(SOURCE_MOD1 + m.slot));
    repaint();
}

void ORVScopeComponent::followFocus() {
    targetFocusedModuleOutput();
    updateTitle();
}

void ORVScopeComponent::moduleDidFocus(metapatch_module_coords_t m) {
    if (m.section == lastFocus.section && m.slot == lastFocus.slot) return;
    // Recorded even when not following, so that a later followFocus starts from the module focused
    // last.
    lastFocus = m;
    if (!following) return;
    followFocus();
}

void ORVScopeComponent::patchDidUpdate(const patch_update_t& report) {
    if (source < SOURCE_MOD1 || source >= SOURCE_MOD1 + MODULATORS) return;
    const unsigned char global = metapatch.global_index[METAPATCH_SECTION_MOD][source - SOURCE_MOD1];
    if (global < METAPATCH_MODULE_COUNT && report[global] == PATCH_UPDATE_SEVERAL) {
        bipolar = false;
        resetValues();
        repaint();
    }
}

void ORVScopeComponent::updateTitle() {
    const metapatch_type_ordinal_value_t* v = sourceValue(source);
    titleText = v != nullptr ? juce::String::fromUTF8(v->name) : juce::String();
    // Copied before the asterisk is added, so the help shows the plain name.
    helpTitle = titleText;
    helpText = v != nullptr && v->description != nullptr ? juce::String::fromUTF8(v->description) : juce::String();
    if (following) titleText << "*";
    repaint();
}

// At height 100, 0.25 lands on row 75, and so does -0.5 when bipolar. A value at the bottom of the
// range gives 100, one row too low, so paint clamps the result.
int ORVScopeComponent::toY(float value, int height) const {
    if (bipolar) value = value * 0.5f + 0.5f;
    return static_cast<int>(static_cast<float>(height) * (1.0f - value));
}

void ORVScopeComponent::resized() {
    if (getWidth() != plotWidth) {
        plotWidth = std::min(getWidth(), RING - 1);
        // The old history could be wider than the new plot.
        resetValues();
    }
    // Values less than one pixel row apart count as the same.
    threshold = getHeight() > 0 ? 1.0f / static_cast<float>(getHeight()) : 0.001f;
}

void ORVScopeComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(ORVColourIdBackground));
    const int h = getHeight();
    if (bipolar) {
        g.setColour(findColour(ORVColourIdOutline));
        g.drawHorizontalLine(toY(0.0f, h), 0.0f, static_cast<float>(getWidth()));
    }
    // One column per value, joined to the previous one: far cheaper than
    // stroking a path at every feedback tick.
    const int n = historySize();
    if (n > 0) {
        g.setColour(findColour(ORVColourIdControlHover));
        // The newest value sits at the right edge: 30 values in a width of 100 take columns 70 to
        // 99.
        const int x0 = getWidth() - n;
        int previous = std::clamp(toY(historyValue(0), h), 0, std::max(0, h - 1));
        for (int k = 0; k < n; ++k) {
            const int y = std::clamp(toY(historyValue(k), h), 0, std::max(0, h - 1));
            const int top = std::min(y, previous), bottom = std::max(y, previous);
            g.fillRect(x0 + k, top, 1, bottom - top + 1);
            previous = y;
        }
    }
    g.setColour(findColour(ORVColourIdOutline));
    g.drawRect(getLocalBounds(), 1);
    g.setColour(findColour(ORVColourIdText));
    g.setFont(ORVFont(11.0f, juce::Font::bold, -0.03f));
    g.drawText(titleText, getLocalBounds().reduced(4, 2), juce::Justification::topLeft, true);
}

void ORVScopeComponent::mouseEnter(const juce::MouseEvent&) {
    if (isEnabled()) editor.showHelp(helpTitle, helpText);
}

void ORVScopeComponent::mouseExit(const juce::MouseEvent&) { editor.hideHelp(); }

void ORVScopeComponent::chooseFromMenu(int result) {
    // A dismissed menu gives 0. Sources arrive offset by MENU_BASE: 261 splits into 256 and source
    // 5.
    if (result <= 0) return;
    if (result == MENU_FOLLOW_FOCUS) {
        followFocus();
    } else if ((result & ~0xFF) == MENU_BASE && (result & 0xFF) <= SOURCE_LAST) {
        setValueSource(static_cast<metapatch_type_value_source_t>(result & 0xFF));
    } else {
        repaint();
    }
}

void ORVScopeComponent::mouseDown(const juce::MouseEvent&) {
    if (!isEnabled()) return;
    juce::PopupMenu menu = ORVPopupMenuFromOrdinalType(metapatch_type_value_source,
                                                       following ? ORV_MENU_NO_CURRENT : source,
                                                       editor.currentPatch(), MENU_BASE);
    // The menu opens outside this component's hierarchy, so it has to be given the look-and-feel
    // explicitly.
    menu.setLookAndFeel(&getLookAndFeel());
    menu.addSeparator();
    menu.addItem(MENU_FOLLOW_FOCUS, "Last focused modulator", true, following);
    // The scope may be gone when the menu closes.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                       [safe = juce::Component::SafePointer<ORVScopeComponent>(this)](int result) {
                           if (safe != nullptr) safe->chooseFromMenu(result);
                       });
}
