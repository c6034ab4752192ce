/*
 * Starts the framework once for the whole test program and gives the tests a message loop they
 * drive by hand, because nothing else dispatches timers, repaints or posted calls. Mouse calls all
 * pass through one function that maps a component's local point to the window's peer and keeps the
 * buttons, keys and a rising clock between events. An editor is opened in a fixed order: prepare
 * the processor, write the settings, create the editor, put it on the desktop; closing goes the
 * other way. Pictures are compared pixel by pixel with stored ones, within a tolerance.
 */
#include "editor_gui_support.h"

namespace juce {
// The framework's own loop step; it is what the run loop calls.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace orvel_gui {

// Share of pixels whose channels differ by more than `tolerance`.
static double differingShare(const juce::Image& a, const juce::Image& b, int tolerance) {
    // Different sizes count as wholly different, which fails any threshold below 1 and keeps the
    // loops within both images.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return 1.0;
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const juce::Colour p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            // A pixel counts once, however many of its channels are off. Alpha is not compared.
            if (std::abs(p.getRed() - q.getRed()) > tolerance || std::abs(p.getGreen() - q.getGreen()) > tolerance ||
                std::abs(p.getBlue() - q.getBlue()) > tolerance)
                ++differing;
        }
    return static_cast<double>(differing) / (static_cast<double>(a.getWidth()) * a.getHeight());
}

void compareWithGolden(const juce::Image& picture, const juce::String& name) {
    const juce::File golden = juce::File(ORVEL_EDITOR_GOLDENS).getChildFile(name + ".png");
    const juce::File seen = juce::File::getCurrentWorkingDirectory().getChildFile("seen_" + name + ".png");
    juce::PNGImageFormat png;
    {
        // A FileOutputStream opened on an existing file appends to it, so the old picture has to
        // go first. The block closes the stream before anything else uses the file.
        seen.deleteFile();
        juce::FileOutputStream out(seen);
        ASSERT_TRUE(png.writeImageToStream(picture, out));
    }
    if (juce::SystemStats::getEnvironmentVariable("ORVEL_UPDATE_GOLDENS", {}) == "1") {
        golden.deleteFile();
        juce::FileOutputStream out(golden);
        ASSERT_TRUE(png.writeImageToStream(picture, out));
        // Skipping keeps a run that only rewrote its reference from being reported as a pass. Like
        // the ASSERT macros, it returns from this function alone; the calling test goes on.
        GTEST_SKIP() << "golden rewritten: " << golden.getFullPathName();
    }
    ASSERT_TRUE(golden.existsAsFile()) << golden.getFullPathName();
    const juce::Image expected = juce::ImageFileFormat::loadFrom(golden);
    ASSERT_TRUE(expected.isValid());
    // For a picture of 1250 x 720, which is 900000 pixels, fewer than 1800 may differ by more than
    // 24 in a channel.
    EXPECT_LT(differingShare(picture, expected, 24), 0.002) << "see " << seen.getFullPathName();
}


namespace {

struct GuiEnvironment : ::testing::Environment {
    void SetUp() override { juce::initialiseJuce_GUI(); }
    void TearDown() override { juce::shutdownJuce_GUI(); }
};

// Registered while globals are initialised, before main runs the tests. The test framework takes
// ownership of the object; the variable exists just to make the call happen.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace

void pump(int ms) {
    const double end = juce::Time::getMillisecondCounterHiRes() + ms;
    // The 1 ms sleep comes only when the queue is empty, so a burst of messages is handled without
    // delay and an idle wait does not spin. One long message can overrun the end.
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true)) juce::Thread::sleep(1);
}

bool pumpUntil(const std::function<bool()>& done, int ms) {
    const double end = juce::Time::getMillisecondCounterHiRes() + ms;
    // The condition is tested before the clock, so one that already holds returns true at once,
    // without dispatching, even with ms = 0.
    while (!done()) {
        if (juce::Time::getMillisecondCounterHiRes() >= end) return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true)) juce::Thread::sleep(1);
    }
    return true;
}

