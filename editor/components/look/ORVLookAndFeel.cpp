/*
 * Colours and draws the framework's widgets from one colour scheme, with Lato as the text face.
 * Setting a scheme bounds it and writes the table words into the look-and-feel's colour ids; the
 * drawing methods later fetch them through findColour, so a scheme must be set before anything is
 * painted, which the constructor ensures. The last part keeps one default instance for the
 * process, shared by counted holders on the message thread.
 */
#include "editor/components/look/ORVLookAndFeel.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include "editor/components/look/ORVFonts.h"
#include "editor/components/look/ORVIcons.h"

namespace {

using juce::Colour;

// The word is an index into the mode or accent row that setColourScheme picks by the flag. It is
// used unchecked, so it must stay below 11 for a mode word and below 10 for an accent word.
struct FrameworkColourId {
    int id;
    bool fromAccent;
    unsigned word;
};

// The framework's colour ids and the scheme word each takes.
const FrameworkColourId frameworkColourIds[] = {
    {juce::ResizableWindow::backgroundColourId, false, 0},
    {juce::ComboBox::backgroundColourId, false, 0},
    {juce::PopupMenu::backgroundColourId, false, 0},
    {juce::Slider::textBoxBackgroundColourId, false, 0},
    {juce::TooltipWindow::backgroundColourId, false, 0},
    {juce::BubbleComponent::backgroundColourId, false, 0},
    {juce::ListBox::backgroundColourId, false, 0},
    {juce::TextEditor::backgroundColourId, false, 0},
    {juce::TextEditor::shadowColourId, false, 0},
    {juce::TextButton::buttonColourId, false, 0},
    {juce::TextButton::buttonOnColourId, false, 0},
    {juce::ComboBox::outlineColourId, false, 2},
    {juce::ComboBox::focusedOutlineColourId, false, 2},
    {juce::BubbleComponent::outlineColourId, false, 2},
    {juce::ListBox::outlineColourId, false, 2},
    {juce::ToggleButton::tickDisabledColourId, false, 2},
    {juce::TextEditor::outlineColourId, false, 2},
    {juce::ComboBox::arrowColourId, false, 3},
    {juce::Slider::rotarySliderOutlineColourId, false, 3},
    {juce::Slider::textBoxOutlineColourId, false, 3},
    {juce::TooltipWindow::outlineColourId, false, 3},
    {juce::Label::textColourId, false, 6},
    {juce::ComboBox::textColourId, false, 6},
    {juce::PopupMenu::textColourId, false, 6},
    {juce::Slider::textBoxTextColourId, false, 6},
    {juce::TooltipWindow::textColourId, false, 6},
    {juce::ListBox::textColourId, false, 6},
    {juce::ToggleButton::tickColourId, false, 6},
    {juce::TextEditor::textColourId, false, 6},
    {juce::TextButton::textColourOffId, false, 6},
    {juce::TextButton::textColourOnId, false, 6},
    {juce::AlertWindow::textColourId, false, 6},
    {juce::PopupMenu::headerTextColourId, false, 7},
    {juce::ScrollBar::thumbColourId, false, 10},
    {juce::AlertWindow::outlineColourId, true, 0},
    {juce::ProgressBar::backgroundColourId, true, 0},
    {juce::ProgressBar::foregroundColourId, true, 1},
    {juce::PopupMenu::highlightedBackgroundColourId, true, 2},
    {juce::TextEditor::highlightColourId, true, 2},
    {juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, true, 2},
    {juce::MidiKeyboardComponent::keyDownOverlayColourId, true, 2},
    {juce::PopupMenu::highlightedTextColourId, true, 3},
    {juce::TextEditor::highlightedTextColourId, true, 3},
    {juce::KeyboardComponentBase::upDownButtonBackgroundColourId, true, 4},
    {juce::KeyboardComponentBase::upDownButtonArrowColourId, true, 5},
    {juce::Slider::thumbColourId, true, 6},
    {juce::Slider::rotarySliderFillColourId, true, 7},
    {juce::TextEditor::focusedOutlineColourId, true, 7},
    {juce::CaretComponent::caretColourId, true, 7},
};

} // namespace

// The regular face set here is what the base class returns for plain text, which
// getTypefaceForFont passes on to it.
ORVLookAndFeel::ORVLookAndFeel(ORVColourScheme s) {
    setDefaultSansSerifTypeface(ORVEmbeddedTypefaces().regular);
    setScheme(s);
}

