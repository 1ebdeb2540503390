/*
 * Builds the processor, engine and window at start-up and restores the saved plug-in state, tempo,
 * device, looped file and play state; shutdown saves them and tears down in reverse. Each device
 * change is saved, and a new sample rate reloads the file.
 */
#include "standalone/app/StandaloneApp.h"

namespace korvane
{

StandaloneApp::StandaloneApp (ProductIdentity identityToShow, ProcessorFactory factory)
    : identity (std::move (identityToShow)), createProcessor (std::move (factory))
{
}

StandaloneApp::~StandaloneApp() = default;

void StandaloneApp::initialise (const juce::String&)
{
    // Set before the processor is made, so that it is created as a Standalone.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    processor = createProcessor();
    settings = std::make_unique<StandaloneSettings>();

    const auto state = settings->getPluginState();
    if (state.getSize() > 0)
        processor->setStateInformation (state.getData(), (int) state.getSize());

    transport.setTempo (settings->getTempo());
    engine = std::make_unique<StandaloneEngine> (*processor, transport, file);

    const auto deviceState = settings->getAudioDeviceState();
    // Two inputs and two outputs, with the saved device if there is one, falling back to a default
    // device; a failure comes back as text.
    const auto deviceError = deviceManager.initialise (2, 2, deviceState.get(), true);
    deviceManager.addAudioCallback (engine.get());
    deviceManager.addChangeListener (this);
    // Starting rate, so that the change listener reloads the file only when the rate really
    // changes.
    lastRate = currentRate();

    window = std::make_unique<StandaloneWindow> (getApplicationName(),
                                                 StandaloneParts { *processor, deviceManager, transport, file, *engine, *settings });

    const auto savedFile = settings->getInputFile();
    // With no running device there is no rate to read the file at; the change listener opens it
    // once a device runs.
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

void StandaloneApp::shutdown()
{
    // Nothing to save when initialise never ran.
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

    // The callback is removed and the device closed before the engine and processor go, so the
    // audio thread no longer touches them; the window goes before the parts it refers to.
    deviceManager.removeChangeListener (this);
    deviceManager.removeAudioCallback (engine.get());
    deviceManager.closeAudioDevice();
    window = nullptr;
    engine = nullptr;
    processor = nullptr;
    settings = nullptr;
}

double StandaloneApp::currentRate() const
{
    auto* device = deviceManager.getCurrentAudioDevice();
    return device != nullptr ? device->getCurrentSampleRate() : 0.0;
}

void StandaloneApp::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto deviceState = deviceManager.createStateXml();
    settings->setAudioDeviceState (deviceState.get());
    settings->save();

    const double rate = currentRate();
    // A rate of 0 means no device; an unchanged rate needs no reload.
    if (rate <= 0.0 || rate == lastRate)
        return;
    lastRate = rate;
    const auto wanted = settings->getInputFile();
    if (wanted == juce::File())
        return;
    // The same file again at the new rate, or the remembered one for the first time.
    window->openInputFile (wanted, settings->getUseFileInput());
}

} // namespace korvane