void Mouse::send(juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods) {
    juce::ComponentPeer* peer = top.getPeer();
    ASSERT_NE(peer, nullptr);
    const juce::Point<float> inPeer =
        peer->getComponent().getLocalPoint(&target, local.toFloat());
    // Each event is stamped 20 ms further ahead, so timestamps rise even when several events are
    // sent within the same millisecond.
    time += 20;
    mods = mods.withFlags(keysHeld.getRawFlags());
    // Components may ask for the current modifiers instead of reading the event, so the global
    // state has to agree before the peer delivers it.
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis() + time);
}

void Mouse::wheel(juce::Component& target, juce::Point<int> local, float deltaY) {
    // The move puts the pointer over the target first, and also sets the held keys as the current
    // modifiers, since the wheel call carries none.
    moveTo(target, local);
    juce::ComponentPeer* peer = top.getPeer();
    ASSERT_NE(peer, nullptr);
    juce::MouseWheelDetails details{};
    details.deltaY = deltaY;
    time += 20;
    peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse,
                           peer->getComponent().getLocalPoint(&target, local.toFloat()),
                           juce::Time::currentTimeMillis() + time, details);
}

void Mouse::moveTo(juce::Component& target, juce::Point<int> local) { send(target, local, held); }

void Mouse::press(juce::Component& target, juce::Point<int> local, bool right) {
    // Moving first gives the target its enter and hover before the button goes down, as with a
    // real mouse.
    moveTo(target, local);
    held = juce::ModifierKeys(right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
    juce::ModifierKeys::currentModifiers = held;
    send(target, local, held);
}

void Mouse::dragTo(juce::Component& target, juce::Point<int> local) { send(target, local, held); }

void Mouse::release(juce::Component& target, juce::Point<int> local) {
    // Cleared before sending: an event without button flags is what the peer takes as the release.
    held = {};
    juce::ModifierKeys::currentModifiers = held;
    send(target, local, held);
}

void writeSettings(OrvelProcessor& processor, const juce::StringPairArray& values) {
    juce::PropertiesFile* file = processor.settings().getUserSettings();
    ASSERT_NE(file, nullptr);
    // Starts from nothing, so values stored by an earlier test or run cannot reach this one.
    file->clear();
    for (const juce::String& key : values.getAllKeys()) file->setValue(key, values[key]);
}

EditorOnDesktop::EditorOnDesktop(bool softwareRenderer, const juce::StringPairArray& settings) {
    processor = std::make_unique<OrvelProcessor>();
    processor->setRateAndBufferSizeDetails(48000.0, 480);
    processor->prepareToPlay(48000.0, 480);
    juce::StringPairArray values = settings;
    // A default only: a caller that sets this key itself keeps its value.
    if (softwareRenderer && !values.containsKey("UseSoftwareRenderer")) values.set("UseSoftwareRenderer", "1");
    writeSettings(*processor, values);
    editor.reset(static_cast<OrvelProcessorEditor*>(processor->createEditorIfNeeded()));
    editor->setTopLeftPosition(0, 0);
    // The display's own pointer stays clear of the window, so no widget is
    // hovered (help text, value bubbles) unless a test moves there.
    juce::Desktop::setMousePosition({1919, 1199});
    // A temporary window is left alone by the window manager, at its own size.
    editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor->setVisible(true);
    pump(30);
}

EditorOnDesktop::~EditorOnDesktop() { close(); }

void EditorOnDesktop::close() {
    // May be called repeatedly, and after a test has reset the editor itself. The editor goes
    // before the processor it was created by.
    if (editor != nullptr) {
        editor->removeFromDesktop();
        editor.reset();
    }
    if (processor != nullptr) {
        processor->releaseResources();
        processor.reset();
    }
}

void renderBlocks(OrvelProcessor& processor, int blocks, const juce::MidiBuffer& midi) {
    juce::AudioBuffer<float> buffer(2, 480);
    for (int b = 0; b < blocks; ++b) {
        buffer.clear();
        // A fresh buffer for each block, because processBlock may change the one it gets; this
        // also keeps the midi from playing again in later blocks.
        juce::MidiBuffer events;
        if (b == 0) events = midi;
        processor.processBlock(buffer, events);
    }
}

} // namespace orvel_gui

// Before any window of this program opens (the X headers come last: their
// macros would clash with the framework's names above).
#include "tools/host/x11_atoms.h"

namespace {
// The comma expression makes the call and yields true, so that initialising a constant runs it
// before main.
const bool windowManagerAtomsInterned = (orvel_intern_window_manager_atoms(), true);
} // namespace