// Bounds the scheme before storing it, because setColourScheme indexes the tables with it
// directly. A scheme {9, 1} is kept as {0, 1}, so the stored value is the one really shown.
void ORVLookAndFeel::setScheme(ORVColourScheme s) {
    scheme = {s.mode < ORV_COLOUR_SCHEME_MODES ? s.mode : 0u, s.accent < ORV_COLOUR_SCHEME_ACCENTS ? s.accent : 0u};
    setColourScheme(scheme);
}

// Expects mode and accent already in range. It replaces the stored colours but repaints nothing
// itself.
void ORVLookAndFeel::setColourScheme(ORVColourScheme s) {
    const uint32_t* mode = ORVColourSchemeModeColours[s.mode];
    const uint32_t* accent = ORVColourSchemeColorColours[s.mode][s.accent];
    for (const FrameworkColourId& c : frameworkColourIds)
        setColour(c.id, Colour(c.fromAccent ? accent[c.word] : mode[c.word]));
    // The alert box draws its own background.
    setColour(juce::AlertWindow::backgroundColourId, Colour(mode[0]).withAlpha(0.0f));
    // Registers the editor's own ids as well; without this, findColour with an ORVColourId in the
    // methods below would have no colour to return.
    for (const ORVColourIdSource& c : ORVOwnColourIds)
        setColour(c.id, Colour(c.fromAccent ? accent[c.word] : mode[c.word]));
}

// Matches the default sans-serif name, which fonts from ORVFont carry, and picks the face by
// style. Other typeface names, and the plain style, go to the base class.
juce::Typeface::Ptr ORVLookAndFeel::getTypefaceForFont(const juce::Font& font) {
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName()) {
        const ORVTypefaces& faces = ORVEmbeddedTypefaces();
        // Tested first, since a bold italic font would also pass the bold test below.
        if (font.isBold() && font.isItalic()) return faces.boldItalic;
        if (font.isBold()) return faces.bold;
        if (font.isItalic()) return faces.italic;
    }
    return LookAndFeel_V4::getTypefaceForFont(font);
}

void ORVLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& base,
                                          bool highlighted, bool down) {
    // Keyboard focus, including that of a child, strengthens the colour; a disabled button is
    // drawn at half its opacity.
    Colour colour = base.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
                        .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    // Pressed takes precedence over hovered, and shifts the colour four times as far.
    if (down)
        colour = colour.contrasting(0.2f);
    else if (highlighted)
        colour = colour.contrasting(0.05f);

    // The 2 pixel stroke is centred on the path, so an inset of 1 keeps its outer half inside the
    // button.
    const juce::Rectangle<float> bounds = button.getLocalBounds().toFloat().reduced(1.0f);
    const float corner = 4.0f;
    const bool flatLeft = button.isConnectedOnLeft(), flatRight = button.isConnectedOnRight();
    const bool flatTop = button.isConnectedOnTop(), flatBottom = button.isConnectedOnBottom();
    juce::Path path;
    // A corner is round only if neither side meeting there is connected. Connected on the left
    // alone, a button has square left corners and round right ones, so neighbours join in a
    // straight edge.
    path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), corner, corner,
                             !(flatLeft || flatTop), !(flatRight || flatTop), !(flatLeft || flatBottom),
                             !(flatRight || flatBottom));
    g.setColour(colour);
    g.fillPath(path);
    g.setColour(button.findColour(juce::ComboBox::outlineColourId));
    g.strokePath(path, juce::PathStrokeType(2.0f));
}

juce::Font ORVLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight) {
    // A height of 20 gives a 12 point-size font, 30 is capped at 15, and heights below 8 count as
    // 8, giving 4.8.
    return ORVFont(std::min(15.0f, static_cast<float>(std::max(8, buttonHeight)) * 0.6f), juce::Font::bold, -0.04f);
}

// Measures with the same font the button is drawn in. The padding equals the height, so a 24 pixel
// button gets its text width plus 24; below 14 it is a fixed 10.
int ORVLookAndFeel::getTextButtonWidthToFitText(juce::TextButton& button, int buttonHeight) {
    return getTextButtonFont(button, buttonHeight).getStringWidth(button.getButtonText()) +
           (buttonHeight < 14 ? 10 : buttonHeight);
}

void ORVLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                  juce::TextLayout& layout) {
    const juce::Rectangle<int> bounds = alert.getLocalBounds();
    // The radius is 2.5 percent of the shorter side but at least 10. For a 400 by 200 window that
    // is 10, the border becomes 2, and the box is inset by 4.
    const int corner = std::max(10, static_cast<int>(0.025f * static_cast<float>(
                                                                  std::min(bounds.getWidth(), bounds.getHeight()))));
    const int border = std::max(2, static_cast<int>(0.25f * static_cast<float>(corner)));
    const juce::Rectangle<float> box = bounds.reduced(2 * border).toFloat();
    const Colour background = alert.findColour(ORVColourIdBackground);
    // The window's own background colour is fully transparent, so this 70 percent fill is the
    // backdrop of the message; the outline over it is opaque.
    g.setColour(background.withAlpha(0.7f));
    g.fillRoundedRectangle(box, static_cast<float>(corner));
    g.setColour(background);
    // The line is 2 * border thick and centred on the box edge, so it reaches border pixels
    // outwards and leaves as many free at the window's edge.
    g.drawRoundedRectangle(box, static_cast<float>(corner), static_cast<float>(2 * border));
    g.setColour(alert.findColour(ORVColourIdText));
    layout.draw(g, textArea.toFloat());
}

juce::Font ORVLookAndFeel::getAlertWindowTitleFont() { return ORVFont(16.0f, juce::Font::bold, -0.03f); }
juce::Font ORVLookAndFeel::getAlertWindowMessageFont() { return ORVFont(15.0f, juce::Font::plain, -0.02f); }

// Uses the scheme's background id, not TextEditor::backgroundColourId, so setting the latter on
// one editor does not change this fill. Inset and radius match drawTextEditorOutline, which keeps
// the outline on the fill's edge.
void ORVLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor) {
    g.setColour(editor.findColour(ORVColourIdBackground));
    g.fillRoundedRectangle(juce::Rectangle<int>(width, height).toFloat().reduced(1.0f), 4.0f);
}

void ORVLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) {
    // The outline marks where typing goes, so a disabled, read-only or unfocused editor has none.
    if (!editor.isEnabled() || editor.isReadOnly() || !editor.hasKeyboardFocus(true)) return;
    g.setColour(editor.findColour(ORVColourIdHighlight));
    g.drawRoundedRectangle(juce::Rectangle<int>(width, height).toFloat().reduced(1.0f), 4.0f, 2.0f);
}

void ORVLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height) {
    g.setColour(findColour(juce::PopupMenu::backgroundColourId));
    g.fillRoundedRectangle(juce::Rectangle<int>(width, height).toFloat(), 4.0f);
}

// The menu background has rounded corners that leave pixels unpainted. An opaque window promises
// to paint all of its area, so it must be declared non-opaque.
void ORVLookAndFeel::preparePopupMenuWindow(juce::Component& window) { window.setOpaque(false); }

