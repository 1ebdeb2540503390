#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace korvane
{

// Shows a folder in the desktop's file manager through xdg-open, the desktop's own opener,
// which is started as a program of its own with the folder's path as its one argument (no
// shell reads the path). The message thread never waits for it: its end is looked for on a
// timer, and `done` is called on the message thread with whether it opened the folder. A
// missing opener, or one that fails, is reported the same way, and the opener is always
// waited for, so no finished child is left behind.
class FolderOpener : private juce::Timer
{
public:
    explicit FolderOpener (juce::String openerProgram = "xdg-open");
    ~FolderOpener() override;

    // A request while one still runs replaces nothing: the earlier one is answered first.
    void open (const juce::File& folder, std::function<void (bool opened)> done);

    // The longest the opener may take before it counts as failed (and is stopped).
    static constexpr int patienceMs = 15000;

private:
    void timerCallback() override;
    void finish (bool opened);

    juce::String opener;
    std::unique_ptr<juce::ChildProcess> running;
    std::function<void (bool)> whenDone;
    juce::uint32 startedAt = 0;
};

} // namespace korvane
