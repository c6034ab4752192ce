/*
 * Shows one module of the patch as a title bar above parameter widgets, and turns gestures and
 * menu choices into editor transactions. Values are read from the editor's current patch;
 * moduleDidUpdate decides whether one widget is refreshed, all are refreshed, or the contents are
 * rebuilt. Edits made here go out as transactions and are not written into the patch directly. The
 * widgets array owns the controls and byParam points into it by parameter index, so both are
 * emptied together. The title bar either keeps a left press, to move the module, or passes it
 * through the module to the container, which pans.
 */
#include "editor/components/views/ORVModuleComponent.h"

#include <cmath>

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/look/ORVFonts.h"
#include "editor/components/params/ORVParamDestinationSelector.h"
#include "editor/components/params/ORVPopupMenus.h"
#include "patch/types/metapatch_types.h"
#include "patch/patch_defaults.h"

namespace {

// The amount given to a mapping made from the menu.
constexpr unsigned char MAX_VALUE = 127;
// The table of mapping places fits a mapping with exactly this many parameters; with another count
// no mapping widgets are built.
constexpr unsigned char MAPPING_PARAMS = 11;
// The slot of the general section that the menu offers as a mapping source.
constexpr unsigned char VELOCITY_ENVELOPE_SLOT = 1;
// Steps per unit of the activity indicator, so one step is 0.04.
constexpr float INDICATOR_STEPS = 25.0f;
constexpr float TITLE_FONT = 14.0f;
constexpr float MAPPING_LABEL_FONT = 10.0f;
constexpr float ICON_SIZE = 12.0f;

// Indexed by monitor point, so the order has to follow that enum. SYNTH_DSP_MONITOR_NONE serves as
// the length and has no name here.
const char* const monitorPointNames[SYNTH_DSP_MONITOR_NONE] = {
    "OSC1", "OSC2", "OSC3", "FX1", "FX2", "FX3", "FX4", "FX5", "Main (Pre-FX)", "Aux (Pre-FX)", "Reverb"};

juce::String text(const char* s) { return s == nullptr ? juce::String() : juce::String::fromUTF8(s); }

// Null if the coordinates are out of range or the list has no entry for the slot's value; callers
// have to allow for both.
const metapatch_type_ordinal_value_t* moduleListValue(metapatch_module_coords_t c) {
    if (c.section >= METAPATCH_SECTION_COUNT || c.slot >= METAPATCH_MAX_SLOTS) return nullptr;
    const unsigned char v = metapatch.module_list_value[c.section][c.slot];
    return v < metapatch_type_module_list.value_count ? &metapatch_type_module_list.values[v] : nullptr;
}

// The monitor point of a slot: the oscillators, the effects and the three
// general stages that the engine can audition.
synth_dsp_monitor_point_t monitorPointOf(metapatch_module_coords_t c) {
    // The sums here rely on consecutive enumerators: oscillator slot 2 is two past OSC1.
    if (c.section == METAPATCH_SECTION_OSC && c.slot < 3)
        return static_cast<synth_dsp_monitor_point_t>(SYNTH_DSP_MONITOR_OSC1 + c.slot);
    if (c.section == METAPATCH_SECTION_FX && c.slot < 5)
        return static_cast<synth_dsp_monitor_point_t>(SYNTH_DSP_MONITOR_FX1 + c.slot);
    // General slots start at 2, so slot 2 gives MAIN, and slots 3 and 4 the two points after it.
    if (c.section == METAPATCH_SECTION_GENERAL && c.slot >= 2 && c.slot <= 4)
        return static_cast<synth_dsp_monitor_point_t>(SYNTH_DSP_MONITOR_MAIN + c.slot - 2);
    return SYNTH_DSP_MONITOR_NONE;
}

// A mapping widget's place and its label's, as (x, y, width, height).
struct MappingPlace {
    unsigned char param;
    juce::Rectangle<int> widget, label;
    juce::Justification justification;
};
// Coordinates are relative to the module. An empty label rectangle means that no label is made.
// Parameter 2 has no place of its own.
const MappingPlace mappingPlaces[] = {
    {0, {40, 20, 180, 24}, {0, 27, 36, 10}, juce::Justification::centredRight},
    {1, {40, 44, 156, 24}, {0, 51, 36, 10}, juce::Justification::centredRight},
    {3, {196, 44, 24, 24}, {}, juce::Justification::centredLeft},
    {4, {8, 68, 24, 24}, {32, 68, 24, 24}, juce::Justification::centredLeft},
    {5, {56, 68, 24, 24}, {80, 68, 24, 24}, juce::Justification::centredLeft},
    {6, {104, 68, 24, 24}, {128, 68, 32, 24}, juce::Justification::centredLeft},
    {7, {160, 68, 24, 24}, {184, 68, 36, 24}, juce::Justification::centredLeft},
    {8, {8, 92, 24, 24}, {32, 92, 36, 24}, juce::Justification::centredLeft},
    {9, {100, 92, 98, 24}, {72, 92, 24, 24}, juce::Justification::centredRight},
    {10, {198, 92, 24, 24}, {}, juce::Justification::centredLeft},
};

} // namespace

//==============================================================================
// Monitor button.

ORVModuleComponent::IconPushButton::IconPushButton(ORVEditor& e) : editor(e) { setOpaque(true); }

void ORVModuleComponent::IconPushButton::setHelp(const juce::String& title, const juce::String& t) {
    helpTitle = title;
    helpText = t;
}

void ORVModuleComponent::IconPushButton::setActive(bool on) {
    // Updates often repeat the same state; leaving early saves the repaint.
    if (active == on) return;
    active = on;
    repaint();
}

void ORVModuleComponent::IconPushButton::setUnlit(bool on) {
    if (unlit == on) return;
    unlit = on;
    repaint();
}

