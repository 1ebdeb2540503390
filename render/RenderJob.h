#pragma once

#include "plugin/ProductIdentity.h"

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

namespace korvane
{

// What the render job needs from its surroundings.
struct RenderEnvironment
{
    // The plug-in that renders, as its target hands it in (korvane-render: Korvane).
    ProductIdentity identity;
    bool stderrIsTerminal = false;
    // Set (e.g. by a signal handler) to stop the render; the output file is then not written.
    const std::atomic<bool>* interruptRequested = nullptr;
};

namespace RenderExit
{
    constexpr int ok = 0;
    constexpr int fileError = 1;
    constexpr int usageError = 2;
    constexpr int interrupted = 130;
}

// The whole of korvane-render for one command line (the arguments after the program name):
// reads the input or makes the demo, runs KorvaneAudioProcessor over it in blocks under a
// render play head, and writes a 32-bit float WAV through a temporary file that replaces the
// output only when complete. Errors are one line on `err`; returns a RenderExit code.
// The processor reads the user's settings and presets but writes nothing there.
// Needs the JUCE message manager (as any processor does).
int runRenderJob (const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const RenderEnvironment& environment);

} // namespace korvane
