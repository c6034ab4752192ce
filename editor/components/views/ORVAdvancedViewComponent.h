// The advanced patch view: every module slot of the current patch as a
// module component, in four titled columns (general, oscillators, effects,
// modulators) that pan sideways, over one row of the 32 mappings.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

#include "editor/components/ORVEditor.h"
#include "editor/components/views/ORVEditorView.h"
#include "editor/components/views/ORVModuleColumnComponent.h"

// Owns the five module columns through unique_ptr, and the viewport and contents as members. The
// editor is only referenced and must outlive the view.
class ORVAdvancedViewComponent : public juce::Component, public ORVEditorView, public juce::ComponentListener {
public:
    static constexpr int COLUMN_WIDTH = 264;
    // An upper limit: the row gets less when the view itself is lower than this.
    static constexpr int MAPPING_ROW_HEIGHT = 146;
    // Must match the list assigned to columns in the constructor. A larger number without another
    // entry would leave a null pointer, which the feedback loops dereference.
    static constexpr int COLUMNS = 4;

    // Exists to paint the background and to hand its mouse events to the view, so that dragging
    // the empty area pans.
    class AdvancedViewViewport : public juce::Viewport {
    public:
        explicit AdvancedViewViewport(ORVAdvancedViewComponent& view);
        void paint(juce::Graphics&) override;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;

    private:
        ORVAdvancedViewComponent& view;
    };

    class AdvancedViewViewportContents : public juce::Component {
    public:
        explicit AdvancedViewViewportContents(ORVAdvancedViewComponent& view);
        void paint(juce::Graphics&) override;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;

    private:
        ORVAdvancedViewComponent& view;
    };

    explicit ORVAdvancedViewComponent(ORVEditor& editor);
    ~ORVAdvancedViewComponent() override;

    // ORVEditorView: the four columns in order, then the mapping row.
    void updateFeedbackWithSnapshot(patch_snapshot_t const& snapshot) override;
    void clearFeedback() override;
    void patchDidUpdate(patch_update_t const& report) override;
    void moduleDidFocus(metapatch_module_coords_t module) override;

    // Relative to the current position, whereas scrollViewportTo is absolute; both count in
    // visible widths, not pixels.
    void scrollViewportBy(float f);
    void scrollViewportTo(float f);

    // Serves the viewport and its scroll bar alike and doesn't look at which one called.
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged(juce::Component& component) override;

    void resized() override;
    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    // What the window and tests read.
    ORVModuleColumnComponent& column(int k) { return *columns[static_cast<size_t>(k)]; }
    ORVModuleColumnComponent& mappingRow() { return *mappings; }
    juce::Viewport& getViewport() { return viewport; }
    juce::Component& getContents() { return contents; }
    // The module component of a slot, or null.
    ORVModuleComponent* moduleComponent(metapatch_module_coords_t module);

private:
    // Places the columns side by side at 0, 264, 528 and 792 and makes the contents 1056 wide,
    // whatever the window's width.
    void layoutContents();

    ORVEditor& editor;
    AdvancedViewViewport viewport;
    AdvancedViewViewportContents contents;
    // Declared after viewport and contents, which therefore already exist when the constructor
    // body fills the columns.
    std::unique_ptr<ORVModuleColumnComponent> general, oscillators, effects, modulators, mappings;
    // Borrowed pointers to the four scrolling columns, where the index gives the place from the
    // left. The mapping row isn't among them, so loops over this array have to address it
    // separately.
    std::array<ORVModuleColumnComponent*, COLUMNS> columns{};
    bool layingOut = false;
    // Horizontal distance of the running drag that has already been handled, in pixels.
    int lastDrag = 0;
};