// Works from the outside in: each part cuts its strip off r, and the text gets what remains. The
// order of the cuts therefore decides the layout.
void ORVLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                       bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                       const juce::String& text, const juce::String& shortcutKeyText,
                                       const juce::Drawable* icon, const juce::Colour* textColour) {
    if (isSeparator) {
        juce::Rectangle<int> r = area.withTrimmedLeft(5).withTrimmedRight(5);
        const int y = r.getCentreY() - 1;
        // A dark line at 20 percent with a light one at 40 percent directly beneath gives an
        // engraved look on light and dark backgrounds alike.
        g.setColour(Colour(0x33000000));
        g.fillRect(r.getX(), y, r.getWidth(), 1);
        g.setColour(Colour(0x66FFFFFF));
        g.fillRect(r.getX(), y + 1, r.getWidth(), 1);
        return;
    }
    juce::Rectangle<int> r = area.reduced(1);
    Colour ink = textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId);
    // An inactive item is not highlighted under the mouse. For an active one the highlight text
    // colour replaces even a custom text colour, to stay readable on the highlight fill.
    if (isHighlighted && isActive) {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRoundedRectangle(r.toFloat(), 4.0f);
        ink = findColour(juce::PopupMenu::highlightedTextColourId);
    }
    // Set once for the tick, arrow, text and shortcut that follow; inactive items draw these at 30
    // percent.
    g.setColour(ink.withMultipliedAlpha(isActive ? 1.0f : 0.3f));

    r.reduce(std::min(5, area.getWidth() / 20), 0);
    juce::Font font = getPopupMenuFont();
    // A 15 pixel row leaves 13 after the inset, so the font is limited to 10; a 26 pixel row
    // allows about 18 and keeps the menu font's 14.
    const float maxFontHeight = static_cast<float>(r.getHeight()) / 1.3f;
    if (font.getHeight() > maxFontHeight) font.setHeight(maxFontHeight);
    g.setFont(font);

    // The column is taken even with neither icon nor tick, so that ticked and unticked items
    // align. An icon takes half a column more as a gap.
    const juce::Rectangle<float> iconArea = r.removeFromLeft(juce::roundToInt(maxFontHeight)).toFloat();
    if (icon != nullptr) {
        icon->drawWithin(g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                         1.0f);
        r.removeFromLeft(juce::roundToInt(maxFontHeight * 0.5f));
    } else if (isTicked) {
        ORVDrawFontAwesome(g, FontAwesomeIcon::Check, iconArea, font.getHeight() * 0.8f);
        // Drawing the tick left the icon font on g; without this the item's text would be drawn
        // with it.
        g.setFont(font);
    }
    if (hasSubMenu) {
        const float arrowH = 0.6f * font.getAscent();
        // Cutting the strip from r keeps the text and the shortcut clear of the arrow.
        const float x = static_cast<float>(r.removeFromRight(static_cast<int>(arrowH)).getX());
        const float halfH = static_cast<float>(r.getCentreY());
        juce::Path arrow;
        arrow.addTriangle(x, halfH - arrowH * 0.5f, x + arrowH * 0.6f, halfH, x, halfH + arrowH * 0.5f);
        g.fillPath(arrow);
    }
    r.removeFromRight(3);
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);
    if (shortcutKeyText.isNotEmpty()) {
        juce::Font small = font;
        // Three quarters of the item font, so 14 becomes 10.5. It changes a copy, and is drawn
        // last because g's font changes with it.
        small.setHeight(font.getHeight() * 0.75f);
        small.setHorizontalScale(0.95f);
        g.setFont(small);
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void ORVLookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                const juce::String& name) {
    const juce::Font font = getPopupMenuFont().boldened();
    g.setFont(font);
    g.setColour(findColour(juce::PopupMenu::headerTextColourId).withAlpha(0.8f));
    const int x = area.getX() + 3;
    g.drawText(name, x, area.getY(), area.getWidth() - 3, area.getHeight(), juce::Justification::centredLeft, true);
    // The rule fills the space right of the name. In a 200 pixel header at x = 0 with a name 60
    // wide, it runs from 74 to 194; a name that leaves no room gets no line.
    const float lineStart = static_cast<float>(x + font.getStringWidth(name) + 11);
    const float lineEnd = static_cast<float>(area.getRight() - 6);
    if (lineEnd > lineStart) {
        const float y = static_cast<float>(area.getCentreY() + 1);
        g.drawLine(lineStart, y, lineEnd, y);
    }
}

juce::Font ORVLookAndFeel::getPopupMenuFont() { return ORVFont(14.0f, juce::Font::bold, -0.03f); }

void ORVLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight) {
    // The base class fills in both sizes first; the additions then give items 4 more pixels of
    // height and separators 1.
    LookAndFeel_V4::getIdealPopupMenuItemSize(text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    idealWidth += 1;
    idealHeight += isSeparator ? 1 : 4;
}

void ORVLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int width, int height, bool,
                                           juce::MenuBarComponent& bar) {
    g.setColour(bar.findColour(ORVColourIdBar));
    g.fillRect(0, 0, width, height);
}

void ORVLookAndFeel::drawMenuBarItem(juce::Graphics& g, int width, int height, int, const juce::String& text,
                                     bool isMouseOverItem, bool isMenuOpen, bool, juce::MenuBarComponent& bar) {
    // Fill and ink change together as a pair, so the text keeps its contrast. An open menu wins
    // over the mouse, and an idle item has the bar's own colour and so blends into it.
    int fill = ORVColourIdBar, ink = ORVColourIdBarText;
    if (isMenuOpen) {
        fill = ORVColourIdHighlight;
        ink = ORVColourIdHighlightText;
    } else if (isMouseOverItem) {
        fill = ORVColourIdAccent;
        ink = ORVColourIdAccentText;
    }
    const juce::Rectangle<float> box(2.0f, 2.0f, static_cast<float>(width - 4), static_cast<float>(height - 4));
    g.setColour(bar.findColour(fill));
    g.fillRoundedRectangle(box, 4.0f);
    g.setColour(bar.findColour(ink));
    g.setFont(ORVFont(13.0f, juce::Font::bold, -0.03f));
    g.drawFittedText(text, box.toNearestInt(), juce::Justification::centred, 1);
}

void ORVLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                  juce::ComboBox& box) {
    const juce::Rectangle<float> bounds = juce::Rectangle<int>(width, height).toFloat().reduced(1.0f);
    g.setColour(box.findColour(isButtonDown ? int(ORVColourIdBackgroundAlt) : int(juce::ComboBox::backgroundColourId)));
    g.fillRoundedRectangle(bounds, 3.0f);
    g.setColour(box.findColour(juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle(bounds, 3.0f, 2.0f);
    // The arrow is centred 13 pixels from the right edge and is 8 wide: in a 100 pixel box it
    // covers 83 to 91.
    const float x = static_cast<float>(width - 13), y = static_cast<float>(height) * 0.5f;
    juce::Path arrow;
    arrow.addTriangle(x - 4.0f, y - 2.5f, x + 4.0f, y - 2.5f, x, y + 2.5f);
    g.setColour(box.findColour(juce::ComboBox::arrowColourId).withAlpha(box.isEnabled() ? 0.9f : 0.2f));
    g.fillPath(arrow);
}

juce::Font ORVLookAndFeel::getComboBoxFont(juce::ComboBox& box) {
    // A 24 pixel box gets 14.4; from about 27 pixels on, the cap of 16 applies.
    return ORVFont(std::min(16.0f, static_cast<float>(box.getHeight()) * 0.6f), juce::Font::bold, -0.02f);
}

void ORVLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label) {
    // Ends the label 24 pixels before the right edge, at 76 in a 100 pixel box, clear of the arrow
    // drawn by drawComboBox. Moving one means checking the other.
    label.setBounds(1, 1, box.getWidth() - 25, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

juce::Font ORVLookAndFeel::getSliderPopupFont(juce::Slider&) { return ORVFont(14.0f, juce::Font::bold, -0.02f); }

void ORVLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) {
    const juce::Rectangle<int> bounds(width, height);
    g.setColour(findColour(juce::TooltipWindow::backgroundColourId));
    g.fillRect(bounds);
    g.setColour(findColour(juce::TooltipWindow::outlineColourId));
    g.drawRect(bounds, 1);
    juce::AttributedString s;
    s.setJustification(juce::Justification::centred);
    s.append(text, ORVFont(14.0f, juce::Font::bold), findColour(juce::TooltipWindow::textColourId));
    juce::TextLayout layout;
    // Wraps at 400 pixels at most and evens out the line lengths, which avoids a last line of a
    // single word.
    layout.createLayoutWithBalancedLineLengths(s, 400.0f);
    layout.draw(g, bounds.toFloat());
}

// The caller owns the result and sees it through the base type alone.
std::unique_ptr<ORVLookAndFeelBase> MakeORVLookAndFeel(ORVColourScheme scheme) {
    return std::make_unique<ORVLookAndFeel>(scheme);
}

namespace {

// Plain variables without a lock, as both places that change them assert the message thread. The
// pointer is set exactly while the count is above 0.
int sharedHolders = 0;
ORVLookAndFeel* sharedDefault = nullptr;

} // namespace

ORVSharedDefaultLookAndFeel::ORVSharedDefaultLookAndFeel() {
    JUCE_ASSERT_MESSAGE_THREAD
    if (sharedHolders++ == 0) {
        // The first holder creates and installs the instance in light grey; later ones just raise
        // the count.
        sharedDefault = new ORVLookAndFeel({ORVColourSchemeModeLight, ORVColourSchemeColorGrey});
        juce::LookAndFeel::setDefaultLookAndFeel(sharedDefault);
    }
}

ORVSharedDefaultLookAndFeel::~ORVSharedDefaultLookAndFeel() { release(); }

// May be called before destruction: held is cleared the first time, so the destructor's call then
// returns early and one holder is never counted down twice.
void ORVSharedDefaultLookAndFeel::release() {
    JUCE_ASSERT_MESSAGE_THREAD
    if (!held) return;
    held = false;
    if (--sharedHolders == 0) {
        // Uninstalls the instance only if it is still the default, so one set by other code
        // meanwhile stays. This has to precede the delete, or the framework would keep a pointer
        // to a destroyed object.
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == sharedDefault)
            juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        delete sharedDefault;
        // Back to the starting state, so a later holder creates a fresh instance.
        sharedDefault = nullptr;
    }
}

int ORVSharedDefaultLookAndFeel::holders() { return sharedHolders; }
