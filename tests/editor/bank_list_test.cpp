// The bank list: its rows and selection, clicks and the context menu, which
// rows may be dragged, where a dragged row lands, the drag out as a file, the
// badge colours; and in the real window, that a click on the patch being
// edited keeps its unsaved edits.
#include "editor/components/look/ORVLookAndFeel.h"
#include "editor/components/views/ORVBankComponent.h"
#include "editor_gui_support.h"

#include <cstring>
#include <utility>
#include <vector>

using namespace orvel_gui;

namespace {

// A delegate that records what the list asks; selecting makes a patch current
// only when `selectAdopts` holds (a window that refuses keeps the old one).
struct FakeBank : ORVBankComponentDelegate {
    int current = 0;
    bool selectAdopts = true;
    std::vector<int> selects, menus;
    std::vector<std::pair<int, int>> moves;
    juce::String exportPath;
    int exports = 0;
    unsigned char colour = 0;

    patch_metadata_t bankMetadataForPatch(int index) override {
        patch_metadata_t m{};
        if (index < 0 || index >= 200) return m;
        const juce::String name = "Patch " + juce::String(index + 1);
        std::strncpy(m.name, name.toRawUTF8(), sizeof m.name - 1);
        m.color = colour;
        return m;
    }
    void bankSelectPatch(int index) override {
        selects.push_back(index);
        if (selectAdopts) current = index;
    }
    int bankCurrentPatchNumber() override { return current; }
    void bankShowPopupMenuForPatch(int index, juce::MouseEvent const&) override { menus.push_back(index); }
    bool bankMovePatch(int from, int to) override {
        moves.emplace_back(from, to);
        return true;
    }
    juce::String bankExportCurrentPatchToTemporaryFile() override {
        ++exports;
        return exportPath;
    }
};

// The list alone in a top-level window, in the editor's look.
struct BankFixture : ::testing::Test {
    FakeBank fake;
    ORVLookAndFeel laf{{0, 0}};
    std::unique_ptr<ORVBankComponent> bank;

