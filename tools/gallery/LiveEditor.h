#pragma once

// Opens the editor in a window, feeds its displays at the real-time pace of 48 kHz audio for
// the given time, and reports the CPU time the editor used (the process minus the feeder).
// Needs a display (run under xvfb-run). Returns the process exit code.
int runLiveEditor (double seconds, int editorHeight);

#include "tools/X11WindowManagerAtoms.h"
