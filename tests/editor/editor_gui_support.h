// The GUI test program's helpers: the message loop run for a while, mouse
// events delivered through the window's peer as the X layer delivers them,
// and a processor with its editor on the desktop.
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "editor/OrvelProcessorEditor.h"
#include "plugin/OrvelProcessor.h"

namespace orvel_gui {

// Dispatches messages (timers, repaints, async calls) for `ms` milliseconds.
void pump(int ms);
// Dispatches until `done` holds or `ms` pass; returns whether it held.
bool pumpUntil(const std::function<bool()>& done, int ms);

// Mouse events at a point of `target`, sent through its top-level peer.
class Mouse {
public:
    explicit Mouse(juce::Component& topLevel) : top(topLevel) {}

    void moveTo(juce::Component& target, juce::Point<int> local);
    void press(juce::Component& target, juce::Point<int> local, bool right = false);
    void dragTo(juce::Component& target, juce::Point<int> local);
    void release(juce::Component& target, juce::Point<int> local);
    void click(juce::Component& target, juce::Point<int> local) {
        press(target, local);
        release(target, local);
    }
    // Keys held with every following event (Shift for fine drags).
    void holdKeys(juce::ModifierKeys keys) { keysHeld = keys; }
    void wheel(juce::Component& target, juce::Point<int> local, float deltaY);

private:
    void send(juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods);
    juce::Component& top;
    juce::int64 time = 0;
    juce::ModifierKeys held, keysHeld;
};

// The settings the editor reads, written before it is made.
void writeSettings(OrvelProcessor& processor, const juce::StringPairArray& values);

// A prepared processor and its editor, shown on the desktop.
struct EditorOnDesktop {
    std::unique_ptr<OrvelProcessor> processor;
    std::unique_ptr<OrvelProcessorEditor> editor;

    explicit EditorOnDesktop(bool softwareRenderer = true, const juce::StringPairArray& settings = {});
    ~EditorOnDesktop();
    void close();
    Mouse mouse() { return Mouse(*editor); }
};

// A test with the editor open on the desktop, its first bank refreshes run.
struct EditorWindowTest : ::testing::Test {
    std::unique_ptr<EditorOnDesktop> window;
    OrvelProcessorEditor* editor = nullptr;
    OrvelProcessor* processor = nullptr;

    void SetUp() override {
        window = std::make_unique<EditorOnDesktop>();
        editor = window->editor.get();
        processor = window->processor.get();
        ASSERT_TRUE(pumpUntil([&] { return !editor->bankRefreshTimerForTests().isTimerRunning(); }, 2000));
    }
    void TearDown() override { window.reset(); }
};

// Renders `blocks` blocks of 480 frames at 48 kHz with `midi` in the first.
void renderBlocks(OrvelProcessor& processor, int blocks, const juce::MidiBuffer& midi = {});

// Compares a picture with tests/editor/goldens/<name>.png (a small share of
// pixels may differ by anti-aliasing); writes what was seen beside the test
// run, and rewrites the golden instead when ORVEL_UPDATE_GOLDENS=1.
void compareWithGolden(const juce::Image& picture, const juce::String& name);

} // namespace orvel_gui
