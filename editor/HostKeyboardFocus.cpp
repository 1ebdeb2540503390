#include "editor/HostKeyboardFocus.h"

#include "editor/FrameworkDisplay.h"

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

    // The key code that types the key symbol on this keyboard, or 0.
    xcb_keycode_t keycodeFor (uint32_t keysym) const
    {
        const auto* setup = xcb_get_setup (xcb);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* reply = xcb_get_keyboard_mapping_reply (xcb, xcb_get_keyboard_mapping (xcb, setup->min_keycode, (uint8_t) count), nullptr);
        if (reply == nullptr)
            return 0;
        xcb_keycode_t found = 0;
        const auto* syms = xcb_get_keyboard_mapping_keysyms (reply);
        const int perCode = reply->keysyms_per_keycode;
        for (int k = 0; k < count && found == 0; ++k)
            for (int column = 0; column < perCode; ++column)
                if (syms[k * perCode + column] == keysym)
                {
                    found = (xcb_keycode_t) (setup->min_keycode + k);
                    break;
                }
        std::free (reply);
        return found;
    }

    void sendKey (xcb_window_t window, xcb_keycode_t keycode, uint16_t state) const
    {
        auto* screen = xcb_setup_roots_iterator (xcb_get_setup (xcb)).data;
        for (const auto type : { (uint8_t) XCB_KEY_PRESS, (uint8_t) XCB_KEY_RELEASE })
        {
            xcb_key_press_event_t event {};
            event.response_type = type;
            event.detail = keycode;
            event.time = XCB_CURRENT_TIME;
            event.root = screen->root;
            event.event = window;
            event.child = XCB_NONE;
            event.state = state;
            event.same_screen = 1;
            xcb_send_event (xcb, 1, window, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                            reinterpret_cast<const char*> (&event));
        }
        // A round trip: the server has delivered the key before the editor goes on.
        std::free (xcb_get_input_focus_reply (xcb, xcb_get_input_focus (xcb), nullptr));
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
    // The X key symbol of a key as the framework describes it: characters of the Latin-1 range
    // are their own symbols; Return, Escape, Tab, Backspace, Delete, the arrows, the function
    // keys and the rest of the keyboard's function block are 0xff00 and their low byte.
    uint32_t keysymOf (const juce::KeyPress& key)
    {
        // The framework's mark of a function-block key on X11 (its key codes for the arrows,
        // Home, End, the function keys and the like carry it).
        constexpr int functionBlockKey = 0x10000000;
        const int code = key.getKeyCode();
        if ((code & functionBlockKey) != 0)
            return 0xff00u | (uint32_t) (code & 0xff);
        if (code < 0x20 || code == 0x7f)
            return 0xff00u | (uint32_t) code;
        if (code < 0x100)
            return (uint32_t) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code);
        return 0;
    }

    uint16_t stateOf (const juce::ModifierKeys& mods)
    {
        uint16_t state = 0;
        if (mods.isShiftDown())   state |= XCB_MOD_MASK_SHIFT;
        if (mods.isCtrlDown())    state |= XCB_MOD_MASK_CONTROL;
        if (mods.isAltDown())     state |= XCB_MOD_MASK_1;
        return state;
    }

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

    // The framework moves the keyboard to the editor's window on a button press, on its own
    // connection, where the request may still wait in a buffer: read the focus only once the
    // server has done it, or the editor would keep the keyboard after all.
    frameworkdisplay::flush();
    const auto focus = connection->focus();
    const auto host = (xcb_window_t) hostWindow;
    if (focus == XCB_NONE || ! connection->isWithin (focus, own) || ! connection->isViewable (host))
        return;
    connection->setFocus (host);
}

bool HostKeyboardFocus::passOn (const juce::KeyPress& key)
{
    if (hostWindow == 0 || connection == nullptr || connection->xcb == nullptr)
        return false;
    const auto keysym = keysymOf (key);
    const auto keycode = keysym != 0 ? connection->keycodeFor (keysym) : (xcb_keycode_t) 0;
    if (keycode == 0)
        return false;
    connection->sendKey ((xcb_window_t) hostWindow, keycode, stateOf (key.getModifiers()));
    return true;
}

} // namespace korvane