void ORVModuleComponent::IconPushButton::paint(juce::Graphics& g) {
    const juce::Colour background = findColour(active ? ORVColourIdAccent : ORVColourIdHighlight);
    g.fillAll(background);
    const juce::Rectangle<float> inner = getLocalBounds().toFloat().reduced(2.0f);
    // The plate starts in the background colour, so it stays invisible until the pointer is over
    // the button.
    juce::Colour plate = background;
    if (pressed && hovered)
        plate = findColour(ORVColourIdBar);
    else if (hovered)
        plate = findColour(active ? ORVColourIdHighlight : ORVColourIdAccent);
    g.setColour(plate);
    g.fillRoundedRectangle(inner, 3.0f);
    juce::Colour ink = pressed ? findColour(ORVColourIdBarText)
                               : findColour(active ? ORVColourIdAccentText : ORVColourIdHighlightText);
    // Unlit and disabled look alike, with the icon faded halfway into the background, but an unlit
    // button still reacts.
    if (unlit || !isEnabled()) ink = ink.interpolatedWith(background, 0.5f);
    g.setColour(ink);
    ORVDrawFontAwesome(g, icon, getLocalBounds().toFloat(), ICON_SIZE);
}

void ORVModuleComponent::IconPushButton::mouseEnter(const juce::MouseEvent&) {
    if (!isEnabled()) return;
    hovered = true;
    editor.showHelp(helpTitle, helpText);
    repaint();
}

void ORVModuleComponent::IconPushButton::mouseExit(const juce::MouseEvent&) {
    if (!isEnabled()) return;
    hovered = false;
    editor.hideHelp();
    repaint();
}

void ORVModuleComponent::IconPushButton::mouseDown(const juce::MouseEvent& e) {
    if (!isEnabled() || !e.mods.isLeftButtonDown()) return;
    pressed = true;
    repaint();
    // Called on the press and not on the click, because the effect lasts as long as the button is
    // held.
    if (onPress) onPress();
}

// A release always follows its press, also when the button was disabled
// meanwhile: the press holds the monitor point until then.
void ORVModuleComponent::IconPushButton::mouseUp(const juce::MouseEvent&) {
    if (!pressed) return;
    pressed = false;
    repaint();
    if (onRelease) onRelease();
}

// Ends the press without calling onRelease: the caller undoes the effect itself, and the mouse-up
// that follows finds nothing pressed.
void ORVModuleComponent::IconPushButton::cancelPress() {
    if (!pressed) return;
    pressed = false;
    repaint();
}

//==============================================================================
// Activity indicator.

ORVModuleComponent::TitlebarActivityIndicator::TitlebarActivityIndicator(ORVEditor& e) : editor(e) {
    // The pointer passes through to the title bar, so the module can be grabbed on the indicator
    // too.
    setInterceptsMouseClicks(false, false);
}

void ORVModuleComponent::TitlebarActivityIndicator::setHelp(const juce::String& title, const juce::String& t) {
    helpTitle = title;
    helpText = t;
}

void ORVModuleComponent::TitlebarActivityIndicator::setAmount(float a) {
    // NaN and infinity become 0, and the rest is limited to -1 to 1, before rounding to steps.
    a = juce::jlimit(-1.0f, 1.0f, std::isfinite(a) ? a : 0.0f);
    const int step = juce::roundToInt(a * INDICATOR_STEPS), shown = juce::roundToInt(amount * INDICATOR_STEPS);
    // Changes below two steps are ignored, so a jittering signal does not repaint all the time.
    // With 0.40 shown, step 10, a new 0.43 rounds to 11 and is dropped, while 0.48 gives 12 and is
    // drawn.
    if (std::abs(step - shown) < 2) return;
    amount = static_cast<float>(step) / INDICATOR_STEPS;
    repaint();
}

void ORVModuleComponent::TitlebarActivityIndicator::setActive(bool on) {
    if (active == on) return;
    active = on;
    repaint();
}

void ORVModuleComponent::TitlebarActivityIndicator::paint(juce::Graphics& g) {
    const juce::Colour background = findColour(active ? ORVColourIdAccent : ORVColourIdHighlight);
    const juce::Colour ink = findColour(active ? ORVColourIdAccentText : ORVColourIdHighlightText);
    g.fillAll(background);
    const float m = std::abs(amount);
    const juce::Rectangle<float> dot = juce::Rectangle<float>(4.0f, 4.0f).withCentre(getLocalBounds().toFloat().getCentre());
    // The fill grows with the size of the amount, whatever its sign.
    g.setColour(background.interpolatedWith(ink, m));
    g.fillEllipse(dot);
    // The ring tells the sign: for negative amounts it shifts towards the accent colour, the more
    // so the larger the amount.
    g.setColour(amount < 0.0f ? ink.interpolatedWith(findColour(ORVColourIdAccent), m) : ink);
    g.drawEllipse(dot, 2.0f);
}

void ORVModuleComponent::TitlebarActivityIndicator::mouseEnter(const juce::MouseEvent&) {
    if (isEnabled()) editor.showHelp(helpTitle, helpText);
}

void ORVModuleComponent::TitlebarActivityIndicator::mouseExit(const juce::MouseEvent&) {
    if (isEnabled()) editor.hideHelp();
}

//==============================================================================
// Titlebar.

ORVModuleComponent::Titlebar::Titlebar(ORVModuleComponent& m, ORVEditor& e)
    : module(m), editor(e), indicator(e), monitor(e) {
    setOpaque(true);
    monitor.setIcon(FontAwesomeIcon::VolumeUp);
    // The point is read at the moment of the press, so the callback need not be set again when the
    // point changes.
    monitor.onPress = [this] {
        holding = true;
        editor.setTransientMonitorPoint(point);
    };
    monitor.onRelease = [this] { releaseMonitorPoint(); };
    // Both children start hidden; updateTitlebar decides which of them the module shows.
    addChildComponent(indicator);
    addChildComponent(monitor);
}

