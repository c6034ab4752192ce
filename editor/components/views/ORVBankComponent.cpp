/*
 * Shows one row for each slot of the bank in a list box and turns clicks and drags on it into
 * delegate calls. The component is the list's model, so painting a row asks the delegate afresh
 * for the metadata and the current patch number instead of keeping a copy. The inner list is also
 * the drop target and passes positions back to its owner, which tracks the marked row and works
 * out the move. Changes made elsewhere show up after a call to update.
 */
#include "editor/components/views/ORVBankComponent.h"

#include "editor/components/look/ORVColourScheme.h"
#include "editor/components/look/ORVFonts.h"
#include "patch/stored/patch_record.h"

namespace {

constexpr int BADGE_INSET = 3;
constexpr float BADGE_CORNER = 2.0f;
constexpr int EDIT_BADGE_WIDTH = 24;
constexpr float DROP_THICKNESS = 2.0f;
constexpr float DISABLED_ALPHA = 0.5f;

// Wraps a packed ARGB colour, as returned by the look and feel functions, in a juce::Colour.
juce::Colour word(uint32_t argb) { return juce::Colour(argb); }

} // namespace

ORVBankComponent::BankListBox::BankListBox(ORVBankComponent& o) : juce::ListBox("ORVBankComponent"), owner(o) {}

// Only rows of this list are moved here; files dropped on the window are the
// window's business.
bool ORVBankComponent::BankListBox::isInterestedInDragSource(const SourceDetails& details) {
    // JUCE names the list box itself as the source of a row drag, so comparing with this is enough
    // to recognise it.
    return details.sourceComponent.get() == this;
}

void ORVBankComponent::BankListBox::itemDragEnter(const SourceDetails& details) { owner.dragOver(details.localPosition); }

void ORVBankComponent::BankListBox::itemDragMove(const SourceDetails& details) { owner.dragOver(details.localPosition); }

void ORVBankComponent::BankListBox::itemDragExit(const SourceDetails&) { owner.setDropRow(-1); }

void ORVBankComponent::BankListBox::itemDropped(const SourceDetails& details) {
    owner.dropAt(details.localPosition, details.description);
}

// The final update already asks for the current patch number, so the delegate must be able to
// answer before this constructor returns.
ORVBankComponent::ORVBankComponent(ORVBankComponentDelegate& d) : delegate(d) {
    setOpaque(true);
    list.setModel(this);
    list.setMultipleSelectionEnabled(false);
    // The window's own keys (Cmd+arrows step through the bank) must reach it;
    // a focused list would take the arrows for itself.
    list.setWantsKeyboardFocus(false);
    addAndMakeVisible(list);
    update();
}

// The list calls back into this object as its model, so it is detached before the object comes
// apart.
ORVBankComponent::~ORVBankComponent() { list.setModel(nullptr); }

// Refreshes the row count before selecting. Selecting from code doesn't go through
// listBoxItemClicked, so the delegate isn't told to load a patch. A current number outside the
// bank clears the selection.
void ORVBankComponent::update() {
    list.updateContent();
    const int current = delegate.bankCurrentPatchNumber();
    if (current >= 0 && current < getNumRows())
        list.selectRow(current, false, true);
    else
        list.deselectAllRows();
    // A name or colour can change while row count and selection stay the same, so the rows are
    // repainted in any case.
    list.repaint();
}

void ORVBankComponent::scrollToSelectionVisible() {
    const int row = list.getSelectedRow();
    if (row >= 0) list.scrollToEnsureRowIsOnscreen(row);
}

// Leaves one pixel free on the right, where the visible half of the 2 pixel line drawn by paint
// falls.
void ORVBankComponent::resized() { list.setBounds(getLocalBounds().withTrimmedRight(1)); }

void ORVBankComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(ORVColourIdBackground));
    g.setColour(findColour(ORVColourIdOutline));
    const float x = static_cast<float>(getWidth());
    g.drawLine(x, 0.0f, x, static_cast<float>(getHeight()), 2.0f);
}

// Painted over the list, so a disabled bank looks faded but stays readable; enablementChanged
// triggers the repaint.
void ORVBankComponent::paintOverChildren(juce::Graphics& g) {
    if (isEnabled()) return;
    g.setColour(findColour(ORVColourIdBackground).withAlpha(DISABLED_ALPHA));
    g.fillAll();
}

int ORVBankComponent::getNumRows() { return static_cast<int>(PATCH_BANK_SIZE); }

