// The simple matrix view: five general controls along the top and the 4 x 4
// grid of matrix controls (the main matrix or its alternate, switched by
// "ALT MTX") with the emphasised morph control, beside pictures of what each
// row of the matrix shapes.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

#include "editor/components/ORVEditor.h"
#include "editor/components/look/ORVLookAndFeel.h"
#include "editor/components/params/ORVParamComponent.h"
#include "editor/components/toolbar/ORVLabelComponent.h"
#include "editor/components/toolbar/ORVTextButton.h"
#include "editor/components/views/ORVEditorView.h"
#include "editor/components/views/ORVMatrixArtwork.h"

class ORVParamKnob;

// A label for a parameter of the current patch, or null when it has none.
std::unique_ptr<ORVLabelComponent> MakeLabelFromParam(ORVEditor& editor, metapatch_param_coords_t coords);
// The widget a parameter's value type asks for, a knob set up for the matrix
// view; null when the parameter or its value type is missing.
std::unique_ptr<ORVParamComponent> MakeComponentForParam(ORVEditor& editor, metapatch_param_coords_t coords);

class ORVSimpleViewComponent : public juce::Component, public ORVEditorView {
public:
    static constexpr int TOP_ENTRIES = 5;
    static constexpr int MATRIX_ENTRIES = 14;
    static constexpr int MIN_CONTENT_WIDTH = 700;
    static constexpr int MIN_CONTENT_HEIGHT = 260;

    explicit ORVSimpleViewComponent(ORVEditor& editor);
    ~ORVSimpleViewComponent() override;

    void parentColourSchemeDidChange(ORVColourScheme scheme);

    // ORVEditorView.
    void updateFeedbackWithSnapshot(patch_snapshot_t const& snapshot) override;
    void clearFeedback() override;
    void patchDidUpdate(patch_update_t const& report) override;
    void moduleDidFocus(metapatch_module_coords_t) override {}

    void paint(juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override { lookAndFeelChanged(); }

    // What tests read.
    juce::Rectangle<int> contentBounds() const { return content; }
    ORVTextButton& alternateButton() { return altButton; }
    ORVParamComponent* topWidget(int j) const { return top[static_cast<size_t>(j)].widget.get(); }
    ORVParamComponent* mainWidget(int l) const { return mainMatrix[static_cast<size_t>(l)].get(); }
    ORVParamComponent* alternateWidget(int l) const { return altMatrix[static_cast<size_t>(l)].get(); }
    ORVLabelComponent* matrixLabel(int l) const { return matrixLabels[static_cast<size_t>(l)].get(); }
    ORVParamKnob* morphWidget() const;
    ORVLabelComponent* morphLabelComponent() const { return morphLabel.get(); }
    ORVLookAndFeelBase& ownLookAndFeel() const { return *lookAndFeel; }
    unsigned char morphByte() const { return morph; }
    juce::Colour artworkColour() const { return artworkTint; }

private:
    struct Entry {
        std::unique_ptr<ORVLabelComponent> label;
        std::unique_ptr<ORVParamComponent> widget;
    };

    void build();
    void updateColourScheme();
    // The morph byte the engine plays, else the patch's own.
    void setMorph(unsigned char byte);
    unsigned char patchMorph();
    template <typename F> void forEachWidget(F&& f);

    ORVEditor& editor;
    std::unique_ptr<ORVLookAndFeelBase> lookAndFeel;
    std::array<std::unique_ptr<juce::Drawable>, ORV_MATRIX_ARTWORKS> artworks;
    juce::Colour artworkTint{juce::Colours::black};
    ORVTextButton altButton;
    std::array<Entry, TOP_ENTRIES> top;
    std::array<std::unique_ptr<ORVLabelComponent>, MATRIX_ENTRIES> matrixLabels;
    std::array<std::unique_ptr<ORVParamComponent>, MATRIX_ENTRIES> mainMatrix, altMatrix;
    std::unique_ptr<ORVParamComponent> morphControl;
    std::unique_ptr<ORVLabelComponent> morphLabel;
    ORVColourScheme scheme{};
    unsigned char morph = 0;
    bool morphFromFeedback = false;

    // The last layout: the content, the artwork column and the matrix grid.
    juce::Rectangle<int> content, artworkArea, matrixArea;
    int cellHeight = 0, separatorY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ORVSimpleViewComponent)
};