void ORVModuleComponent::Titlebar::setTexts(const juce::String& t, const juce::String& s, const juce::String& ht,
                                            const juce::String& hx) {
    title = t;
    subtitle = s;
    helpTitle = ht;
    helpText = hx;
    indicator.setHelp(ht, hx);
    repaint();
}

void ORVModuleComponent::Titlebar::releaseMonitorPoint() {
    // Only a title bar that set the point may clear it, otherwise it would cut off a point held by
    // another module.
    if (!holding) return;
    holding = false;
    editor.setTransientMonitorPoint(SYNTH_DSP_MONITOR_NONE);
}

void ORVModuleComponent::Titlebar::setMonitorPoint(synth_dsp_monitor_point_t p) {
    // A rebuild lets go only of a point this titlebar holds itself: another
    // module's long press keeps sounding.
    if (holding && (p != point || !isEnabled())) {
        // cancelPress does not call onRelease, so the point is let go exactly once, by the line
        // below.
        monitor.cancelPress();
        releaseMonitorPoint();
    }
    // Stored only after the release above, whose test compares the new point with the old one.
    point = p;
    // NONE comes after all real points, so this test also guards the index into the name table.
    const bool shown = p < SYNTH_DSP_MONITOR_NONE;
    monitor.setVisible(shown);
    monitor.setEnabled(shown);
    if (shown)
        monitor.setHelp("Monitor (keep pressed)", juce::String("Long press to listen to ") + monitorPointNames[p]);
}

// Places square children from the right, the monitor button outermost. A hidden child takes no
// room, so a change of visibility calls for a new layout.
void ORVModuleComponent::Titlebar::resized() {
    juce::Rectangle<int> r = getLocalBounds();
    const int side = std::min(r.getWidth(), r.getHeight());
    if (monitor.isVisible()) monitor.setBounds(r.removeFromRight(side));
    if (indicator.isVisible()) indicator.setBounds(r.removeFromRight(std::min(r.getWidth(), r.getHeight())));
}

void ORVModuleComponent::Titlebar::paint(juce::Graphics& g) {
    // The focus is asked of the module at paint time; the title bar keeps no copy, and
    // focusDidChange has to repaint it.
    const bool active = module.isFocused();
    const juce::Colour background = findColour(active ? ORVColourIdAccent : ORVColourIdHighlight);
    const juce::Colour ink = findColour(active ? ORVColourIdAccentText : ORVColourIdHighlightText);
    g.fillAll(background);
    juce::Rectangle<int> r = getLocalBounds();
    // Keeps the texts clear of the visible children, using the widths that resized() gave them.
    if (monitor.isVisible()) r.removeFromRight(monitor.getWidth());
    if (indicator.isVisible()) r.removeFromRight(indicator.getWidth());
    r = r.withTrimmedLeft(2).withTrimmedTop(2).withTrimmedRight(2).withTrimmedBottom(2);
    // The subtitle comes first, at half strength, and takes its width plus 3 pixels; the title
    // gets what is left.
    if (subtitle.isNotEmpty()) {
        const juce::Font font = ORVFont(TITLE_FONT, juce::Font::bold, -0.04f);
        g.setFont(font);
        g.setColour(background.interpolatedWith(ink, 0.5f));
        const int w = std::min(r.getWidth(), font.getStringWidth(subtitle) + 3);
        g.drawFittedText(subtitle, r.removeFromLeft(w), juce::Justification::centredLeft, 1);
    }
    const juce::Font font = ORVFont(TITLE_FONT, juce::Font::bold, -0.03f);
    g.setFont(font);
    g.setColour(ink);
    const int w = std::min(r.getWidth(), font.getStringWidth(title));
    g.drawFittedText(title, r.removeFromLeft(w), juce::Justification::centredLeft, 1);
}

void ORVModuleComponent::Titlebar::mouseEnter(const juce::MouseEvent&) {
    if (isEnabled()) editor.showHelp(helpTitle, helpText);
}

void ORVModuleComponent::Titlebar::mouseExit(const juce::MouseEvent&) {
    if (isEnabled()) editor.hideHelp();
}

void ORVModuleComponent::Titlebar::mouseDown(const juce::MouseEvent& e) {
    // Says whether this title bar keeps the gesture for itself; drag and release both act on it.
    kept = false;
    if (e.mods.isPopupMenu()) {
        editor.hideHelp();
        // The menu opens for a disabled title bar too, with the state passed along to shorten it.
        module.showModulePopupMenu(e, isEnabled());
        return;
    }
    if (!e.mods.isLeftButtonDown()) return;
    // A draggable module keeps the press, so dragging its title bar moves the module and does not
    // pan the column.
    if (module.isDraggable()) {
        kept = true;
        return;
    }
    module.mouseDown(e.getEventRelativeTo(&module));
}

void ORVModuleComponent::Titlebar::mouseDrag(const juce::MouseEvent& e) {
    if (kept)
        module.titlebarMouseDrag(e);
    else if (e.mods.isLeftButtonDown())
        module.mouseDrag(e.getEventRelativeTo(&module));
}

void ORVModuleComponent::Titlebar::mouseUp(const juce::MouseEvent& e) {
    if (!kept) {
        // JUCE still reports the released button in the modifiers of a mouse-up, so this tells
        // left from right.
        if (e.mods.isLeftButtonDown()) module.mouseUp(e.getEventRelativeTo(&module));
        return;
    }
    kept = false;
    // Read first, because titlebarMouseUp clears the flag.
    const bool moved = module.isDraggingModule();
    module.titlebarMouseUp();
    // A press that started no module drag is a click on the module.
    if (!moved) editor.focusOnModule(module.coords());
}

