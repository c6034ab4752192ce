// A titled, scrollable strip of module components with a row of shortcut
// buttons, one per module. It hands the modules their change reports,
// feedback and focus, pans when dragged, and is the drag container in which
// modules are moved.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/components/ORVEditor.h"
#include "editor/components/toolbar/ORVTextButton.h"
#include "editor/components/views/ORVModuleComponent.h"
#include "editor/components/views/ORVModuleComponentContainer.h"

// Owns the modules and their buttons; the viewport and the contents are plain members, and the
// viewport only shows the contents. Being a DragAndDropContainer, it is what a module finds above
// itself when a drag starts.
class ORVModuleColumnComponent : public juce::Component,
                                 public juce::ComponentListener,
                                 public ORVModuleComponentContainer,
                                 public juce::DragAndDropContainer {
public:
    // Taken off the top only if the column has a title.
    static constexpr int TITLE_HEIGHT = 24;
    static constexpr int BUTTON_ROW_HEIGHT = 20;

    // A scroll bar that can let sideways wheel movement through to its parent instead of scrolling
    // by it.
    class ColumnScrollBar : public juce::ScrollBar {
    public:
        ColumnScrollBar(bool vertical, bool forwardsSidewaysWheel);
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    private:
        // Fixed at creation: true for the vertical bar of a vertical column.
        const bool sideways;
    };

    // Replaces Viewport's mouse handling so that presses and drags reach the column, and supplies
    // the bars above.
    class ColumnViewport : public juce::Viewport {
    public:
        explicit ColumnViewport(bool horizontal);
        juce::ScrollBar* createScrollBarComponent(bool vertical) override;
        void paint(juce::Graphics&) override;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    private:
        const bool horizontal;
    };

    // The surface the modules sit on. It turns drag distances into steps for panBy, for drags on
    // itself and for those that start on a module.
    class ColumnViewportContents : public juce::Component {
    public:
        explicit ColumnViewportContents(ORVModuleColumnComponent& column);
        void paint(juce::Graphics&) override;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;
        // Has to be called at the start of a drag, before the first mouseDrag.
        void resetDrag() { lastX = lastY = 0; }

    private:
        ORVModuleColumnComponent& column;
        // Distance from the press at the last drag event, in pixels.
        int lastX = 0, lastY = 0;
    };

    // horizontal sets the stacking and scrolling axis for good; forwardMouseToParent decides
    // whether mouse gestures travel on above the column.
    ORVModuleColumnComponent(ORVEditor& editor, char const* title, bool horizontal, bool forwardMouseToParent);
    ~ORVModuleColumnComponent() override;

    // The column takes ownership; clear() and the destructor delete the module.
    void addModule(ORVModuleComponent* module);
    void clear();

    void patchDidUpdate(patch_update_t const& report);
    void moduleDidFocus(metapatch_module_coords_t module);
    void clearFeedback();
    void updateFeedbackWithSnapshot(patch_snapshot_t const& snapshot);

    void scrollToComponentVisible(juce::Component* component);
    // f is measured in view sizes, so 1 lies one full view from the start.
    void scrollViewportTo(float f);
    void scrollViewportBy(float f);
    int getViewportWidth() const { return viewport.getWidth(); }
    int getViewportHeight() const { return viewport.getHeight(); }

    // ORVModuleComponentContainer.
    bool isHorizontal() override { return horizontal; }
    void autoScrollFromModule(juce::MouseEvent const& event) override;
    void mouseDownFromModule(juce::MouseEvent const& event) override;
    void mouseDragFromModule(juce::MouseEvent const& event) override;
    void mouseUpFromModule(juce::MouseEvent const& event) override;

    // ComponentListener: a module that changes its size or visibility.
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged(juce::Component& component) override;

    void resized() override;
    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    // What the view and tests read.
    const juce::String& getTitle() const { return title; }
    int moduleCount() const { return modules.size(); }
    // An index out of range gives null, as OwnedArray's operator does; the same holds for
    // button().
    ORVModuleComponent* module(int k) const { return modules[k]; }
    ORVTextButton* button(int k) const { return buttons[k]; }
    juce::Viewport& getViewport() { return viewport; }
    juce::Component& getContents() { return contents; }
    // Pans on the column's axis by a share of the viewport's size.
    void panBy(int dx, int dy);

private:
    // Stacks the visible modules and sizes the contents to fit them.
    void layoutContents();

    ORVEditor& editor;
    // Declared before the contents, so it outlives them; the destructor detaches the two first.
    ColumnViewport viewport;
    ColumnViewportContents contents;
    const juce::String title;
    const bool horizontal, forwardsToParent;
    // Parallel to buttons: both are filled in addModule and emptied in clear, and the loops rely
    // on equal indices.
    juce::OwnedArray<ORVModuleComponent> modules;
    juce::OwnedArray<ORVTextButton> buttons;
    // True while layoutContents runs, when the listener callbacks must not call it again.
    bool layingOut = false;
};
