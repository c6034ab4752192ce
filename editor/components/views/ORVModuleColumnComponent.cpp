/*
 * Stacks module components along one axis inside a viewport and keeps a row of shortcut buttons in
 * step with them, modules[k] belonging to buttons[k]. Change reports, focus and feedback come in
 * from outside and are handed down to the modules. Mouse drags on modules or on the contents come
 * up, pan the column and may then travel on to its parent. Layout starts from the column's own
 * resize as well as from modules that change size or visibility, and the layingOut flag keeps the
 * second kind from re-entering the first.
 */
#include "editor/components/views/ORVModuleColumnComponent.h"

#include <cmath>

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/look/ORVFonts.h"
#include "patch/types/metapatch_types.h"

namespace {

// Both go to Viewport::autoScroll: scrolling begins within 5 pixels of an edge and moves by at
// most 10 pixels a call.
constexpr int AUTO_SCROLL_BORDER = 5;
constexpr int AUTO_SCROLL_SPEED = 10;

// A null string gives an empty one, so descriptor fields can be passed in unchecked.
juce::String text(const char* s) { return s == nullptr ? juce::String() : juce::String::fromUTF8(s); }

// Equal deltas count as vertical: (0.2, 0.2) is not sideways, (0.3, 0.2) is.
bool mostlySideways(const juce::MouseWheelDetails& wheel) { return std::abs(wheel.deltaX) > std::abs(wheel.deltaY); }

// The event is converted first, because the parent reads positions in its own coordinates. Without
// a parent the wheel movement is dropped.
void passWheelToParent(juce::Component& c, const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) {
    if (juce::Component* parent = c.getParentComponent()) parent->mouseWheelMove(e.getEventRelativeTo(parent), wheel);
}

} // namespace

//==============================================================================

ORVModuleColumnComponent::ColumnScrollBar::ColumnScrollBar(bool vertical, bool forwardsSidewaysWheel)
    : juce::ScrollBar(vertical), sideways(forwardsSidewaysWheel) {}

// A sideways swipe over the bar goes to the viewport, the bar's parent, which passes it further up
// in turn. The plain ScrollBar handler would use it up here.
void ORVModuleColumnComponent::ColumnScrollBar::mouseWheelMove(const juce::MouseEvent& e,
                                                               const juce::MouseWheelDetails& wheel) {
    if (sideways && mostlySideways(wheel))
        passWheelToParent(*this, e, wheel);
    else
        juce::ScrollBar::mouseWheelMove(e, wheel);
}

ORVModuleColumnComponent::ColumnViewport::ColumnViewport(bool h) : horizontal(h) {}

// Called by Viewport when it makes its bars; the viewport owns what is returned.
juce::ScrollBar* ORVModuleColumnComponent::ColumnViewport::createScrollBarComponent(bool vertical) {
    // Only the vertical bar of a vertical column forwards sideways movement. In a horizontal
    // column that movement is the column's own scrolling.
    return new ColumnScrollBar(vertical, vertical && !horizontal);
}

void ORVModuleColumnComponent::ColumnViewport::paint(juce::Graphics& g) {
    g.fillAll(findColour(ORVColourIdBackground));
}

// The three mouse handlers go straight to the column and bypass the contents, so a drag on bare
// viewport beside or below the modules does not pan.
void ORVModuleColumnComponent::ColumnViewport::mouseDown(const juce::MouseEvent& e) {
    if (juce::Component* parent = getParentComponent()) parent->mouseDown(e.getEventRelativeTo(parent));
}

void ORVModuleColumnComponent::ColumnViewport::mouseDrag(const juce::MouseEvent& e) {
    if (juce::Component* parent = getParentComponent()) parent->mouseDrag(e.getEventRelativeTo(parent));
}

void ORVModuleColumnComponent::ColumnViewport::mouseUp(const juce::MouseEvent& e) {
    if (juce::Component* parent = getParentComponent()) parent->mouseUp(e.getEventRelativeTo(parent));
}