//==============================================================================
// Module component.

ORVModuleComponent::ORVModuleComponent(ORVEditor& e, metapatch_module_coords_t c)
    : editor(e), moduleCoords(c), titlebar(*this, e) {
    // The section is checked before it serves as an index; an unknown one counts as untyped.
    typed = c.section < METAPATCH_SECTION_COUNT && metapatch_section[c.section].typed != 0;
    setOpaque(true);
    // Brings the module to title bar height. Its widgets come later, with the first
    // moduleDidUpdate that reports more than a single parameter.
    clearContents();
    addAndMakeVisible(titlebar);
}

// Modules go with their window, which lets go of any monitor point itself:
// the editor is not called back while it is being taken apart.
ORVModuleComponent::~ORVModuleComponent() { clearContents(); }

void ORVModuleComponent::setContainer(ORVModuleComponentContainer* c) {
    container = c;
    repaint();
}

// Looks the bytes up in the current patch on each call instead of keeping a pointer. An unknown
// section gives two nulls; a slot past the section's count gives null bytes but a valid section.
ORVModuleComponent::SectionBytes ORVModuleComponent::section() {
    if (moduleCoords.section >= METAPATCH_SECTION_COUNT) return {nullptr, nullptr};
    const metapatch_section_t& s = metapatch_section[moduleCoords.section];
    if (moduleCoords.slot >= s.slot_count) return {nullptr, &s};
    return {metapatch_module_param(editor.currentPatch(), moduleCoords), &s};
}

// Adds the descriptor that fits the slot's present bytes, so the answer can change with the
// module's type. Callers test module for null before using either field.
ORVModuleComponent::ModuleBytes ORVModuleComponent::module() {
    const SectionBytes s = section();
    if (s.bytes == nullptr) return {nullptr, nullptr};
    return {s.bytes, metapatch_slot_module(*s.section, moduleCoords.slot, s.bytes)};
}

// Null for an index out of range and for a parameter that has no widget at present.
ORVParamComponent* ORVModuleComponent::widgetForParam(int param) const {
    return param >= 0 && param < static_cast<int>(byParam.size()) ? byParam[static_cast<size_t>(param)] : nullptr;
}

// A change byte below PATCH_UPDATE_UNCHANGED is the index of one changed parameter; a byte above
// it means that the whole module needs a look. True comes back only after a rebuild, which tells
// the column to lay itself out again.
bool ORVModuleComponent::moduleDidUpdate(unsigned char change, ORVTextButton* shortcut) {
    if (change < PATCH_UPDATE_UNCHANGED) {
        // The byte names one parameter; the table holds one entry per index.
        ORVParamComponent* w = widgetForParam(change);
        // Not all parameters have a widget: an empty module, for one, shows its first parameter at
        // most.
        if (w == nullptr) return false;
        const unsigned char* byte =
            patch_param(editor.currentPatch(), {moduleCoords.section, moduleCoords.slot, change, 0});
        if (byte != nullptr) w->update(*byte, change);
        return false;
    }
    if (change == PATCH_UPDATE_UNCHANGED) return false;
    const ModuleBytes m = module();
    if (m.module == nullptr) return false;
    paramCount = m.module->param_count;
    // Byte 0 decides which contents a typed module or a mapping shows, and 0 there means empty. If
    // it differs from the last one seen, the contents are rebuilt; if not, only a module that was
    // never built goes on, and the others just refresh their values.
    if ((typed || moduleCoords.section == METAPATCH_SECTION_MAPPINGS) && m.bytes[0] != lastType) {
        lastType = m.bytes[0];
        empty = m.bytes[0] == 0;
    } else if (!needsFirstBuild) {
        updateModule();
        return false;
    }
    needsFirstBuild = false;
    // The title bar and the shortcut follow the contents, and both use the empty flag set above.
    rebuildContents();
    updateTitlebar();
    updateShortcutButton(shortcut);
    repaint();
    return true;
}

void ORVModuleComponent::clearContents() {
    // These pointers refer to widgets deleted below, so they are cleared before anything else.
    byParam.fill(nullptr);
    // Taken off the component before the arrays delete them.
    for (ORVParamComponent* w : widgets) removeChildComponent(w);
    for (ORVLabelComponent* l : labels) removeChildComponent(l);
    widgets.clear();
    labels.clear();
    // Has to precede setSize, whose call to resized() could otherwise lay out a grid that no
    // longer exists.
    generic = false;
    setSize(getWidth(), TITLEBAR_HEIGHT);
}

// The array takes ownership and byParam gets a plain pointer. The raw pointer returned stays valid
// until clearContents.
ORVParamComponent* ORVModuleComponent::addWidget(unsigned char param, std::unique_ptr<ORVParamComponent> w,
                                                 juce::Rectangle<int> bounds) {
    ORVParamComponent* raw = widgets.add(w.release());
    raw->setBounds(bounds);
    addAndMakeVisible(raw);
    if (param < byParam.size()) byParam[param] = raw;
    return raw;
}

ORVLabelComponent* ORVModuleComponent::addLabel(unsigned char param, juce::Rectangle<int> bounds) {
    const metapatch_module_t* type = module().module;
    ORVLabelComponent* l = labels.add(new ORVLabelComponent(editor));
    // Without a descriptor for the parameter the label is still made, but stays blank.
    if (type != nullptr && param < type->param_count) {
        const metapatch_param_t& p = type->params[param];
        l->setText(text(p.short_name));
        l->setHelp(text(p.name), text(p.description));
    }
    l->setBounds(bounds);
    addAndMakeVisible(l);
    return l;
}

