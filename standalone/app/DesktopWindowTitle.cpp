/*
 * Writes the title as the window's UTF-8 window and icon names, plus the host name, onto its X11
 * properties through a separate XCB connection that is opened, flushed, synchronised and closed in
 * one call.
 */
#include "standalone/app/DesktopWindowTitle.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace korvane
{

namespace
{
    xcb_atom_t atomNamed (xcb_connection_t* xcb, const char* name)
    {
        // Interns the name, creating the atom if it is absent; a failed request gives
        // XCB_ATOM_NONE, and freeing a null reply does nothing.
        auto* reply = xcb_intern_atom_reply (xcb, xcb_intern_atom (xcb, 0, (uint16_t) std::strlen (name), name), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : (xcb_atom_t) XCB_ATOM_NONE;
        std::free (reply);
        return atom;
    }
}

void setDesktopWindowTitle (juce::Component& window, const juce::String& title)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return;
    // The peer's native handle is the X window id, carried as a pointer.
    const auto handle = (xcb_window_t) (juce::pointer_sized_uint) peer->getNativeHandle();

    auto* xcb = xcb_connect (nullptr, nullptr);
    if (xcb_connection_has_error (xcb) == 0)
    {
        const auto utf8 = atomNamed (xcb, "UTF8_STRING");
        const auto* text = title.toRawUTF8();
        const auto length = (uint32_t) std::strlen (text);
        for (const char* property : { "_NET_WM_NAME", "_NET_WM_ICON_NAME" })
        {
            const auto atom = atomNamed (xcb, property);
            if (atom != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
                xcb_change_property (xcb, XCB_PROP_MODE_REPLACE, handle, atom, utf8, 8, length, text);
        }
        // The machine the window's program runs on (desktop tools list it beside the title).
        char host[256] = {};
        // One byte is held back so that a truncated name stays terminated.
        if (gethostname (host, sizeof (host) - 1) == 0 && host[0] != 0)
            xcb_change_property (xcb, XCB_PROP_MODE_REPLACE, handle, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                                 (uint32_t) std::strlen (host), host);
        xcb_flush (xcb);
        // The answer to a last request: the properties are set before the connection closes.
        std::free (xcb_get_input_focus_reply (xcb, xcb_get_input_focus (xcb), nullptr));
    }
    // Runs after a failed connect as well, since xcb_connect returns an error connection rather
    // than null.
    xcb_disconnect (xcb);
}

} // namespace korvane