void ORVBankComponent::paintListBoxItem(int row, juce::Graphics& g, int w, int h, bool selected) {
    const patch_metadata_t meta = delegate.bankMetadataForPatch(row);
    // A colour index beyond the accents falls back to 0, which keeps the lookups below in range.
    const uint32_t colour = meta.color < ORV_COLOUR_SCHEME_ACCENTS ? meta.color : 0;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);

    if (selected) {
        g.fillAll(findColour(ORVColourIdHighlight));
        g.setColour(findColour(ORVColourIdHighlightText));
    } else {
        g.setColour(findColour(ORVColourIdText));
    }
    // strnlen stops at the array's size, so a name that fills its field without a terminating zero
    // is still read within bounds.
    const juce::String name =
        juce::String::fromUTF8(meta.name, static_cast<int>(strnlen(meta.name, sizeof meta.name)));
    g.setFont(ORVFont(13.0f, juce::Font::plain));
    g.drawFittedText(name, h + 1, -1, w - h + 1, h, juce::Justification::centredLeft, 1);

    // A square set in by 3 on each side: a row 24 high gives an 18 by 18 badge. It holds the row
    // number counted from 1.
    const juce::Rectangle<float> badge(BADGE_INSET, BADGE_INSET, fh - 2 * BADGE_INSET, fh - 2 * BADGE_INSET);
    g.setColour(word(ORVLookAndFeelGetColorLight(colour)));
    g.fillRoundedRectangle(badge, BADGE_CORNER);
    g.setColour(word(ORVLookAndFeelGetColorLightText(colour)));
    g.setFont(ORVFont(11.0f, juce::Font::bold, -0.02f));
    g.drawFittedText(juce::String(row + 1), badge.toNearestInt(), juce::Justification::centred, 1, 0.5f);
    g.setColour(word(ORVLookAndFeelGetColorDark(colour)));
    g.drawRoundedRectangle(badge, BADGE_CORNER, 1.0f);

    if (row == delegate.bankCurrentPatchNumber()) {
        // Centres the badge in a square cell that ends 4 pixels before the right edge. With w =
        // 240 and h = 24 it starts at 240 - 24 - 4 + 0 = 212 and ends at 236.
        const juce::Rectangle<float> edit(static_cast<float>(w - h - 4 + (h - EDIT_BADGE_WIDTH) / 2), BADGE_INSET,
                                          EDIT_BADGE_WIDTH, fh - 2 * BADGE_INSET);
        g.setColour(findColour(ORVColourIdHighlight));
        g.fillRoundedRectangle(edit, BADGE_CORNER);
        g.setColour(findColour(ORVColourIdHighlightText));
        g.setFont(ORVFont(11.0f, juce::Font::plain, -0.04f));
        g.drawText("EDIT", edit, juce::Justification::centred, false);
        g.setColour(findColour(ORVColourIdAccent));
        g.drawRoundedRectangle(edit, BADGE_CORNER, 1.0f);
    }

    if (row == drop) {
        g.setColour(findColour(ORVColourIdOutline));
        if (internalDrag)
            g.drawRect(juce::Rectangle<float>(0.0f, 1.0f, fw, fh - 1.0f), DROP_THICKNESS);
        else
            g.drawLine(0.0f, 1.0f, fw, 1.0f, DROP_THICKNESS);
    }
}

// Selecting the patch being edited would reload it from its bank slot and
// lose its unsaved edits: a click on the current row selects nothing.
void ORVBankComponent::listBoxItemClicked(int row, const juce::MouseEvent& e) {
    if (!isEnabled()) return;
    if (row != delegate.bankCurrentPatchNumber()) delegate.bankSelectPatch(row);
    // The current number is asked again after the selection, so a right click on another row opens
    // the menu only if the delegate has made that row current.
    if (e.mods.isRightButtonDown() && row == delegate.bankCurrentPatchNumber())
        delegate.bankShowPopupMenuForPatch(row, e);
}

// Only the patch being edited can be dragged: inside the list to move it,
// out of the window as a patch file.
juce::var ORVBankComponent::getDragSourceDescription(const juce::SparseSet<int>& rows) {
    // Returning an empty var tells JUCE not to start a drag. The left button is required so that a
    // right click for the menu can't turn into one.
    if (rows.size() != 1 || !isEnabled() || !juce::ModifierKeys::currentModifiers.isLeftButtonDown()) return {};
    const int row = rows[0];
    if (row != delegate.bankCurrentPatchNumber()) return {};
    return row;
}

bool ORVBankComponent::shouldDropFilesWhenDraggedExternally(const juce::DragAndDropTarget::SourceDetails& details,
                                                            juce::StringArray& files, bool& canMoveFiles) {
    // The description is checked before anything is exported, so a foreign or outdated drag writes
    // no file.
    const int row = draggedRow(details.description);
    if (row < 0 || row != delegate.bankCurrentPatchNumber()) return false;
    const juce::String path = delegate.bankExportCurrentPatchToTemporaryFile();
    if (path.isEmpty()) return false;
    files.add(path);
    // Lets the receiver move the file instead of copying it, which suits a temporary export.
    canMoveFiles = true;
    return true;
}

// Gives the row held in a drag description, or -1 when it isn't an integer or lies outside the
// bank.
int ORVBankComponent::draggedRow(const juce::var& description) {
    if (!description.isInt() && !description.isInt64()) return -1;
    const int row = static_cast<int>(description);
    return row >= 0 && row < static_cast<int>(PATCH_BANK_SIZE) ? row : -1;
}

void ORVBankComponent::dragOver(juce::Point<int> position) {
    if (!isEnabled()) return;
    internalDrag = true;
    setDropRow(list.getInsertionIndexForPosition(position.x, position.y));
}

// Repaints just the row that loses the mark and the one that gains it. An unchanged row returns
// early, because drag moves arrive for every small pointer step.
void ORVBankComponent::setDropRow(int row) {
    if (row == drop) return;
    const int previous = drop;
    drop = row;
    if (previous >= 0) list.repaintRow(previous);
    if (row >= 0) list.repaintRow(row);
}

// Dragging row 2 to insertion index 5 gives to = 4, as removing the row shifts the later ones up.
// Index 3 gives 2, the row's own place, and nothing moves. Dragging row 5 to index 2 needs no
// correction.
void ORVBankComponent::dropAt(juce::Point<int> position, const juce::var& description) {
    if (isEnabled()) {
        int to = list.getInsertionIndexForPosition(position.x, position.y);
        const int from = draggedRow(description);
        if (from >= 0) {
            // The insertion index counts the dragged row itself.
            if (from < to) --to;
            if (to >= 0 && to != from) {
                delegate.bankMovePatch(from, to);
                list.selectRow(to, false, true);
            }
        }
    }
    // Reached on every path, so the mark also disappears when the drop was refused or changed
    // nothing.
    setDropRow(-1);
}