// Builds from nothing; no widget is reused from the earlier type.
void ORVModuleComponent::rebuildContents() {
    clearContents();
    if (moduleCoords.section == METAPATCH_SECTION_MAPPINGS)
        buildAndLayoutMappingContents();
    else
        buildAndLayoutGenericContents();
    // New widgets do not show the patch's values until this call hands them over.
    updateModule();
    // focusDidChange acts only on a change, so a widget made while the module has the focus has to
    // be told here.
    if (typed)
        if (ORVParamComponent* first = widgetForParam(0)) first->moduleFocusDidChange(focused);
}

void ORVModuleComponent::buildAndLayoutGenericContents() {
    const ModuleBytes m = module();
    if (m.module == nullptr) return;
    const metapatch_module_t& type = *m.module;
    // An empty typed slot, or a type marked zero, shows just its first parameter.
    const bool onlyType = (typed && m.bytes[0] == 0) || type.zero != 0;
    // The minimum, and not a plain 1, keeps a type without parameters at zero widgets.
    const unsigned char count = onlyType ? std::min<unsigned char>(type.param_count, 1) : type.param_count;
    for (unsigned char j = 0; j < count; ++j) {
        const metapatch_param_t& p = type.params[j];
        // Label and widget are added in pairs, which gives them the same index for the layout.
        // Their empty bounds are replaced there.
        addLabel(j, {});
        addWidget(j, ORVMakeParamComponent(editor, {moduleCoords.section, moduleCoords.slot, j, 0}, p), {});
    }
    generic = true;
    layoutGenericContents();
}

// Widget k and label k show one parameter, on a grid of four columns.
void ORVModuleComponent::layoutGenericContents() {
    // Noted before setSize below, so that the resized() it causes sees an unchanged width and does
    // not start over.
    laidOutWidth = getWidth();
    // A width of 232 gives columns of 56, with 8 pixels left over at the right.
    const int column = (getWidth() - 8) / 4;
    int lowest = -1;
    for (int k = 0; k < widgets.size(); ++k) {
        const metapatch_param_t& p = widgets[k]->descriptor();
        // Position 6 lands in column 2 of row 1. Parameters may come in any order, hence the
        // search for the lowest row.
        const int col = p.display_position & 3, row = p.display_position / 4;
        labels[k]->setBounds(column * col, ROW_HEIGHT * row + LABEL_TOP, column, LABEL_HEIGHT);
        widgets[k]->setBounds(column * col, ROW_HEIGHT * row + WIDGET_TOP, column, WIDGET_HEIGHT);
        lowest = std::max(lowest, ROW_HEIGHT * row + WIDGET_TOP);
    }
    // lowest stays at -1 if there was no widget, and the module then takes its empty height.
    setSize(getWidth(), lowest < 0 ? EMPTY_HEIGHT : lowest + BOTTOM_MARGIN);
}

void ORVModuleComponent::resized() {
    // The title bar never grows past the module, even if that is given less height.
    titlebar.setBounds(0, 0, getWidth(), std::min(getHeight(), TITLEBAR_HEIGHT));
    // A column that gains or loses its scroll bar changes the module's width.
    if (generic && getWidth() != laidOutWidth) layoutGenericContents();
}

void ORVModuleComponent::buildAndLayoutMappingContents() {
    const ModuleBytes m = module();
    if (m.module == nullptr || m.module->param_count != MAPPING_PARAMS) return;
    const metapatch_module_t& type = *m.module;
    // A mapping without a source shows only the source widget; choosing one changes byte 0 or not,
    // but these contents are decided afresh at each rebuild.
    const bool unassigned = m.bytes[METAPATCH_MAPPING_SOURCE] == METAPATCH_MAPPING_UNASSIGNED;
    for (const MappingPlace& place : mappingPlaces) {
        if (unassigned && place.param != METAPATCH_MAPPING_SOURCE) continue;
        const metapatch_param_t& p = type.params[place.param];
        const metapatch_param_coords_t c{moduleCoords.section, moduleCoords.slot, place.param, 0};
        std::unique_ptr<ORVParamComponent> w;
        if (place.param == METAPATCH_MAPPING_DESTINATION_MODULE)
            w = std::make_unique<ORVParamDestinationSelector>(editor, c, p);
        else
            w = ORVMakeParamComponent(editor, c, p);
        ORVParamComponent* raw = addWidget(place.param, std::move(w), place.widget);
        // The destination selector edits the destination index as well.
        if (place.param == METAPATCH_MAPPING_DESTINATION_MODULE) byParam[METAPATCH_MAPPING_DESTINATION_PARAM] = raw;
        if (place.label.isEmpty()) continue;
        ORVLabelComponent* l = addLabel(place.param, place.label);
        l->setFontSize(MAPPING_LABEL_FONT);
        l->setJustificationType(place.justification);
    }
    // Mappings have a fixed size and do not set generic, so resized() does not rearrange them.
    setSize(MAPPING_WIDTH, std::max(getHeight(), MAPPING_HEIGHT));
}

// Passes the index along with the byte, because one widget may stand for two parameters and has to
// tell them apart. Parameters without a widget are skipped.
void ORVModuleComponent::updateModule() {
    const ModuleBytes m = module();
    if (m.module == nullptr) return;
    const unsigned char count = std::min<unsigned char>(m.module->param_count, METAPATCH_MAX_SLOTS);
    for (unsigned char j = 0; j < count; ++j)
        if (ORVParamComponent* w = widgetForParam(j)) w->update(m.bytes[j], j);
}

void ORVModuleComponent::updateModuleParam(unsigned char param) {
    ORVParamComponent* w = widgetForParam(param);
    // Nothing is shown for this parameter, so there is nothing to refresh.
    if (w == nullptr) return;
    if (const unsigned char* byte =
            patch_param(editor.currentPatch(), {moduleCoords.section, moduleCoords.slot, param, 0}))
        w->update(*byte, param);
}

