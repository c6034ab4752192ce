// The editor's look-and-feel: the framework's and our own colour ids from the
// colour scheme, Lato as the text face, and our drawing of buttons, alert
// boxes, text editors, menus, combo boxes and tooltips.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "editor/components/look/ORVColourScheme.h"

class ORVLookAndFeelBase : public juce::LookAndFeel_V4 {
public:
    virtual void setScheme(ORVColourScheme scheme) = 0;
    virtual ORVColourScheme getScheme() const = 0;
};

class ORVLookAndFeel : public ORVLookAndFeelBase {
public:
    explicit ORVLookAndFeel(ORVColourScheme scheme);

    void setScheme(ORVColourScheme scheme) override;
    ORVColourScheme getScheme() const override { return scheme; }

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    int getTextButtonWidthToFitText(juce::TextButton&, int buttonHeight) override;

    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override { return 32; }
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;

    void fillTextEditorBackground(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader(juce::Graphics&, const juce::Rectangle<int>& area,
                                    const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override { return 2; }
    void preparePopupMenuWindow(juce::Component&) override;

    void drawMenuBarBackground(juce::Graphics&, int width, int height, bool isMouseOverBar,
                               juce::MenuBarComponent&) override;
    int getDefaultMenuBarHeight() override { return 24; }
    void drawMenuBarItem(juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                         bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                         juce::MenuBarComponent&) override;

    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    juce::Font getSliderPopupFont(juce::Slider&) override;

    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;

private:
    void setColourScheme(ORVColourScheme scheme);

    ORVColourScheme scheme{};
};

std::unique_ptr<ORVLookAndFeelBase> MakeORVLookAndFeel(ORVColourScheme scheme);

// The framework resolves every font through its one default look-and-feel,
// which is shared by everything in the process. Each open editor holds one
// of these; while any is held, a look-and-feel that no editor owns is the
// default (so fonts resolve to Lato), and the framework's own default comes
// back when the last one is released. No editor's own look-and-feel, with
// its colour scheme, is ever made the default.
class ORVSharedDefaultLookAndFeel {
public:
    ORVSharedDefaultLookAndFeel();
    ~ORVSharedDefaultLookAndFeel();
    ORVSharedDefaultLookAndFeel(const ORVSharedDefaultLookAndFeel&) = delete;
    ORVSharedDefaultLookAndFeel& operator=(const ORVSharedDefaultLookAndFeel&) = delete;

    // Lets go early (once): a changed default reaches every window on the
    // desktop, so a holder releases while its window is still whole.
    void release();

    static int holders();

private:
    bool held = true;
};
