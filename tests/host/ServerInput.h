#pragma once

// Input as a user makes it, through the X server (XTest): the pointer moved and clicked at a
// point of the screen, keys typed. The server routes them by its own rules to whatever window
// is there, as it does for a mouse and a keyboard; nothing is handed to a window directly.
namespace serverinput
{
bool moveTo (int screenX, int screenY);
// A left click where the pointer is.
bool click();
// Lower-case letters, digits, space and '\n' (Return).
bool type (const char* text);
} // namespace serverinput
