#include "orvel_host_input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <unistd.h>

namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

constexpr useconds_t EVENT_GAP_US = 20000;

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

void collect(Display* d, Window w, std::vector<std::string>& out, int depth) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name != nullptr) {
            if (*name != 0) out.emplace_back(name);
            XFree(name);
        }
    }
    if (depth == 0) return;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return;
    for (unsigned k = 0; k < count; ++k) collect(d, children[k], out, depth - 1);
    if (children != nullptr) XFree(children);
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
    XFlush(d);
    usleep(EVENT_GAP_US);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    usleep(EVENT_GAP_US);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

bool OrvelXInput::key(const std::string& spec) {
    if (display == nullptr) return false;
    Display* d = dpy(display);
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
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
        XTestFakeKeyEvent(d, *it, False, CurrentTime);
        XFlush(d);
        usleep(EVENT_GAP_US);
    }
    return true;
}

std::vector<std::string> OrvelXInput::windowNames() {
    std::vector<std::string> out;
    if (display == nullptr) return out;
    Display* d = dpy(display);
    collect(d, DefaultRootWindow(d), out, 3);
    return out;
}
