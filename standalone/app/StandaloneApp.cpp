// The Korvane Standalone application: the plug-in with a transport of its own, so that the gate
// runs in time without a host, on the audio device's input or on a looped audio file.
#include "standalone/app/StandaloneWindow.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

namespace korvane
{

class StandaloneApp : public juce::JUCEApplication,
                      private juce::ChangeListener
{
public:
    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
        processor = createPluginFilterOfType (juce::AudioProcessor::wrapperType_Standalone);
        settings = std::make_unique<StandaloneSettings>();

        const auto state = settings->getPluginState();
        if (state.getSize() > 0)
            processor->setStateInformation (state.getData(), (int) state.getSize());

        transport.setTempo (settings->getTempo());
        engine = std::make_unique<StandaloneEngine> (*processor, transport, file);

        const auto deviceState = settings->getAudioDeviceState();
        const auto deviceError = deviceManager.initialise (2, 2, deviceState.get(), true);
        deviceManager.addAudioCallback (engine.get());
        deviceManager.addChangeListener (this);
        lastRate = currentRate();

        window = std::make_unique<StandaloneWindow> (getApplicationName(),
                                                     StandaloneParts { *processor, deviceManager, transport, file, *engine, *settings });

        const auto savedFile = settings->getInputFile();
        if (savedFile != juce::File() && deviceManager.getCurrentAudioDevice() != nullptr)
            window->openInputFile (savedFile, settings->getUseFileInput());

        if (deviceError.isNotEmpty())
            window->showMessage ("Audio device: " + deviceError, true);
        else if (deviceManager.getCurrentAudioDevice() == nullptr)
            window->showMessage ("No audio device: choose one in Audio Settings", true);
        else if (savedFile == juce::File())
            window->showMessage (StandaloneWindow::firstStepsMessage, false);

        if (settings->getPlaying())
            transport.play();
    }

    void shutdown() override
    {
        if (settings != nullptr)
        {
            settings->setTempo (transport.getTempo());
            settings->setPlaying (transport.isPlaying());
            const auto deviceState = deviceManager.createStateXml();
            settings->setAudioDeviceState (deviceState.get());
            juce::MemoryBlock state;
            processor->getStateInformation (state);
            settings->setPluginState (state);
            settings->save();
        }

        deviceManager.removeChangeListener (this);
        deviceManager.removeAudioCallback (engine.get());
        deviceManager.closeAudioDevice();
        window = nullptr;
        engine = nullptr;
        processor = nullptr;
        settings = nullptr;
    }

    void systemRequestedQuit() override { quit(); }

private:
    double currentRate() const
    {
        auto* device = deviceManager.getCurrentAudioDevice();
        return device != nullptr ? device->getCurrentSampleRate() : 0.0;
    }

    // The device changed: keep its choice, and read the looped file again at a new rate (or
    // for the first time, when no device ran at start-up).
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        const auto deviceState = deviceManager.createStateXml();
        settings->setAudioDeviceState (deviceState.get());
        settings->save();

        const double rate = currentRate();
        if (rate <= 0.0 || rate == lastRate)
            return;
        lastRate = rate;
        const auto wanted = settings->getInputFile();
        if (wanted == juce::File())
            return;
        // The same file again at the new rate, or the remembered one for the first time.
        window->openInputFile (wanted, settings->getUseFileInput());
    }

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

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new korvane::StandaloneApp(); }
