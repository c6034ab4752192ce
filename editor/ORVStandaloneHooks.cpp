/*
 * Shows JUCE's device selector, bound to the standalone holder's device manager, in a modal dialog
 * and passes the dialog's result to the caller's callback; closing asks the running application
 * object to quit.
 */
#include "editor/ORVStandaloneHooks.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace {

constexpr int DIALOG_WIDTH = 500;
constexpr int DIALOG_HEIGHT = 450;
constexpr int MAX_CHANNELS = 2;

} // namespace

void ORVOpenAudioSettingsDialog(std::function<void(int)> done) {
    juce::StandalonePluginHolder* holder = juce::StandalonePluginHolder::getInstance();
    if (holder == nullptr) {
        if (done) done(0);
        return;
    }
    // No minimum channel count and at most 2 in each direction; MIDI inputs are offered, MIDI
    // outputs are not, and channels appear as stereo pairs.
    auto* selector = new juce::AudioDeviceSelectorComponent(holder->deviceManager, 0, MAX_CHANNELS, 0, MAX_CHANNELS,
                                                            true, false, true, false);
    selector->setSize(DIALOG_WIDTH, DIALOG_HEIGHT);
    juce::DialogWindow::LaunchOptions options;
    // The dialog owns the selector from here on.
    options.content.setOwned(selector);
    options.dialogTitle = "Audio/MIDI Settings";
    options.dialogBackgroundColour =
        selector->getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    juce::DialogWindow* window = options.create();
    // Returns at once. The last argument has the window delete itself when dismissed, so nothing
    // here may keep or delete the pointer.
    window->enterModalState(true, juce::ModalCallbackFunction::create([done](int result) {
                                if (done) done(result);
                            }),
                            true);
}

void ORVCloseWindow() {
    if (juce::JUCEApplicationBase* app = juce::JUCEApplicationBase::getInstance()) app->systemRequestedQuit();
}
