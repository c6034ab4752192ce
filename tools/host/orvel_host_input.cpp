/*
 * Drives the X server through one connection, which the constructor opens and every later call
 * shares. Input goes out as XTest events and is flushed at once, while colours are read back from
 * the root window. With no display or no XTest extension the pointer stays null, and each call
 * then returns without effect.
 */
#include "orvel_host_input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <unistd.h>
#include <cstdio>

namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

constexpr useconds_t EVENT_GAP_US = 5000;

// A separator met while no part has begun is kept as text, so "ctrl++" gives "ctrl" and "+".
std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::string part;
    for (char c : s) {
        if (c == by && !part.empty()) {
            out.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) out.push_back(part);
    return out;
}

} // namespace

OrvelXInput::OrvelXInput() {
    Display* d = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (d != nullptr && !XTestQueryExtension(d, &event, &error, &major, &minor)) {
        XCloseDisplay(d);
        d = nullptr;
    }
    display = d;
}

OrvelXInput::~OrvelXInput() {
    if (display != nullptr) XCloseDisplay(dpy(display));
}

void OrvelXInput::click(int x, int y) {
    if (display == nullptr) return;
    Display* d = dpy(display);
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    // Xlib buffers requests; without the flush the pause would pass before the server saw the
    // motion.
    XFlush(d);
    usleep(EVENT_GAP_US);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    usleep(EVENT_GAP_US);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

void OrvelXInput::move(int x, int y) {
    if (display == nullptr) return;
    XTestFakeMotionEvent(dpy(display), -1, x, y, CurrentTime);
    XFlush(dpy(display));
}

bool OrvelXInput::key(const std::string& spec) {
    if (display == nullptr) return false;
    Display* d = dpy(display);
    // Every name is resolved before the first press, so an unknown one returns false with no key
    // left held down.
    std::vector<KeyCode> codes;
    for (const std::string& part : split(spec, '+')) {
        KeySym sym = NoSymbol;
        if (part == "ctrl") sym = XK_Control_L;
        else if (part == "shift") sym = XK_Shift_L;
        else if (part == "comma") sym = XK_comma;
        else sym = XStringToKeysym(part.c_str());
        if (sym == NoSymbol) return false;
        const KeyCode code = XKeysymToKeycode(d, sym);
        if (code == 0) return false;
        codes.push_back(code);
    }
    for (KeyCode c : codes) {
        XTestFakeKeyEvent(d, c, True, CurrentTime);
        XFlush(d);
        usleep(EVENT_GAP_US);
    }
    // Released in reverse, so "ctrl+shift+n" lets go of n, then shift, then ctrl.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
        XTestFakeKeyEvent(d, *it, False, CurrentTime);
        XFlush(d);
        usleep(EVENT_GAP_US);
    }
    return true;
}

unsigned OrvelXInput::pixel(int x, int y) {
    if (display == nullptr) return 0;
    Display* d = dpy(display);
    // The point must lie inside the root window, or the server answers with BadMatch.
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Keeps the low 24 bits; black and a failed read both give 0.
    return static_cast<unsigned>(p & 0xFFFFFFu);
}
