/*
 * Builds 64 module components, half of them in four columns inside a sideways scrolling viewport
 * and half in the mapping row beneath it. Feedback, patch reports and focus changes are passed on
 * to the four columns and then to the mapping row. Layout runs from resized and from listener
 * callbacks on the viewport and its horizontal scroll bar, with a flag that stops it from
 * re-entering itself. Presses on the viewport's bare area are forwarded to the view, whose drag
 * handler pans the columns.
 */
#include "editor/components/views/ORVAdvancedViewComponent.h"

#include "editor/components/look/ORVColourScheme.h"

namespace {

// The general column lists the velocity envelope after the mixes and the reverb.
constexpr unsigned char GENERAL_ORDER[] = {0, 2, 3, 4, 5, 1, 6, 7};

} // namespace

// Runs while the view is still being constructed, so it may only store the reference and not use
// it yet.
ORVAdvancedViewComponent::AdvancedViewViewport::AdvancedViewViewport(ORVAdvancedViewComponent& v)
    : juce::Viewport(juce::String()), view(v) {}

void ORVAdvancedViewComponent::AdvancedViewViewport::paint(juce::Graphics& g) {
    g.fillAll(findColour(ORVColourIdBackground));
}

// The event is converted to the view's coordinates, because the view's handlers expect an event
// relative to themselves.
void ORVAdvancedViewComponent::AdvancedViewViewport::mouseDown(const juce::MouseEvent& e) {
    view.mouseDown(e.getEventRelativeTo(&view));
}

void ORVAdvancedViewComponent::AdvancedViewViewport::mouseDrag(const juce::MouseEvent& e) {
    view.mouseDrag(e.getEventRelativeTo(&view));
}

void ORVAdvancedViewComponent::AdvancedViewViewport::mouseUp(const juce::MouseEvent& e) {
    view.mouseUp(e.getEventRelativeTo(&view));
}

ORVAdvancedViewComponent::AdvancedViewViewportContents::AdvancedViewViewportContents(ORVAdvancedViewComponent& v)
    : view(v) {}

void ORVAdvancedViewComponent::AdvancedViewViewportContents::paint(juce::Graphics& g) {
    g.fillAll(findColour(ORVColourIdBackground));
}

void ORVAdvancedViewComponent::AdvancedViewViewportContents::mouseDown(const juce::MouseEvent& e) {
    view.mouseDown(e.getEventRelativeTo(&view));
}

void ORVAdvancedViewComponent::AdvancedViewViewportContents::mouseDrag(const juce::MouseEvent& e) {
    view.mouseDrag(e.getEventRelativeTo(&view));
}

void ORVAdvancedViewComponent::AdvancedViewViewportContents::mouseUp(const juce::MouseEvent& e) {
    view.mouseUp(e.getEventRelativeTo(&view));
}

