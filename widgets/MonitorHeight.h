#pragma once

namespace korvane
{

// The height in pixels of the main monitor: the whole area (task bars included) of the first
// screen the desktop reports. The editor's sizes are fractions of it. Without any screen (a
// headless session) a 1080-pixel monitor is assumed, so that sizes stay sensible wherever the
// editor is built.
int getMonitorHeight();

constexpr int fallbackMonitorHeight = 1080;

} // namespace korvane
