/*
 * Keeps two channels, each with a ring of the last 3000 pushed values and a peak, written on the
 * audio thread and read on the message thread through relaxed atomics. Each tick averages a ring
 * into a shown level and draws the larger of that and the peak. It also arms the peak's decay and
 * repaints only when a bar's whole-pixel length or clip state changed. A click freezes the meter,
 * which drops pushes, clears the rings and hides the bars until a tick more than 100 ms later.
 */
#include "widgets/CrxVerticalStereoVuMeter.h"

#include <cmath>

namespace korvane
{

CrxVerticalStereoVuMeter::CrxVerticalStereoVuMeter()
{
    for (auto& c : channels)
        for (auto& v : c.history)
            v.store (0.0f, std::memory_order_relaxed);
}

CrxVerticalStereoVuMeter::~CrxVerticalStereoVuMeter() = default;

void CrxVerticalStereoVuMeter::push (int channel, float v) noexcept
{
    // While frozen, values are dropped, so the cleared rings stay empty until the freeze ends.
    if (frozen.load (std::memory_order_relaxed))
        return;

    auto& c = channels[(size_t) channel];
    float peak = c.peak.load (std::memory_order_relaxed);
    // The peak decays once per push, and only after a tick has armed it. With weight 0.001 and a
    // shown level of 0.5, the factor is 0.9995; a louder shown level slows the decay.
    if (c.decayArmed.load (std::memory_order_relaxed) != 0.0f && peak > 0.0f)
    {
        const float factor = peakDecayWeight * c.shownLevel.load (std::memory_order_relaxed) + 1.0f - peakDecayWeight;
        peak = juce::jmax (0.0f, peak * factor);
    }
    // A new higher value becomes the peak and disarms the decay until the next tick.
    if (v > peak)
    {
        peak = v;
        c.decayArmed.store (0.0f, std::memory_order_relaxed);
    }
    c.peak.store (peak, std::memory_order_relaxed);

    int index = c.historyIndex.load (std::memory_order_relaxed);
    c.history[(size_t) index].store (v, std::memory_order_relaxed);
    // The index wraps at historySize, so the ring holds the latest 3000 values.
    c.historyIndex.store (index + 1 >= historySize ? 0 : index + 1, std::memory_order_relaxed);
}

void CrxVerticalStereoVuMeter::setMono (bool mono)
{
    if (mono != isMono)
    {
        isMono = mono;
        repaint();
    }
}

void CrxVerticalStereoVuMeter::freeze()
{
    frozen.store (true, std::memory_order_relaxed);
    for (auto& c : channels)
        for (auto& v : c.history)
            v.store (0.0f, std::memory_order_relaxed);
}

void CrxVerticalStereoVuMeter::reset()
{
    freeze();
    repaint();
}

void CrxVerticalStereoVuMeter::mouseDown (const juce::MouseEvent&)
{
    // The time is recorded before freezing, so that tick counts the 100 ms from the click.
    frozenSince = juce::Time::currentTimeMillis();
    freeze();
    repaint();
}

void CrxVerticalStereoVuMeter::tick()
{
    if (updateLevels())
        repaint();
    if (frozen.load (std::memory_order_relaxed) && juce::Time::currentTimeMillis() - frozenSince > 100)
        frozen.store (false, std::memory_order_relaxed);
}

int CrxVerticalStereoVuMeter::barPixels (float fraction) const noexcept
{
    return juce::roundToInt (fraction * (float) getWidth());
}

bool CrxVerticalStereoVuMeter::updateLevels()
{
    bool changed = false;
    const bool isFrozenNow = frozen.load (std::memory_order_relaxed);
    const int used = isMono ? 1 : 2;

    for (int i = 0; i < 2; ++i)
    {
        auto& c = channels[(size_t) i];
        float fraction = 0.0f;
        bool clipping = false;

        if (! isFrozenNow && i < used)
        {
            double sum = 0.0;
            for (auto& v : c.history)
                sum += (double) v.load (std::memory_order_relaxed);
            // The sum is clamped to 0.95 before dividing, so the shown level tops out near (0.95 /
            // 3000)^0.25 ≈ 0.133. Values of 0.0001 throughout give 0.1. Anything longer on the bar
            // comes from the peak.
            const float shown = (float) std::pow (juce::jmin (sum, (double) averageClamp) / historySize, 0.25);
            c.shownLevel.store (shown, std::memory_order_relaxed);
            const float level = juce::jmax (shown, c.peak.load (std::memory_order_relaxed));
            c.decayArmed.store (1.0f, std::memory_order_relaxed);
            clipping = level > 1.0f;
            fraction = juce::jmin (level, 1.0f);
            if (! (fraction >= 0.0f))
                fraction = 0.0f; // a non-finite feed shows as silence
        }

        // Fractions are compared in whole pixels: at width 20, fractions 0.51 and 0.53 give 10 and
        // 11, which counts as a change. A channel not in use, or a frozen meter, is set to 0.
        if (barPixels (fraction) != barPixels (c.shownFraction) || clipping != c.clipping)
            changed = true;
        c.shownFraction = fraction;
        c.clipping = clipping;
    }
    return changed;
}

void CrxVerticalStereoVuMeter::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float d = isMono ? 0.25f : 0.15f;
    const float b = isMono ? 0.5f * h : 0.275f * h;
    // Mono has one track from 0.25h to 0.75h. Stereo has tracks starting at 0.15h and 0.575h, each
    // 0.275h tall.
    const float tops[2] = { d * h, (1.0f - d) * h - b };
    const int used = isMono ? 1 : 2;

    g.setColour (juce::Colours::grey.withAlpha (0.2f));
    for (int i = 0; i < used; ++i)
        g.fillRect (0.0f, tops[i], w, b);

    if (! frozen.load (std::memory_order_relaxed))
    {
        g.setGradientFill (juce::ColourGradient (meterColour.withAlpha (0.2f), 0.0f, 0.0f, meterColour, 0.5f * w, 0.0f, false));
        for (int i = 0; i < used; ++i)
        {
            const float v = channels[(size_t) i].shownFraction;
            // Direction 1 grows the bar leftwards from the right edge; any other value grows it
            // from the left.
            const float x = direction == 1 ? (1.0f - v) * w : 0.0f;
            g.fillRect (x, tops[i], v * w, b);
        }
    }

    // The clip mark's gradient only when a channel is clipping: a gradient allocates.
    for (int i = 0; i < used; ++i)
    {
        if (! channels[(size_t) i].clipping)
            continue;
        g.setGradientFill (juce::ColourGradient (meterColour, 0.95f * w, 0.0f, clipColour, w, 0.0f, false));
        g.fillRect (0.95f * w, tops[i], 0.05f * w, b);
    }
}

} // namespace korvane
