#include "standalone/StandaloneEngine.h"

namespace korvane
{

StandaloneEngine::StandaloneEngine (juce::AudioProcessor& p, StandaloneTransport& t, LoopedFileSource& f)
    : processor (p), transport (t), file (f)
{
}

StandaloneEngine::~StandaloneEngine()
{
    release();
}

void StandaloneEngine::prepare (double sampleRate, int maximumBlockSize)
{
    maximumBlockSize = juce::jmax (1, maximumBlockSize);
    processor.setPlayConfigDetails (2, 2, sampleRate, maximumBlockSize);
    processor.setPlayHead (&transport);
    transport.prepare (sampleRate);
    processor.prepareToPlay (sampleRate, maximumBlockSize);
    work.setSize (2, maximumBlockSize);
    midi.ensureSize (256);
    prepared = true;
}

void StandaloneEngine::release()
{
    if (! prepared)
        return;
    prepared = false;
    processor.releaseResources();
    processor.setPlayHead (nullptr);
}

void StandaloneEngine::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    prepare (device->getCurrentSampleRate(), device->getCurrentBufferSizeSamples());
}

void StandaloneEngine::process (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                int numSamples) noexcept
{
    if (! prepared || processor.isSuspended())
    {
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::clear (outputs[c], numSamples);
        return;
    }

    // Devices may deliver more than they announced: such a block is worked in parts.
    for (int start = 0; start < numSamples;)
    {
        const int n = juce::jmin (numSamples - start, work.getNumSamples());
        juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), 2, n);

        const bool restart = transport.beginBlock();
        if (input.load() == Input::file)
        {
            // The looped file plays with the transport: silent while stopped, from its start on
            // bar 1 at Play, and a newly opened file comes in on the next bar line.
            if (! transport.isPlayingThisBlock() || ! file.read (block, n, restart, transport.samplesToNextBar()))
                block.clear();
        }
        else
        {
            for (int c = 0; c < 2; ++c)
            {
                // One input channel is heard on both sides; none gives silence.
                const float* in = numInputs > 0 ? inputs[juce::jmin (c, numInputs - 1)] : nullptr;
                if (in != nullptr)
                    block.copyFrom (c, 0, in + start, n);
                else
                    block.clear (c, 0, n);
            }
        }

        midi.clear();
        processor.processBlock (block, midi);

        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
            {
                if (c < 2)
                    juce::FloatVectorOperations::copy (outputs[c] + start, block.getReadPointer (c), n);
                else
                    juce::FloatVectorOperations::clear (outputs[c] + start, n);
            }

        transport.endBlock (n);
        start += n;
    }
}

} // namespace korvane