    void SetUp() override {
        bank = std::make_unique<ORVBankComponent>(fake);
        bank->setLookAndFeel(&laf);
        bank->setBounds(0, 0, 194, 400);
        bank->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        bank->setVisible(true);
        pump(10);
    }
    void TearDown() override {
        bank->removeFromDesktop();
        bank->setLookAndFeel(nullptr);
        bank.reset();
    }
    juce::ListBox& list() { return bank->listBox(); }
    juce::Point<int> rowCentre(int row) { return list().getRowPosition(row, true).getCentre(); }
    // A point whose insertion index is `index` (the boundary above that row).
    juce::Point<int> insertionPoint(int index) {
        return {20, index * list().getRowHeight() - list().getViewport()->getViewPositionY()};
    }
    juce::DragAndDropTarget::SourceDetails dragOf(const juce::var& description, juce::Point<int> at) {
        return {description, &list(), at};
    }
    juce::DragAndDropTarget& target() { return dynamic_cast<juce::DragAndDropTarget&>(list()); }
    Mouse mouse() { return Mouse(*bank); }
};

TEST_F(BankFixture, UpdateSelectsTheCurrentPatchAndScrollsItIntoView) {
    EXPECT_EQ(bank->getNumRows(), 200);
    EXPECT_EQ(list().getName(), "ORVBankComponent");
    EXPECT_EQ(list().getSelectedRow(), 0);
    fake.current = 150;
    bank->update();
    EXPECT_EQ(list().getNumSelectedRows(), 1);
    EXPECT_EQ(list().getSelectedRow(), 150);
    const juce::Rectangle<int> shown = list().getRowPosition(150, true);
    EXPECT_GE(shown.getY(), 0);
    EXPECT_LE(shown.getBottom(), list().getHeight());
    // Scrolled away by hand, the selection is brought back on request.
    list().getViewport()->setViewPosition(0, 0);
    ASSERT_GE(list().getRowPosition(150, true).getY(), list().getHeight());
    bank->scrollToSelectionVisible();
    EXPECT_GE(list().getRowPosition(150, true).getY(), 0);
    EXPECT_LE(list().getRowPosition(150, true).getBottom(), list().getHeight());
    // A current number the bank does not hold selects nothing.
    fake.current = -1;
    bank->update();
    EXPECT_EQ(list().getNumSelectedRows(), 0);
}

TEST_F(BankFixture, ClicksSelectOtherRowsAndNeverTheCurrentOne) {
    struct Case {
        const char* what;
        int row;
        bool right;
        bool adopts;
        bool enabled;
        std::vector<int> selects, menus;
    };
    const Case cases[] = {
        {"left on another row", 5, false, true, true, {5}, {}},
        // Reselecting the current patch would reload it and lose its edits.
        {"left on the current row", 0, false, true, true, {}, {}},
        {"right on the current row", 0, true, true, true, {}, {0}},
        {"right on another row that becomes current", 7, true, true, true, {7}, {7}},
        {"right on another row that stays unselected", 7, true, false, true, {7}, {}},
        {"left while disabled", 5, false, true, false, {}, {}},
    };
    for (const Case& c : cases) {
        fake.current = 0;
        fake.selects.clear();
        fake.menus.clear();
        fake.selectAdopts = c.adopts;
        bank->update();
        bank->setEnabled(c.enabled);
        Mouse m = mouse();
        m.press(list(), rowCentre(c.row), c.right);
        m.release(list(), rowCentre(c.row));
        EXPECT_EQ(fake.selects, c.selects) << c.what;
        EXPECT_EQ(fake.menus, c.menus) << c.what;
        bank->setEnabled(true);
    }
}

TEST_F(BankFixture, OnlyTheCurrentRowCanBeDragged) {
    fake.current = 4;
    bank->update();
    auto describe = [&](std::initializer_list<int> rows) {
        juce::SparseSet<int> set;
        for (int r : rows) set.addRange({r, r + 1});
        return bank->getDragSourceDescription(set);
    };
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(static_cast<int>(describe({4})), 4);
    EXPECT_TRUE(describe({5}).isVoid());
    EXPECT_TRUE(describe({4, 5}).isVoid());
    EXPECT_TRUE(describe({}).isVoid());
    bank->setEnabled(false);
    EXPECT_TRUE(describe({4}).isVoid());
    bank->setEnabled(true);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(describe({4}).isVoid());
    juce::ModifierKeys::currentModifiers = {};
}

TEST_F(BankFixture, DraggingARowThatIsNotCurrentStartsNothing) {
    // The window refuses the selection: the pressed row stays not current.
    fake.current = 2;
    fake.selectAdopts = false;
    bank->update();
    Mouse m = mouse();
    m.press(list(), rowCentre(6));
    for (int dy = 4; dy <= 40; dy += 4) m.dragTo(list(), rowCentre(6) + juce::Point<int>(0, dy));
    EXPECT_FALSE(bank->isDragAndDropActive());
    m.release(list(), rowCentre(8));
    EXPECT_TRUE(fake.moves.empty());
    EXPECT_EQ(fake.selects, std::vector<int>{6}); // only the click's selection

    // The current row drags.
    m.press(list(), rowCentre(2));
    for (int dy = 4; dy <= 40; dy += 4) m.dragTo(list(), rowCentre(2) + juce::Point<int>(0, dy));
    EXPECT_TRUE(bank->isDragAndDropActive());
    EXPECT_EQ(static_cast<int>(bank->getCurrentDragDescription()), 2);
    // Released on the list: the row lands where the pointer is.
    m.release(list(), rowCentre(2) + juce::Point<int>(0, 40));
    EXPECT_EQ(fake.moves, (std::vector<std::pair<int, int>>{{2, 3}}));
    EXPECT_TRUE(pumpUntil([&] { return !bank->isDragAndDropActive(); }, 2000));
}

TEST_F(BankFixture, DropIndices) {
    struct Case {
        int from;
        int insertion; // -1: beside the list
        int to;        // -1: nothing moves
    };
    const Case cases[] = {
        {5, 5, -1},   // above itself
        {5, 6, -1},   // just below itself
        {5, 7, 6},    // one further down
        {5, 0, 0},    // to the top
        {5, 4, 4},    // one up
        {0, 200, 199}, // below the last row
        {199, 0, 0},
        {199, 200, -1},
        {199, 199, -1},
        {3, -1, -1},
    };
    for (const Case& c : cases) {
        fake.moves.clear();
        fake.current = c.from;
        bank->update();
        const juce::Point<int> at = c.insertion < 0 ? juce::Point<int>(-5, 10) : insertionPoint(c.insertion);
        ASSERT_EQ(list().getInsertionIndexForPosition(at.x, at.y), c.insertion) << c.from << " to " << c.insertion;
        target().itemDragEnter(dragOf(c.from, at));
        target().itemDropped(dragOf(c.from, at));
        const std::vector<std::pair<int, int>> expected =
            c.to < 0 ? std::vector<std::pair<int, int>>{} : std::vector<std::pair<int, int>>{{c.from, c.to}};
        EXPECT_EQ(fake.moves, expected) << c.from << " to " << c.insertion;
        if (c.to >= 0) {
            EXPECT_EQ(list().getSelectedRow(), c.to);
        }
        EXPECT_EQ(bank->dropRow(), -1);
    }
    // Disabled, a drop moves nothing.
    fake.moves.clear();
    bank->setEnabled(false);
    target().itemDropped(dragOf(5, insertionPoint(0)));
    EXPECT_TRUE(fake.moves.empty());
}

TEST_F(BankFixture, AHoveringDragMarksItsInsertionRow) {
    EXPECT_FALSE(bank->hasSeenInternalDrag());
    juce::Component other;
    EXPECT_FALSE(target().isInterestedInDragSource({0, &other, {}}));
    EXPECT_TRUE(target().isInterestedInDragSource(dragOf(0, {})));
    target().itemDragEnter(dragOf(0, insertionPoint(3)));
    EXPECT_TRUE(bank->hasSeenInternalDrag());
    EXPECT_EQ(bank->dropRow(), 3);
    target().itemDragMove(dragOf(0, insertionPoint(9)));
    EXPECT_EQ(bank->dropRow(), 9);
    target().itemDragExit(dragOf(0, insertionPoint(9)));
    EXPECT_EQ(bank->dropRow(), -1);
    EXPECT_TRUE(bank->hasSeenInternalDrag()); // for good
}

TEST_F(BankFixture, DraggingOutAsksForTheTemporaryFileOfTheCurrentPatch) {
    fake.current = 8;
    juce::StringArray files;
    bool canMove = false;
    fake.exportPath = "/tmp/private/009-Patch.orvellux-patch";
    EXPECT_TRUE(bank->shouldDropFilesWhenDraggedExternally(dragOf(8, {}), files, canMove));
    EXPECT_EQ(files, juce::StringArray(fake.exportPath));
    EXPECT_TRUE(canMove);
    // A failed export refuses the drag.
    files.clear();
    canMove = false;
    fake.exportPath.clear();
    EXPECT_FALSE(bank->shouldDropFilesWhenDraggedExternally(dragOf(8, {}), files, canMove));
    EXPECT_TRUE(files.isEmpty());
    EXPECT_FALSE(canMove);
    // The dragged row is no longer the patch being edited: nothing is written.
    const int asked = fake.exports;
    fake.exportPath = "/tmp/x.orvellux-patch";
    fake.current = 9;
    EXPECT_FALSE(bank->shouldDropFilesWhenDraggedExternally(dragOf(8, {}), files, canMove));
    EXPECT_EQ(fake.exports, asked);
}

TEST_F(BankFixture, BadgeColoursOutsideTheNineDrawAsGrey) {
    auto paintRow = [&](unsigned char colour) {
        fake.colour = colour;
        juce::Image image(juce::Image::RGB, 194, 22, true);
        juce::Graphics g(image);
        bank->paintListBoxItem(3, g, 194, 22, false);
        return image;
    };
    auto same = [](const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) return false;
        return true;
    };
    const juce::Image grey = paintRow(0);
    EXPECT_TRUE(same(paintRow(9), grey));
    EXPECT_TRUE(same(paintRow(200), grey));
    EXPECT_FALSE(same(paintRow(3), grey));
    // The badge holds the light colour of the patch colour.
    const juce::Image yellow = paintRow(3);
    EXPECT_EQ(yellow.getPixelAt(5, 11).getARGB() | 0xFF000000u, ORVLookAndFeelGetColorLight(3) | 0xFF000000u);
}

