#pragma once

// The Standalone's window with everything it works with, on the display, without an audio device.
#include "entry/ThisPlugin.h"
#include "WindowDriver.h"

#include "standalone/app/StandaloneWindow.h"

namespace windowtest
{

struct StandaloneOnScreen
{
    // rememberedEditorHeight: the editor's height the processor remembers (from a larger
    // screen, say); 0 for its own.
    explicit StandaloneOnScreen (int rememberedEditorHeight = 0)
    {
        folder.createDirectory();
        if (rememberedEditorHeight > 0)
            processor.setEditorCurrentHeight (rememberedEditorHeight);
        window = std::make_unique<korvane::StandaloneWindow> (
            "Korvane", korvane::StandaloneParts { processor, deviceManager, transport, file, engine, settings });
    }
    ~StandaloneOnScreen()
    {
        window = nullptr;
        folder.deleteRecursively();
    }

    korvane::KorvaneAudioProcessorEditor& editor() const
    {
        return *dynamic_cast<korvane::KorvaneAudioProcessorEditor*> (processor.getActiveEditor());
    }
    korvane::MainEditorComponent& main() const { return editor().getMainComponent(); }

    // The first child of the window, at any depth, that is a T with the given name.
    template <typename T>
    T& find (const juce::String& name) const
    {
        if (auto* c = findIn (*window, name))
            if (auto* t = dynamic_cast<T*> (c))
                return *t;
        throw std::runtime_error ("nothing named " + name.toStdString() + " in the window");
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("korvane-window", "");
    // The processor learns at construction that it runs as the Standalone, as in the application.
    bool asStandalone = (juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone), true);
    mutable korvane::KorvaneAudioProcessor processor { korvane::thisPlugin::setup() };
    bool typeRestored = (juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined), true);
    juce::AudioDeviceManager deviceManager;
    korvane::StandaloneTransport transport;
    korvane::LoopedFileSource file;
    korvane::StandaloneEngine engine { processor, transport, file };
    korvane::StandaloneSettings settings { folder.getChildFile ("KorvaneStandalone.settings") };
    std::unique_ptr<korvane::StandaloneWindow> window;

private:
    static juce::Component* findIn (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == name)
                return child;
            if (auto* found = findIn (*child, name))
                return found;
        }
        return nullptr;
    }
};

} // namespace windowtest
