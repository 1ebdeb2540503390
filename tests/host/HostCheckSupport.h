#pragma once

// What the host check's parts share: its message loop, its list of failures and its audio.
#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

namespace juce
{
// JUCE's Linux message pump, as JUCE's own plug-in wrappers call it: this host is built without
// modal loops (as the plug-in is), so MessageManager::runDispatchLoopUntil is not there.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace hostcheck
{
// Dispatches the message thread's events for a while, as a host's event loop would.
inline void dispatchMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

inline int failures = 0;

inline void check (bool condition, const juce::String& what)
{
    if (! condition)
    {
        ++failures;
        std::cout << "FAILED: " << what << std::endl;
    }
}

// Silent blocks of 512 samples, as a host's audio thread runs them between two user actions.
inline void runBlocks (juce::AudioPluginInstance& plugin, int count)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < count; ++block)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
    }
}

// The editor's SAVE and UNDO clicked through the X server while the host has set values of
// its own: the host's values stay, the saved file holds them (HostEditorClicks.cpp). With
// `typesName` the preset's name is typed; without, the name the dialog proposes is saved
// (JUCE's own LV2 hosting keeps the keyboard on its window and types into no plug-in).
void checkHostValuesSurviveSaveAndUndo (juce::AudioPluginInstance& plugin, bool typesName);
} // namespace hostcheck
