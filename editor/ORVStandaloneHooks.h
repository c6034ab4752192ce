// What only the standalone application does: its audio and MIDI device
// dialog and closing its window. In the plug-in both do nothing.
#pragma once

#include <functional>

// Shows the device dialog; `done` gets its result once it closes (at once,
// with 0, where there is no dialog to show).
void ORVOpenAudioSettingsDialog(std::function<void(int)> done);
// Closes the application's window, which ends the application.
void ORVCloseWindow();
