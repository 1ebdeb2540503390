#pragma once

#include "standalone/LoopedFileSource.h"
#include "standalone/StandaloneTransport.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace korvane
{

// The Standalone's audio callback: takes the device input or the looped file, runs the
// processor over it under the Standalone's transport, and writes the result to the outputs.
// The looped file plays only while the transport plays (Stop silences it and Play starts it
// again from its beginning on bar 1); the device input always runs through the processor,
// whose gate follows the transport as in a host (with auto-run while stopped).
// It holds no window, so the tests drive it directly.
class StandaloneEngine : public juce::AudioIODeviceCallback
{
public:
    enum class Input { device, file };

    StandaloneEngine (juce::AudioProcessor& processor, StandaloneTransport& transport, LoopedFileSource& file);
    ~StandaloneEngine() override;

    // Message thread. With the file chosen but none loaded the input is silence.
    void setInput (Input source) noexcept { input.store (source); }
    Input getInput() const noexcept { return input.load(); }

    // Before processing (the device calls it when it starts).
    void prepare (double sampleRate, int maximumBlockSize);
    void release();

    // One block of the device: inputs and outputs as the device gives them.
    void process (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int numSamples) noexcept;

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        process (inputs, numInputs, outputs, numOutputs, numSamples);
    }
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override { release(); }

private:
    juce::AudioProcessor& processor;
    StandaloneTransport& transport;
    LoopedFileSource& file;
    std::atomic<Input> input { Input::device };

    juce::AudioBuffer<float> work;
    juce::MidiBuffer midi;
    bool prepared = false;
};

} // namespace korvane
