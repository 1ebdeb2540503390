#include "editor/FolderOpener.h"

namespace korvane
{

FolderOpener::FolderOpener (juce::String openerProgram) : opener (std::move (openerProgram)) {}

FolderOpener::~FolderOpener()
{
    stopTimer();
    if (running != nullptr && running->isRunning())
    {
        running->kill();
        running->waitForProcessToFinish (1000);
    }
}

void FolderOpener::open (const juce::File& folder, std::function<void (bool opened)> done)
{
    if (running != nullptr)
        return;
    whenDone = std::move (done);
    running = std::make_unique<juce::ChildProcess>();
    // Without stream flags the opener's output goes nowhere (a terminal stays quiet).
    if (! running->start (juce::StringArray { opener, folder.getFullPathName() }, 0))
    {
        finish (false);
        return;
    }
    startedAt = juce::Time::getMillisecondCounter();
    startTimer (50);
}

void FolderOpener::timerCallback()
{
    if (running == nullptr)
    {
        stopTimer();
        return;
    }
    // isRunning() collects a finished opener (and its exit code) without waiting.
    if (running->isRunning())
    {
        if (juce::Time::getMillisecondCounter() - startedAt < (juce::uint32) patienceMs)
            return;
        running->kill();
        running->waitForProcessToFinish (1000);
        finish (false);
        return;
    }
    // A program that could not be started ends with 255 (the opener is missing).
    finish (running->getExitCode() == 0);
}

void FolderOpener::finish (bool opened)
{
    stopTimer();
    running.reset();
    if (auto done = std::exchange (whenDone, nullptr))
        done (opened);
}

} // namespace korvane
