// The list of the bank's patches: number, colour and name of each, the patch
// being edited marked, selection by click, the patch context menu, reordering
// by dragging inside the list and dragging the current patch out as a file.
// Every question and action goes through the delegate.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/components/views/ORVBankComponentDelegate.h"

class ORVBankComponent : public juce::Component, public juce::ListBoxModel, public juce::DragAndDropContainer {
public:
    explicit ORVBankComponent(ORVBankComponentDelegate& delegate);
    ~ORVBankComponent() override;

    // Refreshes the rows and selects the delegate's current patch.
    void update();
    void scrollToSelectionVisible();

    // Row being hovered by an internal drag (its insertion index), or -1.
    int dropRow() const { return drop; }
    bool hasSeenInternalDrag() const { return internalDrag; }
    juce::ListBox& listBox() { return list; }

    // juce::Component.
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;
    void enablementChanged() override { repaint(); }

    // juce::ListBoxModel.
    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& rows) override;

    // juce::DragAndDropContainer.
    bool shouldDropFilesWhenDraggedExternally(const juce::DragAndDropTarget::SourceDetails&, juce::StringArray& files,
                                              bool& canMoveFiles) override;

private:
    class BankListBox : public juce::ListBox, public juce::DragAndDropTarget {
    public:
        explicit BankListBox(ORVBankComponent& owner);
        bool isInterestedInDragSource(const SourceDetails&) override;
        void itemDragEnter(const SourceDetails&) override;
        void itemDragMove(const SourceDetails&) override;
        void itemDragExit(const SourceDetails&) override;
        void itemDropped(const SourceDetails&) override;

    private:
        ORVBankComponent& owner;
    };

    void dragOver(juce::Point<int> position);
    void setDropRow(int row);
    void dropAt(juce::Point<int> position, const juce::var& description);
    static int draggedRow(const juce::var& description);

    ORVBankComponentDelegate& delegate;
    BankListBox list{*this};
    int drop = -1;
    bool internalDrag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ORVBankComponent)
};