ORVAdvancedViewComponent::ORVAdvancedViewComponent(ORVEditor& e) : editor(e), viewport(*this), contents(*this) {
    general = std::make_unique<ORVModuleColumnComponent>(editor, "GENERAL", false, true);
    oscillators = std::make_unique<ORVModuleColumnComponent>(editor, "OSCILLATORS", false, true);
    effects = std::make_unique<ORVModuleColumnComponent>(editor, "EFFECTS", false, true);
    modulators = std::make_unique<ORVModuleColumnComponent>(editor, "MODULATORS", false, true);
    mappings = std::make_unique<ORVModuleColumnComponent>(editor, "", true, false);

    setOpaque(true);
    // The contents let clicks through while their children still receive them, so a press beside
    // the modules falls to the viewport, which forwards it for panning.
    contents.setInterceptsMouseClicks(false, true);
    // A juce::Viewport ignores clicks on itself by default; without this call its mouse overrides
    // wouldn't receive presses on the bare area.
    viewport.setInterceptsMouseClicks(true, true);
    // No vertical bar or vertical scrolling; the horizontal bar shows when needed, and sideways
    // scrolling works without it.
    viewport.setScrollBarsShown(false, true, false, true);
    // The false keeps the viewport from deleting the contents, which are a member of this view.
    viewport.setViewedComponent(&contents, false);

    // Adds slots first up to but not including count. A given order array maps position to slot:
    // in the general column position 1 holds slot 2 and position 5 holds slot 1. A null order
    // keeps the slots in sequence.
    auto fill = [this](ORVModuleColumnComponent& column, unsigned char section, unsigned char first,
                       unsigned char count, const unsigned char* order) {
        for (unsigned char k = first; k < count; ++k)
            column.addModule(new ORVModuleComponent(editor, {section, order != nullptr ? order[k] : k}));
    };
    fill(*general, METAPATCH_SECTION_GENERAL, 0, 8, GENERAL_ORDER);
    fill(*oscillators, METAPATCH_SECTION_OSC, 0, 3, nullptr);
    fill(*effects, METAPATCH_SECTION_FX, 0, 5, nullptr);
    fill(*modulators, METAPATCH_SECTION_MOD, 0, 16, nullptr);
    columns = {general.get(), oscillators.get(), effects.get(), modulators.get()};
    for (ORVModuleColumnComponent* c : columns) contents.addAndMakeVisible(c);
    fill(*mappings, METAPATCH_SECTION_MAPPINGS, 0, 32, nullptr);
    addAndMakeVisible(*mappings);
    layoutContents();

    // Both are watched because a resized viewport and an appearing or vanishing scroll bar each
    // change the height left for the columns. Registered after the columns exist, since the
    // callbacks lay them out.
    viewport.addComponentListener(this);
    viewport.getHorizontalScrollBar().addComponentListener(this);
    addAndMakeVisible(viewport);
}

// Listeners go first, so that the teardown triggers no layout. The borrowed pointers are cleared
// before their owners are reset, and the contents are detached from the viewport because, as the
// later member, they are destroyed before it.
ORVAdvancedViewComponent::~ORVAdvancedViewComponent() {
    viewport.getHorizontalScrollBar().removeComponentListener(this);
    viewport.removeComponentListener(this);
    columns.fill(nullptr);
    mappings.reset();
    modulators.reset();
    effects.reset();
    oscillators.reset();
    general.reset();
    viewport.setViewedComponent(nullptr, false);
}

void ORVAdvancedViewComponent::updateFeedbackWithSnapshot(patch_snapshot_t const& snapshot) {
    for (ORVModuleColumnComponent* c : columns) c->updateFeedbackWithSnapshot(snapshot);
    mappings->updateFeedbackWithSnapshot(snapshot);
}

void ORVAdvancedViewComponent::clearFeedback() {
    for (ORVModuleColumnComponent* c : columns) c->clearFeedback();
    mappings->clearFeedback();
}

void ORVAdvancedViewComponent::patchDidUpdate(patch_update_t const& report) {
    for (ORVModuleColumnComponent* c : columns) c->patchDidUpdate(report);
    mappings->patchDidUpdate(report);
}

void ORVAdvancedViewComponent::moduleDidFocus(metapatch_module_coords_t module) {
    for (ORVModuleColumnComponent* c : columns) c->moduleDidFocus(module);
    mappings->moduleDidFocus(module);
}

// Compares coordinates rather than positions, since the general column isn't in slot order. Both
// section and slot must match, because slot numbers repeat between sections.
ORVModuleComponent* ORVAdvancedViewComponent::moduleComponent(metapatch_module_coords_t module) {
    for (ORVModuleColumnComponent* c : {general.get(), oscillators.get(), effects.get(), modulators.get(), mappings.get()})
        for (int k = 0; k < c->moduleCount(); ++k)
            if (c->module(k)->coords().section == module.section && c->module(k)->coords().slot == module.slot)
                return c->module(k);
    return nullptr;
}