// A vertical column keeps vertical wheel movement and leaves sideways movement to whatever
// encloses it; a horizontal column keeps both.
void ORVModuleColumnComponent::ColumnViewport::mouseWheelMove(const juce::MouseEvent& e,
                                                              const juce::MouseWheelDetails& wheel) {
    if (!horizontal && mostlySideways(wheel))
        passWheelToParent(*this, e, wheel);
    else
        juce::Viewport::mouseWheelMove(e, wheel);
}

ORVModuleColumnComponent::ColumnViewportContents::ColumnViewportContents(ORVModuleColumnComponent& c) : column(c) {
    // Opaque tells JUCE to skip what lies behind, so paint() has to fill the whole area.
    setOpaque(true);
}

void ORVModuleColumnComponent::ColumnViewportContents::paint(juce::Graphics& g) {
    g.fillAll(findColour(ORVColourIdBackground));
}

void ORVModuleColumnComponent::ColumnViewportContents::mouseDown(const juce::MouseEvent& e) {
    // Distances left from the previous drag would make the first step of the new one jump.
    resetDrag();
    column.mouseDown(e.getEventRelativeTo(&column));
}

void ORVModuleColumnComponent::ColumnViewportContents::mouseDrag(const juce::MouseEvent& e) {
    // JUCE gives the distance from the press, while panBy wants the step since the last event.
    // Distances of 10 and then 16 pan by 10 and then by 6.
    const int x = e.getDistanceFromDragStartX(), y = e.getDistanceFromDragStartY();
    const int dx = x - lastX, dy = y - lastY;
    lastX = x;
    lastY = y;
    column.panBy(dx, dy);
    column.mouseDrag(e.getEventRelativeTo(&column));
}

void ORVModuleColumnComponent::ColumnViewportContents::mouseUp(const juce::MouseEvent& e) {
    column.mouseUp(e.getEventRelativeTo(&column));
}

//==============================================================================

ORVModuleColumnComponent::ORVModuleColumnComponent(ORVEditor& e, char const* t, bool h, bool forward)
    : editor(e), viewport(h), contents(*this), title(text(t)), horizontal(h), forwardsToParent(forward) {
    setOpaque(true);
    setInterceptsMouseClicks(true, true);
    // False leaves ownership here: contents is a member, and the viewport must not delete it.
    viewport.setViewedComponent(&contents, false);
    // The Viewport base constructor cannot reach the override of createScrollBarComponent, so the
    // bars are made again now that the whole object exists.
    viewport.recreateScrollbars();
    // Only the bar along the column's axis may appear, and the last two arguments forbid scrolling
    // across it without a bar.
    viewport.setScrollBarsShown(!horizontal, horizontal, false, false);
    viewport.setOpaque(true);
    addAndMakeVisible(viewport);
}

ORVModuleColumnComponent::~ORVModuleColumnComponent() {
    // Modules are detached while the viewport and the contents still exist, since clear() also
    // lays them out again.
    clear();
    // The contents are declared after the viewport and so destroyed before it; the viewport lets
    // go of them first.
    viewport.setViewedComponent(nullptr, false);
}

// Takes ownership of the module, which must not be null, and makes its shortcut button. Both
// arrays grow by one here, which keeps their indices matched.
void ORVModuleColumnComponent::addModule(ORVModuleComponent* m) {
    m->setContainer(this);
    // From here on a change of the module's size or visibility restacks the column. layoutContents
    // reads only the modules, so it may run before the button below exists.
    m->addComponentListener(this);
    modules.add(m);
    contents.addAndMakeVisible(m);

    auto* b = new ORVTextButton(editor);
    const metapatch_module_coords_t c = m->coords();
    // The coordinates are captured by value, so the button does not depend on the module's
    // lifetime.
    b->onClick = [this, c] { editor.focusOnModule(c); };
    const unsigned char value = metapatch.module_list_value[c.section][c.slot];
    const metapatch_type_ordinal_value_t* v =
        value < metapatch_type_module_list.value_count ? &metapatch_type_module_list.values[value] : nullptr;
    // Modulators and mappings show their number counted from one, so slot 0 reads 1; other
    // sections show the slot's short name.
    if (c.section == METAPATCH_SECTION_MOD || c.section == METAPATCH_SECTION_MAPPINGS)
        b->setText(juce::String(c.slot + 1));
    else if (v != nullptr)
        b->setText(text(v->short_name));
    if (v != nullptr) b->setHelp(text(v->name), text(v->description));
    buttons.add(b);
    addAndMakeVisible(b);
    // One more button narrows all the others, so the row is divided again.
    resized();
}