//==============================================================================
// In the window.

struct BankInWindow : EditorWindowTest {

    unsigned char volume() {
        const juce::ScopedLock sl(processor->stateLock);
        return *patch_param(processor->currentState().currentPatch.param, {METAPATCH_SECTION_GENERAL, 0, 0, 0});
    }
    unsigned long undoPosition() {
        const juce::ScopedLock sl(processor->stateLock);
        return processor->undoHistory().position();
    }
    juce::Point<int> rowCentre(int row) { return editor->getBankList().listBox().getRowPosition(row, true).getCentre(); }
};

TEST_F(BankInWindow, ClickingThePatchBeingEditedKeepsItsEdits) {
    ORVBankComponent& bank = editor->getBankList();
    EXPECT_EQ(bank.listBox().getSelectedRow(), 0);
    const unsigned char edited = static_cast<unsigned char>(volume() == 40 ? 41 : 40);
    editor->pushTransaction(patch_transaction_t::set({METAPATCH_SECTION_GENERAL, 0}, 0, edited));
    ASSERT_TRUE(pumpUntil([&] { return !editor->flushTimerForTests().isTimerRunning(); }, 2000));
    ASSERT_EQ(volume(), edited);
    const unsigned long steps = undoPosition();

    Mouse mouse = window->mouse();
    for (bool right : {false, true}) {
        mouse.press(bank.listBox(), rowCentre(0), right);
        mouse.release(bank.listBox(), rowCentre(0));
        pump(80); // any patch refresh would have run
        EXPECT_EQ(volume(), edited) << (right ? "right" : "left");
        EXPECT_EQ(undoPosition(), steps) << (right ? "right" : "left");
        EXPECT_EQ(editor->currentPatchNumber(), 0);
        // The window's keys (Cmd+arrows through the bank) stay the window's.
        EXPECT_FALSE(bank.listBox().hasKeyboardFocus(false));
    }

    // The right click opened the bank's context menu; a click elsewhere would
    // only close it.
    juce::PopupMenu::dismissAllActiveMenus();
    pump(50);

    // Another row is selected at once, and the list follows.
    mouse.click(bank.listBox(), rowCentre(3));
    EXPECT_EQ(editor->currentPatchNumber(), 3);
    EXPECT_EQ(undoPosition(), steps + 1);
    EXPECT_TRUE(pumpUntil([&] { return bank.listBox().getSelectedRow() == 3; }, 2000));
}

TEST_F(BankInWindow, AMoveKeepsTheEditedPatchSelected) {
    ORVBankComponent& bank = editor->getBankList();
    processor->setPatchIndex(2);
    // The patch refresh 50 ms after the broadcast selects it.
    ASSERT_TRUE(pumpUntil([&] { return bank.listBox().getSelectedRow() == 2; }, 2000));
    const juce::String moved = juce::String::fromUTF8(editor->bankMetadataForPatch(2).name);
    auto& target = dynamic_cast<juce::DragAndDropTarget&>(bank.listBox());
    const juce::Point<int> below6{20, 6 * bank.listBox().getRowHeight()};
    target.itemDropped({2, &bank.listBox(), below6});
    EXPECT_EQ(juce::String::fromUTF8(editor->bankMetadataForPatch(5).name), moved);
    EXPECT_EQ(editor->currentPatchNumber(), 5);
    EXPECT_EQ(bank.listBox().getSelectedRow(), 5);
    // The refreshes that follow the move keep it there.
    pump(300);
    EXPECT_EQ(bank.listBox().getSelectedRow(), 5);
}

} // namespace