// Three cases: a mapping is titled by its slot's name, a typed module by its type with the slot's
// short name as subtitle, and a fixed module by its descriptor alone. The first two can be dragged
// and are dimmed when empty; an empty typed module keeps only the subtitle.
void ORVModuleComponent::updateTitlebar() {
    const metapatch_type_ordinal_value_t* value = moduleListValue(moduleCoords);
    const metapatch_module_t* type = module().module;
    const juce::String valueName = value != nullptr ? text(value->name) : juce::String();
    if (moduleCoords.section == METAPATCH_SECTION_MAPPINGS) {
        titlebar.setTexts(valueName, {}, valueName, value != nullptr ? text(value->description) : juce::String());
        draggable = true;
        dimmed = empty;
    } else if (typed) {
        const bool shown = !empty && type != nullptr;
        titlebar.setTexts(shown ? text(type->name) : juce::String(),
                          value != nullptr ? text(value->short_name) : juce::String(),
                          shown ? text(type->name) : juce::String(), shown ? text(type->description) : juce::String());
        draggable = true;
        dimmed = empty;
    } else {
        titlebar.setTexts(type != nullptr ? text(type->name) : juce::String(),
                          type != nullptr ? text(type->short_name) : juce::String(),
                          type != nullptr ? text(type->name) : juce::String(),
                          type != nullptr ? text(type->description) : juce::String());
        draggable = false;
        dimmed = false;
    }
    // Comes before setMonitorPoint, which looks at the enabled state to decide whether a held
    // point must be let go.
    titlebar.setEnabled(!dimmed);
    titlebar.setMonitorPoint(monitorPointOf(moduleCoords));
    // Only a mapping in use has an output to indicate.
    titlebar.activityIndicator().setVisible(moduleCoords.section == METAPATCH_SECTION_MAPPINGS && !empty);
    // Showing or hiding children does not change the title bar's size, so JUCE would not call this
    // by itself.
    titlebar.resized();
    titlebar.repaint();
}

// The button belongs to the column; a null one is accepted and skipped. An empty slot dims it but
// leaves it usable.
void ORVModuleComponent::updateShortcutButton(ORVTextButton* shortcut) {
    if (shortcut == nullptr) return;
    const bool emptiable = typed || moduleCoords.section == METAPATCH_SECTION_MAPPINGS;
    shortcut->setUnlit(emptiable && empty);
    const metapatch_module_t* type = module().module;
    // A filled typed slot is described by its type, all others by the slot's own entry in the
    // module list.
    if (typed && !empty && type != nullptr) {
        shortcut->setHelp(text(type->name), text(type->description));
        return;
    }
    const metapatch_type_ordinal_value_t* value = moduleListValue(moduleCoords);
    if (value == nullptr) return;
    juce::String description = text(value->description);
    // If the list entry has no description, the module type's text steps in.
    if (description.isEmpty() && type != nullptr) description = text(type->description);
    shortcut->setHelp(text(value->name), description);
}

void ORVModuleComponent::focusDidChange(bool f) {
    // The column calls this for all its modules at each change of focus, and most of them have
    // nothing to do.
    if (f == focused) return;
    focused = f;
    titlebar.monitorButton().setActive(f);
    titlebar.activityIndicator().setActive(f);
    // In a typed module the widget of parameter 0 also follows the focus.
    if (typed)
        if (ORVParamComponent* first = widgetForParam(0)) first->moduleFocusDidChange(f);
    titlebar.repaint();
    repaint();
}

void ORVModuleComponent::clearFeedback() {
    for (ORVParamComponent* w : widgets) w->clearFeedback();
}

void ORVModuleComponent::updateFeedbackWithSnapshot(patch_snapshot_t const& snapshot) {
    for (ORVParamComponent* w : widgets) w->updateFeedbackWithSnapshot(snapshot);
    // The widgets have had their snapshot by now; what follows concerns only the indicator of a
    // mapping in use.
    if (moduleCoords.section != METAPATCH_SECTION_MAPPINGS || empty || snapshot.mapping_outputs == nullptr) return;
    // Guards the index into the outputs, which hold one value per mapping slot.
    if (moduleCoords.slot >= SYNTH_MAPPING_RESULTS) return;
    titlebar.activityIndicator().setAmount(snapshot.mapping_outputs[moduleCoords.slot]);
}

//==============================================================================
// Menu.

juce::PopupMenu ORVModuleComponent::buildModulePopupMenu(bool enabled) {
    juce::PopupMenu menu;
    const unsigned char* patch = editor.currentPatch();
    if (editor.canCopyModule(moduleCoords)) {
        // An empty module disables its title bar, so Copy is greyed out there while Paste may
        // still work.
        menu.addItem(MENU_COPY, "Copy", titlebar.isEnabled());
        menu.addItem(MENU_PASTE, "Paste", editor.canPasteToModule(moduleCoords));
    }
    // A disabled module gets no more than Copy and Paste, and no menu at all if it cannot be
    // copied.
    if (!enabled) return menu;
    menu.addItem(MENU_RESET, "Reset");
    // Stays at -1 unless the module can serve as a mapping source: a modulator that is not empty,
    // or one particular general slot.
    int source = -1;
    if (moduleCoords.section == METAPATCH_SECTION_MOD && !empty)
        source = METAPATCH_VALUE_SOURCE_FIRST_MODULATOR + moduleCoords.slot;
    else if (moduleCoords.section == METAPATCH_SECTION_GENERAL && moduleCoords.slot == VELOCITY_ENVELOPE_SLOT)
        source = metapatch_type_value_source_expression;
    // Kept in a member, since the choice arrives later and has to write to the slot found here.
    menuFreeSlot = metapatch_first_unassigned_mapping_slot(patch);
    if (source < 0) return menu;
    // With all mapping slots taken there is nothing to add to, but the list of existing mappings
    // below may still be offered.
    if (menuFreeSlot < METAPATCH_MAX_SLOTS)
        menu.addSubMenu("Add mapping to...", ORVPopupMenuForDestinationParam(ORV_MENU_NO_CURRENT, ORV_MENU_NO_CURRENT,
                                                                             patch, MENU_ADD_MAPPING));
    juce::PopupMenu goTo =
        ORVPopupMenuForMappingsImplyingValueSource(static_cast<unsigned char>(source), patch, MENU_GO_TO);
    if (goTo.getNumItems() > 0) menu.addSubMenu("Go to...", goTo);
    return menu;
}