// Deletes the modules and buttons. Each module first loses its listener, its container and its
// parent, as all three point back into this column.
void ORVModuleColumnComponent::clear() {
    for (ORVModuleComponent* m : modules) {
        m->removeComponentListener(this);
        m->setContainer(nullptr);
        contents.removeChildComponent(m);
    }
    modules.clear();
    for (ORVTextButton* b : buttons) removeChildComponent(b);
    buttons.clear();
    resized();
}

// Cuts the area from the top: title band if there is a title, button row, then the viewport. One
// pixel stays free at the right, or at the bottom of a horizontal column, where the accent colour
// from paint() shows as a border.
void ORVModuleColumnComponent::resized() {
    juce::Rectangle<int> r = getLocalBounds();
    if (title.isNotEmpty()) r.removeFromTop(std::min(r.getHeight(), TITLE_HEIGHT));
    if (horizontal)
        r.removeFromBottom(std::min(r.getHeight(), 1));
    else
        r.removeFromRight(std::min(r.getWidth(), 1));
    const juce::Rectangle<int> row = r.removeFromTop(std::min(r.getHeight(), BUTTON_ROW_HEIGHT));
    const int n = buttons.size();
    if (n > 0) {
        const float step = static_cast<float>(row.getWidth()) / static_cast<float>(n);
        for (int k = 0; k < n; ++k) {
            // Edges are rounded instead of widths, so neighbours meet without gaps. A row 100 wide
            // with three buttons has edges at 0, 33, 67 and 100.
            const int left = row.getX() + juce::roundToInt(step * static_cast<float>(k));
            const int right = std::min(row.getRight(), row.getX() + juce::roundToInt(step * static_cast<float>(k + 1)));
            buttons[k]->setBounds(left, row.getY(), std::max(0, right - left), row.getHeight());
        }
    }
    viewport.setBounds(r);
    layoutContents();
}

void ORVModuleColumnComponent::layoutContents() {
    // Setting bounds below fires componentMovedOrResized for the modules; the flag stops that from
    // starting another layout inside this one.
    layingOut = true;
    // Stacking may show or hide a scroll bar, which changes the room left:
    // a second pass settles it.
    for (int pass = 0; pass < 2; ++pass) {
        const bool vBar = viewport.getVerticalScrollBar().isVisible();
        const bool hBar = viewport.getHorizontalScrollBar().isVisible();
        const int thickness = viewport.getScrollBarThickness();
        const int w = std::max(0, viewport.getWidth() - (vBar ? thickness : 0));
        const int h = std::max(0, viewport.getHeight() - (hBar ? thickness : 0));
        int at = 0;
        for (ORVModuleComponent* m : modules) {
            // A hidden module takes up no room, though its shortcut button stays.
            if (!m->isVisible()) continue;
            if (horizontal) {
                m->setBounds(at, 0, m->getWidth(), h);
                at += m->getWidth();
            } else {
                m->setBounds(0, at, w, m->getHeight());
                // Read after setBounds, because a module given a new width may lay itself out
                // again and choose another height.
                at += m->getHeight();
            }
        }
        if (horizontal)
            contents.setSize(at, h);
        else
            contents.setSize(w, at);
        // If the bars are as they were when the room was measured, the layout holds. A view 200
        // wide with a bar of 10 that has just appeared goes round again with 190.
        if (viewport.getVerticalScrollBar().isVisible() == vBar && viewport.getHorizontalScrollBar().isVisible() == hBar)
            break;
    }
    layingOut = false;
}

