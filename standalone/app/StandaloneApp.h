#pragma once

#include "plugin/ProductIdentity.h"
#include "standalone/app/StandaloneWindow.h"

#include <functional>
#include <memory>

namespace korvane
{

// The Standalone application: the plug-in with a transport of its own, so that the gate runs in
// time without a host, on the audio device's input or on a looped audio file. Started by each
// plug-in target's Standalone (entry/StandaloneMain.cpp), which hands in its identity and how
// its processor is made.
class StandaloneApp : public juce::JUCEApplication,
                      private juce::ChangeListener
{
public:
    using ProcessorFactory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

    StandaloneApp (ProductIdentity identity, ProcessorFactory createProcessor);
    ~StandaloneApp() override;

    const juce::String getApplicationName() override { return identity.name; }
    const juce::String getApplicationVersion() override { return identity.version; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override;
    void shutdown() override;
    void systemRequestedQuit() override { quit(); }

private:
    double currentRate() const;
    // The device changed: keep its choice, and read the looped file again at a new rate (or
    // for the first time, when no device ran at start-up).
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    const ProductIdentity identity;
    const ProcessorFactory createProcessor;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<StandaloneSettings> settings;
    juce::AudioDeviceManager deviceManager;
    StandaloneTransport transport;
    LoopedFileSource file;
    std::unique_ptr<StandaloneEngine> engine;
    std::unique_ptr<StandaloneWindow> window;
    double lastRate = 0.0;
};

} // namespace korvane
