// One module slot of the current patch: a titlebar (title, subtitle,
// activity light, monitor button) over one widget and one label per
// parameter of the slot's module type. It rebuilds itself when the type
// changes, refreshes its widgets from change reports, offers the module menu
// and moves within its section when its titlebar is dragged.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

#include "editor/components/ORVEditor.h"
#include "editor/components/look/ORVIcons.h"
#include "editor/components/params/ORVParamComponent.h"
#include "editor/components/toolbar/ORVLabelComponent.h"
#include "editor/components/toolbar/ORVTextButton.h"
#include "editor/components/views/ORVModuleComponentContainer.h"
#include "patch/patch.h"
#include "patch/patch_transaction.h"
#include "synth/patch_snapshot.h"
#include "synth/synth_dsp_monitor.h"

class ORVModuleComponent : public juce::Component, public juce::DragAndDropTarget {
public:
    static constexpr int TITLEBAR_HEIGHT = 20;
    static constexpr int ROW_HEIGHT = 58;
    static constexpr int WIDGET_TOP = 20;
    static constexpr int WIDGET_HEIGHT = 34;
    static constexpr int LABEL_TOP = 54;
    static constexpr int LABEL_HEIGHT = 12;
    static constexpr int BOTTOM_MARGIN = 50;
    static constexpr int EMPTY_HEIGHT = 70;
    static constexpr int MAPPING_WIDTH = 230;
    static constexpr int MAPPING_HEIGHT = 120;
    static constexpr int DRAG_THRESHOLD = 3;
    static constexpr int DRAG_REPEAT_MS = 100;
    // Menu ids and bases.
    static constexpr int MENU_COPY = 1;
    static constexpr int MENU_PASTE = 2;
    static constexpr int MENU_RESET = 3;
    static constexpr int MENU_ADD_MAPPING = 0x10000;
    static constexpr int MENU_GO_TO = 0x40000;

    // A square button that acts on press and on release (the monitor button).
    class IconPushButton : public juce::Component {
    public:
        explicit IconPushButton(ORVEditor& editor);
        std::function<void()> onPress, onRelease;
        void setHelp(const juce::String& title, const juce::String& text);
        void setIcon(FontAwesomeIcon glyph) { icon = glyph; }
        void setActive(bool on);
        void setUnlit(bool on);
        bool isPressed() const { return pressed; }
        const juce::String& getHelpTitle() const { return helpTitle; }
        const juce::String& getHelpText() const { return helpText; }
        // Lets go of a press whose release will not arrive (the button is hidden).
        void cancelPress();

        void paint(juce::Graphics&) override;
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;

    private:
        ORVEditor& editor;
        juce::String helpTitle, helpText;
        FontAwesomeIcon icon = FontAwesomeIcon::VolumeUp;
        bool pressed = false, hovered = false, active = false, unlit = false;
    };

    // The light of a mapping's current output.
    class TitlebarActivityIndicator : public juce::Component {
    public:
        explicit TitlebarActivityIndicator(ORVEditor& editor);
        void setHelp(const juce::String& title, const juce::String& text);
        // Clamped to -1..1; repaints only when it moves by two steps of 1/25.
        void setAmount(float amount);
        void setActive(bool on);
        float getAmount() const { return amount; }
        void paint(juce::Graphics&) override;
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;

    private:
        ORVEditor& editor;
        juce::String helpTitle, helpText;
        float amount = 0.0f;
        bool active = false;
    };

    class Titlebar : public juce::Component {
    public:
        Titlebar(ORVModuleComponent& module, ORVEditor& editor);
        void setTexts(const juce::String& title, const juce::String& subtitle, const juce::String& helpTitle,
                      const juce::String& helpText);
        void setMonitorPoint(synth_dsp_monitor_point_t point);
        synth_dsp_monitor_point_t monitorPoint() const { return point; }
        // Whether this titlebar's monitor button holds the transient monitor point.
        bool holdsTransientMonitorPoint() const { return holding; }
        const juce::String& getTitle() const { return title; }
        const juce::String& getSubtitle() const { return subtitle; }
        const juce::String& getHelpTitle() const { return helpTitle; }
        const juce::String& getHelpText() const { return helpText; }
        IconPushButton& monitorButton() { return monitor; }
        TitlebarActivityIndicator& activityIndicator() { return indicator; }

