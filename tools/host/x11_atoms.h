// The framework only looks up (never creates) several window-manager atoms,
// once, when its first window opens; on a fresh virtual display an atom that
// no client has created yet is looked up as none and the first window dies
// with BadAtom. Creating them first takes that race away.
#pragma once

#include <X11/Xlib.h>

inline void orvel_intern_window_manager_atoms() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    static const char* const names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
        "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS",
        "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_NORMAL"};
    for (const char* name : names) XInternAtom(display, name, False);
    XSync(display, False);
    XCloseDisplay(display);
}