// The id carries both the command and its operands, which are unpacked below. Zero or less means
// that nothing was chosen.
void ORVModuleComponent::modulePopupMenuItemChosen(int id) {
    if (id <= 0) return;
    if (id == MENU_COPY) {
        editor.copyModule(moduleCoords);
    } else if (id == MENU_PASTE) {
        editor.pasteToModule(moduleCoords);
    } else if (id == MENU_RESET) {
        const metapatch_module_t* type = module().module;
        if (type == nullptr || type->param_count == 0) return;
        // For a typed module this is the whole reset: only parameter 0 goes back to its default.
        editor.pushTransaction(patch_transaction_t::set(moduleCoords, 0, type->params[0].default_value));
        if (typed) return;
        // The first transaction is pushed before this is switched on, the rest while it is on. It
        // has to be off again at the end, or later edits would run under it too.
        editor.setTransactionCoalescence(true);
        for (unsigned char j = 1; j < type->param_count; ++j)
            editor.pushTransaction(patch_transaction_t::set(moduleCoords, j, type->params[j].default_value));
        editor.setTransactionCoalescence(false);
    } else if ((id & ~0xFFFF) == MENU_ADD_MAPPING) {
        // The low byte is the parameter and the next one the module: 0x0305 below the command bits
        // means module 3, parameter 5.
        const int module = (id >> 8) & 0xFF, param = id & 0xFF;
        // Checked before anything is pushed, so a bad id or a missing free slot leaves no
        // half-made mapping.
        if (param > 128 || module >= static_cast<int>(METAPATCH_MODULE_COUNT) || menuFreeSlot >= METAPATCH_MAX_SLOTS)
            return;
        // The same rule as in buildModulePopupMenu; a change to one has to be made in both.
        int source = -1;
        if (moduleCoords.section == METAPATCH_SECTION_MOD)
            source = METAPATCH_VALUE_SOURCE_FIRST_MODULATOR + moduleCoords.slot;
        else if (moduleCoords.section == METAPATCH_SECTION_GENERAL && moduleCoords.slot == VELOCITY_ENVELOPE_SLOT)
            source = metapatch_type_value_source_expression;
        if (source < 0) return;
        const metapatch_module_t& mapping = metapatch_section[METAPATCH_SECTION_MAPPINGS].modules[0];
        const metapatch_module_coords_t at{METAPATCH_SECTION_MAPPINGS, menuFreeSlot};
        editor.pushTransaction(patch_transaction_t::set(at, METAPATCH_MAPPING_SOURCE, static_cast<unsigned char>(source)));
        editor.setTransactionCoalescence(true);
        editor.pushTransaction(
            patch_transaction_t::set(at, METAPATCH_MAPPING_DESTINATION_MODULE, static_cast<unsigned char>(module)));
        editor.pushTransaction(
            patch_transaction_t::set(at, METAPATCH_MAPPING_DESTINATION_PARAM, static_cast<unsigned char>(param)));
        editor.pushTransaction(patch_transaction_t::set(at, METAPATCH_MAPPING_AMOUNT, MAX_VALUE));
        // The remaining parameters get their defaults, so values left from an earlier use of the
        // slot do not carry over.
        for (unsigned char j = METAPATCH_MAPPING_MIN; j < mapping.param_count; ++j)
            editor.pushTransaction(patch_transaction_t::set(at, j, mapping.params[j].default_value));
        editor.setTransactionCoalescence(false);
    } else if ((id & ~0xFF) == MENU_GO_TO && (id & 0xE0) == 0) {
        // The low five bits are the mapping slot, 0 to 31; an id with any of the three bits above
        // them set was turned away by the test.
        editor.focusOnModule({METAPATCH_SECTION_MAPPINGS, static_cast<unsigned char>(id & 0x1F)});
    }
}

void ORVModuleComponent::showModulePopupMenu(juce::MouseEvent const&, bool enabled) {
    juce::PopupMenu menu = buildModulePopupMenu(enabled);
    if (menu.getNumItems() == 0) return;
    menu.setLookAndFeel(&getLookAndFeel());
    // The menu is asynchronous, and the column may delete this module while it is open; the
    // pointer then becomes null.
    juce::Component::SafePointer<ORVModuleComponent> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [self](int id) {
        // An id of 0 means that the menu was dismissed.
        if (self != nullptr && id > 0) self->modulePopupMenuItemChosen(id);
    });
}

//==============================================================================
// Moving modules.

bool ORVModuleComponent::titlebarMouseDrag(juce::MouseEvent const& e) {
    // Fixed modules, and modules outside a container, cannot be moved.
    if (!draggable || container == nullptr) return false;
    juce::DragAndDropContainer* drags = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (drags == nullptr) return false;
    // Once the drag runs, further events only scroll the container near its edges; the drop
    // targets follow the pointer through JUCE.
    if (dragging) {
        container->autoScrollFromModule(e);
        return true;
    }
    if (drags->isDragAndDropActive()) return false;
    // Small movements within a click must not start a drag, as mouseUp would then no longer focus
    // the module.
    if (static_cast<int>(e.getDistanceFromDragStart()) <= DRAG_THRESHOLD) return false;
    // The image is a single transparent pixel, so nothing is seen under the pointer; the line
    // drawn by the target shows where the module will land. Targets look at the source component
    // and not at the text.
    drags->startDragging("(unused)", this, juce::ScaledImage(juce::Image(juce::Image::ARGB, 1, 1, true)));
    dragging = true;
    // Repeats the drag event while the pointer rests, so scrolling goes on at the edge without any
    // movement.
    titlebar.beginDragAutoRepeat(DRAG_REPEAT_MS);
    return true;
}