        void resized() override;
        void paint(juce::Graphics&) override;
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;

    private:
        void releaseMonitorPoint();

        ORVModuleComponent& module;
        ORVEditor& editor;
        TitlebarActivityIndicator indicator;
        IconPushButton monitor;
        juce::String title, subtitle, helpTitle, helpText;
        synth_dsp_monitor_point_t point = SYNTH_DSP_MONITOR_NONE;
        bool holding = false;
        bool kept = false; // a left press this titlebar handles itself
    };

    struct SectionBytes {
        unsigned char* bytes; // the slot's first byte
        const metapatch_section_t* section;
    };
    struct ModuleBytes {
        unsigned char* bytes;
        const metapatch_module_t* module; // null when the type is out of range
    };

    ORVModuleComponent(ORVEditor& editor, metapatch_module_coords_t coords);
    ~ORVModuleComponent() override;

    // One report byte of this slot (never "unchanged"); true when the module
    // rebuilt itself and may have changed its size.
    virtual bool moduleDidUpdate(unsigned char change, ORVTextButton* shortcut);
    virtual void focusDidChange(bool focused);
    virtual void clearFeedback();
    virtual void updateFeedbackWithSnapshot(patch_snapshot_t const& snapshot);
    virtual void updateTitlebar();
    virtual void updateShortcutButton(ORVTextButton* shortcut);

    void setContainer(ORVModuleComponentContainer* container);
    ORVModuleComponentContainer* getContainer() const { return container; }
    metapatch_module_coords_t coords() const { return moduleCoords; }
    SectionBytes section();
    ModuleBytes module();
    void rebuildContents();
    void clearContents();
    void updateModule();
    void updateModuleParam(unsigned char param);

    juce::PopupMenu buildModulePopupMenu(bool enabled);
    void modulePopupMenuItemChosen(int id);
    void showModulePopupMenu(juce::MouseEvent const& event, bool enabled);
    bool titlebarMouseDrag(juce::MouseEvent const& event);
    void titlebarMouseUp();
    // The slot a drop hands to the move transaction, or -1 for none.
    int dropTargetSlot(int sourceSlot) const;

    // DragAndDropTarget.
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    void resized() override;
    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;

    // What the views and tests read.
    Titlebar& getTitlebar() { return titlebar; }
    ORVParamComponent* widgetForParam(int param) const;
    int widgetCount() const { return widgets.size(); }
    ORVParamComponent* widget(int k) const { return widgets[k]; }
    int labelCount() const { return labels.size(); }
    ORVLabelComponent* label(int k) const { return labels[k]; }
    bool isFocused() const { return focused; }
    bool isDimmed() const { return dimmed; }
    bool isDraggable() const { return draggable; }
    bool isEmpty() const { return empty; }
    bool isDropIndicatorShown() const { return dropIndicator; }
    bool dropsBefore() const { return dropBefore; }
    bool isDraggingModule() const { return dragging; }

private:
    void buildAndLayoutGenericContents();
    void buildAndLayoutMappingContents();
    void layoutGenericContents();
    ORVParamComponent* addWidget(unsigned char param, std::unique_ptr<ORVParamComponent> widget,
                                 juce::Rectangle<int> bounds);
    ORVLabelComponent* addLabel(unsigned char param, juce::Rectangle<int> bounds);
    void updateDropPosition(const SourceDetails& details);
    bool isAlongContainerFirstHalf(juce::Point<int> position) const;

    ORVEditor& editor;
    const metapatch_module_coords_t moduleCoords;
    Titlebar titlebar;
    juce::OwnedArray<ORVParamComponent> widgets;
    juce::OwnedArray<ORVLabelComponent> labels;
    // Indexed by parameter; the destination selector also stands at its
    // second parameter, so that reports of the destination index reach it.
    std::array<ORVParamComponent*, METAPATCH_MAX_SLOTS> byParam{};
    ORVModuleComponentContainer* container = nullptr;
    bool focused = false, dropIndicator = false, dropBefore = false, draggable = false, dimmed = false,
         dragging = false, typed = false, empty = false, needsFirstBuild = true;
    bool generic = false; // the widgets stand on the four-column grid
    int laidOutWidth = -1;
    unsigned char paramCount = 0;
    unsigned char lastType = 255;
    unsigned char menuFreeSlot = METAPATCH_MAX_SLOTS; // the free mapping slot when the menu opened
};