void ORVModuleColumnComponent::componentMovedOrResized(juce::Component&, bool, bool wasResized) {
    // Moves are ignored, since stacking itself moves modules.
    if (wasResized && !layingOut) layoutContents();
}

void ORVModuleColumnComponent::componentVisibilityChanged(juce::Component&) {
    if (!layingOut) layoutContents();
}

void ORVModuleColumnComponent::paint(juce::Graphics& g) {
    // This colour also fills the one-pixel border that resized() leaves uncovered.
    g.fillAll(findColour(ORVColourIdAccent));
    if (title.isEmpty()) return;
    g.setColour(findColour(ORVColourIdAccentText));
    g.setFont(ORVFont(16.0f, juce::Font::bold, -0.04f));
    const int band = std::min(getHeight(), TITLE_HEIGHT);
    g.drawFittedText(title, 3, 3, getWidth() - 6, band - 6, juce::Justification::centredLeft, 1);
}

// The report holds one byte per module, found through the module's global index; a slot whose
// index is out of range has no entry and is passed over.
void ORVModuleColumnComponent::patchDidUpdate(patch_update_t const& report) {
    bool rebuilt = false;
    for (int j = 0; j < modules.size(); ++j) {
        const metapatch_module_coords_t c = modules[j]->coords();
        const unsigned char global = metapatch.global_index[c.section][c.slot];
        if (global >= METAPATCH_MODULE_COUNT) continue;
        const unsigned char change = report[global];
        if (change == PATCH_UPDATE_UNCHANGED) continue;
        // The button goes along so that a rebuilt module can refresh its own shortcut.
        if (modules[j]->moduleDidUpdate(change, buttons[j])) rebuilt = true;
    }
    // Rebuilt modules may have new sizes; one layout after the loop serves them all.
    if (rebuilt) resized();
}

// Goes through all modules without stopping at the match, so the one that had the focus loses it.
// The scroll happens even if the focused module already had the focus, which brings it back into
// view.
void ORVModuleColumnComponent::moduleDidFocus(metapatch_module_coords_t c) {
    for (int j = 0; j < modules.size(); ++j) {
        const metapatch_module_coords_t own = modules[j]->coords();
        const bool focused = own.section == c.section && own.slot == c.slot;
        modules[j]->focusDidChange(focused);
        if (focused) scrollToComponentVisible(modules[j]);
        buttons[j]->setActive(focused);
    }
}

void ORVModuleColumnComponent::clearFeedback() {
    for (ORVModuleComponent* m : modules) m->clearFeedback();
}

void ORVModuleColumnComponent::updateFeedbackWithSnapshot(patch_snapshot_t const& snapshot) {
    for (ORVModuleComponent* m : modules) m->updateFeedbackWithSnapshot(snapshot);
}

// Moves the view by the least amount that shows the component; both rectangles are in the
// contents' coordinates.
void ORVModuleColumnComponent::scrollToComponentVisible(juce::Component* m) {
    if (m == nullptr) return;
    const juce::Rectangle<int> area = viewport.getViewArea();
    const juce::Rectangle<int> b = m->getBounds();
    if (area.contains(b)) return;
    auto axis = [](int position, int size, int start, int end) {
        if (start < position) return start;
        // With a view at 100 of size 200, a module from 250 to 400 moves the view to 200. One from
        // 250 to 600 does not fit, and the minimum puts its start, 250, at the edge.
        if (end > position + size) return std::min(end - size, start);
        return position;
    };
    viewport.setViewPosition(axis(area.getX(), area.getWidth(), b.getX(), b.getRight()),
                             axis(area.getY(), area.getHeight(), b.getY(), b.getBottom()));
}