void ORVModuleComponent::titlebarMouseUp() {
    // Runs after any kept press, whether or not a drag came of it.
    dragging = false;
    titlebar.beginDragAutoRepeat(0);
}

int ORVModuleComponent::dropTargetSlot(int sourceSlot) const {
    // First the gap in the present order, then one less if the source lies before it, as taking
    // the source out moves the rest up. Dropping slot 1 before slot 3 gives 2; dropping slot 5
    // after slot 3 gives 4. Slot 2 dropped before slot 3 is where it already was and gives -1.
    int t = moduleCoords.slot + (dropBefore ? 0 : 1);
    if (sourceSlot < t) --t;
    return t == sourceSlot ? -1 : t;
}

bool ORVModuleComponent::isInterestedInDragSource(const SourceDetails& details) {
    const auto* source = dynamic_cast<ORVModuleComponent*>(details.sourceComponent.get());
    // Modules change places only within their section, and a module is no target for itself.
    return source != nullptr && source != this && source->coords().section == moduleCoords.section;
}

// Splits the module along the direction of stacking; without a container it is split by height.
bool ORVModuleComponent::isAlongContainerFirstHalf(juce::Point<int> p) const {
    if (container != nullptr && container->isHorizontal()) return p.x < getWidth() / 2;
    return p.y < getHeight() / 2;
}

void ORVModuleComponent::updateDropPosition(const SourceDetails& details) {
    const bool before = isAlongContainerFirstHalf(details.localPosition);
    // Drag moves come in quickly, so it repaints only when the line appears or changes sides.
    if (dropIndicator && before == dropBefore) return;
    dropIndicator = true;
    dropBefore = before;
    repaint();
}

void ORVModuleComponent::itemDragEnter(const SourceDetails& details) { updateDropPosition(details); }
void ORVModuleComponent::itemDragMove(const SourceDetails& details) { updateDropPosition(details); }

void ORVModuleComponent::itemDragExit(const SourceDetails&) {
    if (!dropIndicator) return;
    dropIndicator = false;
    repaint();
}

void ORVModuleComponent::itemDropped(const SourceDetails& details) {
    // Taken from the drop position itself, and before dropTargetSlot, which reads it.
    dropBefore = isAlongContainerFirstHalf(details.localPosition);
    dropIndicator = false;
    repaint();
    const auto* source = dynamic_cast<ORVModuleComponent*>(details.sourceComponent.get());
    if (source == nullptr || source->coords().section != moduleCoords.section) return;
    const int t = dropTargetSlot(source->coords().slot);
    // The module would stay where it is, so no transaction is pushed.
    if (t < 0) return;
    editor.pushTransaction(patch_transaction_t::move(moduleCoords.section, source->coords().slot,
                                                     static_cast<unsigned char>(t)));
}

//==============================================================================
// Painting and mouse.

void ORVModuleComponent::paint(juce::Graphics& g) { g.fillAll(findColour(ORVColourIdBackground)); }

// Drawn after the children, so that the frame, the dimming and the drop line lie on top of the
// widgets.
void ORVModuleComponent::paintOverChildren(juce::Graphics& g) {
    if (container == nullptr) return;
    const juce::Rectangle<int> r = getLocalBounds();
    const bool horizontal = container->isHorizontal();
    if (focused) {
        g.setColour(findColour(ORVColourIdAccent));
        g.drawRect(r, 2);
    }
    // Modules side by side get a one-pixel line at the right edge to part them.
    if (horizontal) {
        g.setColour(findColour(focused ? ORVColourIdAccent : ORVColourIdHighlight));
        g.fillRect(r.getRight() - 1, r.getY(), 1, r.getHeight());
    }
    // Washes the whole module halfway into the background. The drop line comes after it and so
    // keeps its full strength on an empty slot.
    if (dimmed) g.fillAll(findColour(ORVColourIdBackground).withAlpha(0.5f));
    if (dropIndicator) {
        constexpr int LINE = 5;
        g.setColour(findColour(ORVColourIdText));
        if (horizontal)
            g.fillRect(dropBefore ? r.getX() : r.getRight() - LINE, r.getY(), LINE, r.getHeight());
        else
            g.fillRect(r.getX(), dropBefore ? r.getY() : r.getBottom() - LINE, r.getWidth(), LINE);
    }
}

// The container resets its drag distances on this call, so it has to come before the first drag
// event.
void ORVModuleComponent::mouseDown(const juce::MouseEvent& e) {
    if (container != nullptr) container->mouseDownFromModule(e);
}

void ORVModuleComponent::mouseDrag(const juce::MouseEvent& e) {
    if (container != nullptr) container->mouseDragFromModule(e);
}

void ORVModuleComponent::mouseUp(const juce::MouseEvent& e) {
    // Only a release at the very point of the press focuses the module; after a pan the focus
    // stays where it was.
    if (e.mods.isLeftButtonDown() && e.getDistanceFromDragStartX() == 0 && e.getDistanceFromDragStartY() == 0)
        editor.focusOnModule(moduleCoords);
    // Passed on in both cases, so that the container sees the end of each press it was told about.
    if (container != nullptr) container->mouseUpFromModule(e);
}
