// korvane-render: runs the Korvane gate over an audio file (or a built-in demo) offline.
#include "entry/ThisPlugin.h"
#include "render/RenderJob.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace
{
    // Set from the signal handler and passed by pointer to the render job, which can poll it; an
    // atomic store is what a handler may safely do here.
    std::atomic<bool> interruptRequested { false };

    void requestInterrupt (int) { interruptRequested.store (true); }
}

int main (int argc, char** argv)
{
    // Both signals only raise the flag, so the job can stop on its own terms instead of the
    // process ending at once.
    std::signal (SIGINT, requestInterrupt);
    std::signal (SIGTERM, requestInterrupt);

    // The program name is dropped; the job receives only the real arguments.
    std::vector<std::string> args (argv + 1, argv + argc);
    juce::ScopedJuceInitialiser_GUI juce;

    korvane::RenderEnvironment environment;
    environment.identity = korvane::thisPlugin::identity();
    // Lets the job decide how it writes progress to stderr.
    environment.stderrIsTerminal = isatty (STDERR_FILENO) != 0;
    environment.interruptRequested = &interruptRequested;
    return korvane::runRenderJob (args, std::cout, std::cerr, environment);
}