// f counts in view sizes, not in shares of the contents: with a view 300 wide, 0.5 means position
// 150.
void ORVModuleColumnComponent::scrollViewportTo(float f) {
    if (horizontal)
        viewport.setViewPosition(juce::roundToInt(f * static_cast<float>(viewport.getViewWidth())), 0);
    else
        viewport.setViewPosition(0, juce::roundToInt(f * static_cast<float>(viewport.getViewHeight())));
}

void ORVModuleColumnComponent::scrollViewportBy(float f) {
    const float size = static_cast<float>(horizontal ? viewport.getViewWidth() : viewport.getViewHeight());
    // A column without any room yet would divide by zero below.
    if (size <= 0.0f) return;
    const float position = static_cast<float>(horizontal ? viewport.getViewPositionX() : viewport.getViewPositionY());
    // At position 150 in a view of 300, f = 0.25 gives 0.75, hence position 225. The lower bound
    // is zero; Viewport itself limits the far end.
    scrollViewportTo(std::max(0.0f, position / size + f));
}

void ORVModuleColumnComponent::panBy(int dx, int dy) {
    // A step counts only if it runs mostly along the column; equal dx and dy do nothing. The minus
    // makes the contents follow the pointer: dragging left by 40 in a viewport 400 wide scrolls on
    // by a tenth of the view.
    if (horizontal && std::abs(dx) > std::abs(dy) && viewport.getWidth() > 0)
        scrollViewportBy(-static_cast<float>(dx) / static_cast<float>(viewport.getWidth()));
    else if (!horizontal && std::abs(dy) > std::abs(dx) && viewport.getHeight() > 0)
        scrollViewportBy(-static_cast<float>(dy) / static_cast<float>(viewport.getHeight()));
}

void ORVModuleColumnComponent::mouseDown(const juce::MouseEvent& e) {
    // Without forwardsToParent the gesture ends here, after any panning the contents have done.
    if (!isEnabled() || !forwardsToParent) return;
    if (juce::Component* parent = getParentComponent()) parent->mouseDown(e.getEventRelativeTo(parent));
}

void ORVModuleColumnComponent::mouseDrag(const juce::MouseEvent& e) {
    if (!isEnabled() || !forwardsToParent) return;
    if (juce::Component* parent = getParentComponent()) parent->mouseDrag(e.getEventRelativeTo(parent));
}

void ORVModuleColumnComponent::mouseUp(const juce::MouseEvent& e) {
    if (!isEnabled() || !forwardsToParent) return;
    if (juce::Component* parent = getParentComponent()) parent->mouseUp(e.getEventRelativeTo(parent));
}

// A module calls this for the drag events it gets while being moved, so the column scrolls when
// the pointer nears an edge.
void ORVModuleColumnComponent::autoScrollFromModule(juce::MouseEvent const& e) {
    if (!isEnabled()) return;
    const juce::Point<int> p = e.getEventRelativeTo(&viewport).getPosition();
    viewport.autoScroll(p.x, p.y, AUTO_SCROLL_BORDER, AUTO_SCROLL_SPEED);
}

void ORVModuleColumnComponent::mouseDownFromModule(juce::MouseEvent const& e) {
    if (!isEnabled()) return;
    // The module's press does not pass through the contents' mouseDown, so their drag distances
    // are reset here.
    contents.resetDrag();
    mouseDown(e.getEventRelativeTo(this));
}

void ORVModuleColumnComponent::mouseDragFromModule(juce::MouseEvent const& e) {
    if (!isEnabled()) return;
    // Goes through the contents to share their step calculation. They pan and then call this
    // column's mouseDrag themselves, so it is not called again here.
    contents.mouseDrag(e.getEventRelativeTo(&contents));
}

void ORVModuleColumnComponent::mouseUpFromModule(juce::MouseEvent const& e) {
    if (!isEnabled()) return;
    mouseUp(e.getEventRelativeTo(this));
}
