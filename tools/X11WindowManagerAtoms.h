#pragma once

#include <dlfcn.h>
#include <initializer_list>

namespace korvane
{

// A bare X server (Xvfb without a window manager) has not yet created the window-manager atoms
// that JUCE looks up without creating them; a window then fails with BadAtom. Creating them
// first, on a connection that stays open so the server keeps them, lets JUCE open windows there.
inline void prepareWindowManagerAtoms()
{
    auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY);
    if (x11 == nullptr)
        return;
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto openDisplay = (OpenDisplay) dlsym (x11, "XOpenDisplay");
    auto internAtom = (InternAtom) dlsym (x11, "XInternAtom");
    if (openDisplay == nullptr || internAtom == nullptr)
        return;
    if (auto* display = openDisplay (nullptr))
        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            internAtom (display, name, 0);
}

} // namespace korvane
