/*
 * Shows the current help text and lays out a row of child components along one side of the bar.
 * Help changes are stored at once but painted through a short one-shot timer, so quick successions
 * cost one repaint. The row is laid out again whenever the bar is resized or a child is added,
 * removed, shown or hidden, and the resulting rowEndX limits how far the help text may reach.
 */
#include "editor/components/toolbar/ORVStatusBarComponent.h"

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/look/ORVFonts.h"

namespace {
constexpr int INSET = 2;
// The width is kept in the child's own property set, so the bar needs no list that would have to
// follow its children.
const juce::Identifier preferredWidth{"orvPreferredWidth"};

// A child keeps the width it had when it was added, however narrow the bar
// has been since.
int widthOf(const juce::Component& child) {
    const juce::var* w = child.getProperties().getVarPointer(preferredWidth);
    return w != nullptr ? static_cast<int>(*w) : child.getWidth();
}
} // namespace

ORVStatusBarComponent::ORVStatusBarComponent() { setOpaque(true); }

void ORVStatusBarComponent::scheduleRepaint() {
    // A running timer is not restarted, so the repaint comes about 100 ms after the first change,
    // however many follow. Leaving one control for the next clears the help and sets it again;
    // within that time only the new help is painted.
    if (!isTimerRunning()) startTimer(REPAINT_DELAY_MS);
}

void ORVStatusBarComponent::showHelp(const juce::String& t, const juce::String& x) {
    title = t;
    text = x;
    scheduleRepaint();
}

void ORVStatusBarComponent::hideHelp() {
    title.clear();
    text.clear();
    scheduleRepaint();
}

void ORVStatusBarComponent::timerCallback() {
    // JUCE timers repeat until stopped; stopping also lets the next scheduleRepaint start a new
    // delay.
    stopTimer();
    repaint();
}

void ORVStatusBarComponent::childrenChanged() {
    for (juce::Component* child : getChildren())
        if (!child->getProperties().contains(preferredWidth)) {
            // Recorded only once, so a child needs its intended width before it is added. The
            // listener sits under the same check and is registered once per child.
            child->getProperties().set(preferredWidth, child->getWidth());
            // A child shown or hidden later moves the others.
            child->addComponentListener(this);
        }
    resized();
}

// Counts recorded widths rather than squeezed ones, so the result may exceed the bar: visible
// children of 30 and 50 give 84.
int ORVStatusBarComponent::widthUsedByChildren() const {
    int used = 2 * INSET;
    for (juce::Component* child : getChildren())
        if (child->isVisible()) used += widthOf(*child);
    return used;
}

void ORVStatusBarComponent::resized() {
    const juce::Rectangle<int> row = getLocalBounds().reduced(INSET);
    int left = row.getX(), right = row.getRight();
    for (juce::Component* child : getChildren()) {
        if (!child->isVisible()) continue;
        // Earlier children get their full width first, and later ones share what is left, down to
        // 0. In a bar 100 wide filled from the right, children of 30 and 80 get 30 and 66.
        const int w = std::max(0, std::min(widthOf(*child), right - left));
        if (fromLeft) {
            child->setBounds(left, row.getY(), w, row.getHeight());
            left += w;
        } else {
            child->setBounds(right - w, row.getY(), w, row.getHeight());
            right -= w;
        }
    }
    rowEndX = fromLeft ? left : right;
}

void ORVStatusBarComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(ORVColourIdBar));
    if (title.isEmpty() && text.isEmpty()) return;
    const float height = largeFont ? 20.0f : 14.0f;
    juce::Font titleFont = ORVFont(height, juce::Font::bold, -0.03f);
    juce::Font textFont = ORVFont(height, juce::Font::plain, -0.02f);
    // Swapped before anything is measured, so the widths below belong to the fonts actually drawn.
    if (swapFonts) std::swap(titleFont, textFont);
    g.setColour(findColour(ORVColourIdBarText));
    const int y = 5, h = std::max(0, getHeight() - 10);
    const int titleWidth = titleFont.getStringWidth(title);
    const int available = std::max(8, titleWidth + textFont.getStringWidth(text) + 8) - 8;
    // The title gets up to 4 spare pixels: with a title of 50 and a text of 100 the box is 54 and
    // the text starts at 6 + 54 + 6 = 66.
    const int titleBox = std::min(available, titleWidth + 4);
    g.setFont(titleFont);
    g.drawText(title, 6, y, titleBox, h, juce::Justification::centredLeft, false);
    g.setFont(textFont);
    const int textX = 6 + titleBox + 6;
    const int textRight = fromLeft ? getWidth() - 6 : std::max(textX, rowEndX - 6);
    // The minimum scale of 1.0 stops JUCE from squeezing the letters; text that is too long is
    // shortened instead. The max keeps the width from going negative when no room is left.
    g.drawFittedText(text, textX, y, std::max(0, textRight - textX), h, juce::Justification::centredLeft, 1, 1.0f);
}
