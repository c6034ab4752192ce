// The view container: each patch view over its whole area, the overlay over
// them, and a single patch file dropped on them handed to the patch import,
// through the window's peer as the desktop delivers a drag.
#include "editor_gui_support.h"

using namespace orvel_gui;

namespace {

// Replaces the container's import callback with a recorder, so the tests see which paths would be
// imported. The files under /tmp need not exist, as only their names matter.
struct ViewContainer : ::testing::Test {
    std::unique_ptr<EditorOnDesktop> window;
    OrvelProcessorEditor* editor = nullptr;
    std::vector<juce::String> imported;

    void SetUp() override {
        window = std::make_unique<EditorOnDesktop>();
        editor = window->editor.get();
        // Waits for the patch refresh to finish, then lays the window out, because the drag
        // position is taken from the container's bounds.
        ASSERT_TRUE(pumpUntil([&] { return !editor->patchRefreshTimerForTests().isTimerRunning(); }, 2000));
        editor->performResized();
        // Returning true reports a successful import to the container.
        editor->getViewContainer().importPatchFile = [this](juce::String const& file) {
            imported.push_back(file);
            return true;
        };
    }
    OrvelProcessorEditor::EditorViewContainer& container() { return editor->getViewContainer(); }
    // Drags enter through the peer, so JUCE itself picks the target under the position and asks
    // whether it is interested.
    juce::ComponentPeer& peer() { return *editor->getPeer(); }
    // A point of the patch views in the window's coordinates.
    juce::Point<int> overTheViews() { return container().getBounds().getCentre(); }
};

TEST_F(ViewContainer, TakesOneFileNamedAsAPatch) {
    struct Case {
        juce::StringArray files;
        bool interested;
    };
    // Only the last extension counts, in any letter case. A file merely called syx has none and is
    // refused, as are two patches together and an empty list.
    const Case cases[] = {
        {{"/tmp/a.orvellux-patch"}, true},
        {{"/tmp/a.syx"}, true},
        {{"/tmp/A.SYX"}, true},
        {{"/tmp/Pad.ORVELLUX-PATCH"}, true},
        {{"/tmp/a.orvellux-patch.syx"}, true},
        {{"/tmp/b.orvellux-bank"}, false}, // banks are the window's
        {{"/tmp/a.txt"}, false},
        {{"/tmp/syx"}, false},
        {{"/tmp/a.syx", "/tmp/b.syx"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.joinIntoString(", "));
        EXPECT_EQ(container().isInterestedInFileDrag(c.files), c.interested);
    }
    // The same path was accepted in the table above, so only the disabled state can explain the
    // refusal.
    editor->setEnabled(false);
    EXPECT_FALSE(container().isInterestedInFileDrag({"/tmp/a.syx"}));
    editor->setEnabled(true);
}

TEST_F(ViewContainer, ADraggedPatchShowsTheOverlayAndItsDropImportsIt) {
    const juce::String file = "/tmp/Bright Lead.syx";
    ASSERT_TRUE(peer().handleDragMove({{file}, {}, overTheViews()}));
    ORVOverlay& overlay = editor->getOverlay();
    EXPECT_TRUE(overlay.isShown());
    EXPECT_EQ(overlay.shownTitle(), "Import patch");
    EXPECT_EQ(overlay.shownSubtitle(), "Release the mouse button to import the dragged patch");
    // The overlay covers the views, not the rest of the window.
    EXPECT_EQ(overlay.snapshot().getWidth(), container().getWidth() / 2);
    ASSERT_TRUE(peer().handleDragDrop({{file}, {}, overTheViews()}));
    // JUCE delivers the drop through the message loop, so nothing has been recorded when
    // handleDragDrop returns. The comparison then also proves a single import, with the space in
    // the path intact.
    ASSERT_TRUE(pumpUntil([&] { return !imported.empty(); }, 1000));
    EXPECT_EQ(imported, std::vector<juce::String>{file});
    EXPECT_FALSE(overlay.isShown());
}

TEST_F(ViewContainer, LeavingHidesTheOverlayWithoutAnImport) {
    ASSERT_TRUE(peer().handleDragMove({{"/tmp/a.orvellux-patch"}, {}, overTheViews()}));
    EXPECT_TRUE(editor->getOverlay().isShown());
    peer().handleDragExit({{"/tmp/a.orvellux-patch"}, {}, overTheViews()});
    EXPECT_FALSE(editor->getOverlay().isShown());
    // Leaves time for an import that was wrongly queued to arrive.
    pump(30);
    EXPECT_TRUE(imported.empty());
}

TEST_F(ViewContainer, TwoPatchFilesOrABankAreNotImportedHere) {
    for (const juce::StringArray& files :
         {juce::StringArray{"/tmp/a.syx", "/tmp/b.syx"}, juce::StringArray{"/tmp/bank.orvellux-bank"}}) {
        SCOPED_TRACE(files.joinIntoString(", "));
        peer().handleDragMove({files, {}, overTheViews()});
        // Only the patch overlay is ruled out. The window may show one of its own for a bank,
        // which is also why the results of the drag calls are not checked.
        EXPECT_FALSE(editor->getOverlay().isShown() && editor->getOverlay().shownTitle() == "Import patch");
        peer().handleDragDrop({files, {}, overTheViews()});
        pump(30);
        EXPECT_TRUE(imported.empty());
    }
    // Called straight, as a misdirected drop would: nothing for two files.
    container().filesDropped({"/tmp/a.syx", "/tmp/b.syx"}, 10, 10);
    EXPECT_TRUE(imported.empty());
}

TEST_F(ViewContainer, ADisabledWindowTakesNoDrop) {
    editor->setEnabled(false);
    // Both handlers are called directly, past the interest check that already refuses a disabled
    // window, so each has to refuse by itself.
    container().fileDragEnter({"/tmp/a.syx"}, 10, 10);
    EXPECT_FALSE(editor->getOverlay().isShown());
    container().filesDropped({"/tmp/a.syx"}, 10, 10);
    EXPECT_TRUE(imported.empty());
    editor->setEnabled(true);
}

TEST_F(ViewContainer, GivesEachViewItsWholeArea) {
    // setSize lays out the children before it returns, so their bounds can be read at once.
    container().setSize(900, 400);
    for (juce::Component* child : container().getChildren()) EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(0, 0, 900, 400));
    // The loop above would pass with no children at all. These two checks make sure both views are
    // among them.
    EXPECT_EQ(editor->getSimpleView().getParentComponent(), &container());
    EXPECT_EQ(editor->getAdvancedView().getParentComponent(), &container());
}

} // namespace