// Works in units of the visible width and limits the result to 0..1 of it. With a view 528 wide at
// position 132, x is 0.25; f = 0.5 gives 0.75, which is position 396. A view without width is
// skipped to avoid dividing by zero.
void ORVAdvancedViewComponent::scrollViewportBy(float f) {
    const int w = viewport.getViewWidth();
    if (w <= 0) return;
    const float x = static_cast<float>(viewport.getViewPositionX()) / static_cast<float>(w);
    viewport.setViewPosition(juce::roundToInt(juce::jlimit(0.0f, 1.0f, x + f) * static_cast<float>(w)), 0);
}

// An absolute position in visible widths: f = 0.5 in a view 528 wide scrolls to 264, the left edge
// of the second column. No limit is applied here, as the viewport itself keeps the position within
// its contents.
void ORVAdvancedViewComponent::scrollViewportTo(float f) {
    viewport.setViewPosition(juce::roundToInt(f * static_cast<float>(viewport.getViewWidth())), 0);
}

// A mere move leaves the column height alone. The flag matters because sizing the contents can
// show or hide the scroll bar, which calls back into this object while a layout is running.
void ORVAdvancedViewComponent::componentMovedOrResized(juce::Component&, bool, bool wasResized) {
    if (wasResized && !layingOut) layoutContents();
}

void ORVAdvancedViewComponent::componentVisibilityChanged(juce::Component&) {
    if (!layingOut) layoutContents();
}

void ORVAdvancedViewComponent::resized() {
    juce::Rectangle<int> r = getLocalBounds();
    // The mapping row is served first: a height of 600 gives it 146 and the viewport 454, while a
    // height of 100 gives it all 100 and the viewport nothing.
    mappings->setBounds(r.removeFromBottom(std::min(r.getHeight(), MAPPING_ROW_HEIGHT)));
    viewport.setBounds(r);
    // Called directly because setBounds sends no callback when the viewport's bounds stay the
    // same.
    layoutContents();
}

void ORVAdvancedViewComponent::layoutContents() {
    layingOut = true;
    const bool bar = viewport.getHorizontalScrollBar().isVisible();
    // A visible horizontal bar covers the bottom of the viewport, so its thickness is taken off;
    // max keeps the height from going negative in a very low window.
    const int h = std::max(0, viewport.getHeight() - (bar ? viewport.getScrollBarThickness() : 0));
    for (size_t k = 0; k < columns.size(); ++k)
        if (columns[k] != nullptr) columns[k]->setBounds(COLUMN_WIDTH * static_cast<int>(k), 0, COLUMN_WIDTH, h);
    contents.setSize(COLUMN_WIDTH * static_cast<int>(columns.size()), h);
    layingOut = false;
}

void ORVAdvancedViewComponent::paint(juce::Graphics& g) { g.fillAll(findColour(ORVColourIdBackground)); }

void ORVAdvancedViewComponent::mouseDown(const juce::MouseEvent&) {
    if (isEnabled()) lastDrag = 0;
}

void ORVAdvancedViewComponent::mouseDrag(const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    const int d = e.getDistanceFromDragStartX();
    // Reversed sign, so the contents follow the pointer: moving from 0 to -30 gives a delta of +30
    // and scrolls to the right.
    const int delta = lastDrag - d;
    lastDrag = d;
    const int w = viewport.getViewWidth(), W = viewport.getWidth();
    if (d == 0 || w <= 0 || W <= 0) return;
    const float x = static_cast<float>(viewport.getViewPositionX()) / static_cast<float>(w);
    // The step is divided by the viewport's full width and later multiplied by the visible width.
    // When both are 600, a delta of 30 becomes 0.05 and then 30 pixels again.
    const float next = juce::jlimit(0.0f, 1.0f, x + static_cast<float>(delta) / static_cast<float>(W));
    viewport.setViewPosition(juce::roundToInt(next * static_cast<float>(w)), 0);
}

// Nothing to finish, since the next mouseDown resets lastDrag; the viewport's forwarding still
// needs this target.
void ORVAdvancedViewComponent::mouseUp(const juce::MouseEvent&) {}
