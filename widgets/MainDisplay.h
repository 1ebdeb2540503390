#pragma once

namespace korvane
{

// Height of the total area (task bars included) of the first display the desktop reports.
// Without any display (a headless session) a 1080-pixel screen is assumed, so that sizes stay
// sensible wherever the editor is built.
int getMainDisplayHeight();

constexpr int fallbackDisplayHeight = 1080;

} // namespace korvane
