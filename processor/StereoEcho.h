#pragma once

#include "processor/SampleSafety.h"

#include <vector>

namespace korvane
{

// Tempo-synchronised echo with optional ping-pong, working in place after the gate.
//
// The circular buffer (2 channels x bufferLength samples, one shared write position) is
// allocated and cleared once, at construction; nothing allocates afterwards. It is never
// cleared again: while the echo is off or bypassed zeros are written into it, so switching the
// echo on again replays whatever it still holds beyond those zeros.
//
// Per sample the pipeline calls echoStep (left, right, settings):
//  - it reads the delayed samples: left and right both `delaySamples` back, or with ping-pong
//    on a stereo signal, the left channel hears the right buffer two delays back and the right
//    channel hears the left buffer one delay back;
//  - it writes the input minus the delayed sample times the feedback (so successive repeats
//    alternate in polarity), or zeros while the echo is off or bypassed;
//  - it adds the delayed samples times the level when the echo is on, not bypassed and the
//    global effects are not off.
// A mono signal uses only the first buffer channel, never ping-pongs and leaves `right` as it is.
//
// delayInSamples() turns the echo time into the delay the settings carry. It always returns a
// delay that fits the buffer: at very slow tempos the delay is clamped to the buffer (half the
// buffer with ping-pong, which reads two delays back).
//
// What is written into the buffer is always finite and never denormal: a NaN or infinite
// input sample is stored as silence, so the echo recovers as soon as the input is finite again.
class StereoEcho
{
public:
    static constexpr int bufferLength = 1152000;

    struct Settings
    {
        int delaySamples = 1;      // from delayInSamples(), 1..bufferLength
        float level = 0.0f;        // 0..1
        float feedback = 0.0f;     // 0..0.9
        bool echoOn = false;
        bool pingPong = false;     // only heard on a stereo signal
        bool stereo = true;
        bool bypass = false;
        bool globalFxOff = false;
    };

    StereoEcho();

    // The echo time in beats times the samples per beat, rounded to nearest, limited to
    // 1..bufferLength (1..bufferLength / 2 when ping-pong reads two delays back). A
    // non-finite product (no usable tempo) gives the longest delay.
    // Cheap enough to call for every sample.
    static int delayInSamples (double echoBeats, double samplesPerBeat, bool pingPongOnStereo) noexcept;

    void echoStep (float& left, float& right, const Settings& settings) noexcept;

    // What count calls of echoStep do, for the samples of one chunk (right is not touched for
    // a mono signal). When the delay is at least the chunk's length, no sample read was
    // written within the chunk, and the chunk is worked in runs the compiler makes vector
    // instructions of.
    void process (float* left, float* right, int count, const Settings& settings) noexcept;

    // What count calls of echoStep do while the echo is off or bypassed: zeros written into
    // the buffer (the first channel only for a mono signal), the signal left as it is.
    void writeSilence (int count, bool stereo) noexcept;
    static bool isSilent (const Settings& s) noexcept { return ! s.echoOn || s.bypass; }

    int getWriteIndex() const noexcept { return writeIndex; }
    float bufferSample (int channel, int index) const noexcept { return (channel == 0 ? bufferL : bufferR)[(size_t) index]; }

private:
    std::vector<float> bufferL, bufferR;
    int writeIndex = 0;
    // How many samples just before writeIndex are known to hold zeros; bufferLength: the whole
    // channel. Zeros need not be written again over a channel that holds nothing else, so an
    // echo left off costs no memory traffic once its buffer has gone silent.
    int zerosBehindL = bufferLength, zerosBehindR = bufferLength;
};

inline int StereoEcho::delayInSamples (double echoBeats, double samplesPerBeat, bool pingPongOnStereo) noexcept
{
    const int longest = pingPongOnStereo ? bufferLength / 2 : bufferLength;
    const double d = echoBeats * samplesPerBeat;
    if (d >= 0.5)
        // Rounded to nearest (halves up) without a library call; NaN fails every comparison.
        return d < (double) longest - 0.5 ? (int) (d + 0.5) : longest;
    return d == d ? 1 : longest;
}

// Called once per sample: defined here so that the pipeline inlines it.
KORVANE_ALWAYS_INLINE void StereoEcho::echoStep (float& left, float& right, const Settings& s) noexcept
{
    const int w = writeIndex;
    const bool pingPong = s.pingPong && s.stereo;

    int d = s.delaySamples;
    const int longest = pingPong ? bufferLength / 2 : bufferLength;
    d = d < 1 ? 1 : (d > longest ? longest : d);

    int a = w - d;
    if (a < 0)
        a += bufferLength;
    int b = pingPong ? a - d : a;
    if (b < 0)
        b += bufferLength;

    float eL = bufferL[(size_t) a];
    float eR = s.stereo ? bufferR[(size_t) b] : 0.0f;
    if (pingPong)
    {
        const float t = eL;
        eL = eR;
        eR = t;
    }

    const bool feeding = s.echoOn && ! s.bypass;
    bufferL[(size_t) w] = feeding ? settledSample (left - eL * s.feedback) : 0.0f;
    if (s.stereo)
        bufferR[(size_t) w] = feeding ? settledSample (right - eR * s.feedback) : 0.0f;

    if (feeding && ! s.globalFxOff)
    {
        left += eL * s.level;
        if (s.stereo)
            right += eR * s.level;
    }

    writeIndex = w + 1 < bufferLength ? w + 1 : 0;
    zerosBehindL = 0;
    if (s.stereo || zerosBehindR < bufferLength)
        zerosBehindR = 0;
}

} // namespace korvane
