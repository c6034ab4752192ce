// Real input for the editor tests: mouse clicks and key presses sent to the
// display through the X test extension, as a user's would arrive, and the
// colours the screen shows. Kept apart from the
// framework's headers, whose names the X headers' macros would clash with.
#pragma once

#include <string>
#include <vector>

class OrvelXInput {
public:
    OrvelXInput();
    ~OrvelXInput();
    OrvelXInput(const OrvelXInput&) = delete;
    OrvelXInput& operator=(const OrvelXInput&) = delete;

    bool ok() const { return display != nullptr; }
    // A left click at a point of the screen.
    void click(int x, int y);
    // The pointer to a point of the screen, without a click.
    void move(int x, int y);
    // A key with its modifiers, written as "ctrl+shift+n", "ctrl+Down",
    // "Escape", "Return" (X key names).
    bool key(const std::string& spec);
    // The colour (0xRRGGBB) shown at a point of the screen.
    unsigned pixel(int x, int y);

private:
    void* display = nullptr;
};
