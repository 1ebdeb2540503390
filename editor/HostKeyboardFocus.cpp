#include "editor/HostKeyboardFocus.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace korvane
{

// A display connection of the editor's own: the keyboard focus belongs to the server, so it is
// read and set here without touching the framework's connection. Every reply and error is
// taken here, request by request: a window that went away in between gives an error that
// goes nowhere else (no process-wide error handler is involved).
struct HostKeyboardFocus::Connection
{
    Connection() : xcb (xcb_connect (nullptr, nullptr))
    {
        if (xcb_connection_has_error (xcb) != 0)
        {
            xcb_disconnect (xcb);
            xcb = nullptr;
        }
    }
    ~Connection()
    {
        if (xcb != nullptr)
            xcb_disconnect (xcb);
    }

    xcb_window_t focus() const
    {
        auto* reply = xcb_get_input_focus_reply (xcb, xcb_get_input_focus (xcb), nullptr);
        const xcb_window_t window = reply != nullptr ? reply->focus : XCB_NONE;
        std::free (reply);
        return window;
    }

    // True when `window` is `ancestor` or lies inside it.
    bool isWithin (xcb_window_t window, xcb_window_t ancestor) const
    {
        for (int depth = 0; window != XCB_NONE && depth < 64; ++depth)
        {
            if (window == ancestor)
                return true;
            auto* reply = xcb_query_tree_reply (xcb, xcb_query_tree (xcb, window), nullptr);
            if (reply == nullptr)
                return false;
            const bool atTop = reply->parent == reply->root || reply->parent == XCB_NONE;
            window = reply->parent;
            std::free (reply);
            if (atTop)
                return false;
        }
        return false;
    }

    bool isViewable (xcb_window_t window) const
    {
        auto* reply = xcb_get_window_attributes_reply (xcb, xcb_get_window_attributes (xcb, window), nullptr);
        const bool viewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free (reply);
        return viewable;
    }

    void setFocus (xcb_window_t window) const
    {
        if (auto* error = xcb_request_check (xcb, xcb_set_input_focus_checked (xcb, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME)))
            std::free (error);
    }

    xcb_connection_t* xcb;
};

namespace
{
    xcb_window_t windowOf (juce::ComponentPeer* peer)
    {
        return peer != nullptr ? (xcb_window_t) (juce::pointer_sized_uint) peer->getNativeHandle() : XCB_NONE;
    }
}

HostKeyboardFocus::HostKeyboardFocus() = default;
HostKeyboardFocus::~HostKeyboardFocus() = default;

void HostKeyboardFocus::notePointerOver (juce::ComponentPeer* peer)
{
    const auto own = windowOf (peer);
    if (own == XCB_NONE)
        return;
    if (connection == nullptr)
        connection = std::make_unique<Connection>();
    if (connection->xcb == nullptr)
        return;

    const auto focus = connection->focus();
    if (focus != XCB_NONE && focus != XCB_INPUT_FOCUS_POINTER_ROOT && ! connection->isWithin (focus, own))
        hostWindow = focus;
}

void HostKeyboardFocus::giveBack (juce::ComponentPeer* peer)
{
    const auto own = windowOf (peer);
    if (own == XCB_NONE || hostWindow == 0 || connection == nullptr || connection->xcb == nullptr)
        return;

    const auto focus = connection->focus();
    const auto host = (xcb_window_t) hostWindow;
    if (focus == XCB_NONE || ! connection->isWithin (focus, own) || ! connection->isViewable (host))
        return;
    connection->setFocus (host);
}

} // namespace korvane
