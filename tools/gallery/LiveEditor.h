#pragma once

// Opens the editor in a window, feeds its displays at the real-time pace of 48 kHz audio for
// the given time, and reports the CPU time the editor used (the process minus the feeder).
// Needs a display (run under xvfb-run). Returns the process exit code. With emptyWindow the window
// shows an empty opaque component of the editor's size instead: the floor of the measurement.
int runLiveEditor (double seconds, int editorHeight, bool emptyWindow);

#include "tools/X11WindowManagerAtoms.h"
