#pragma once

#include "processor/Receivers.h"
#include "widgets/DisplayRefreshClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

namespace korvane
{

// A level meter with one bar per channel (one in mono): an averaged level over the last 3000
// values with a decaying peak, and a clip mark at the end. A click blanks it for 0.1 s.
// The audio thread pushes absolute sample values through the receiver interface; with the
// screen's refreshes, about every 33 ms, the levels are recomputed and the meter repaints only
// when what it shows has changed.
class CrxVerticalStereoVuMeter : public juce::Component,
                                 public juce::SettableTooltipClient,
                                 public MeterReceiver
{
public:
    static constexpr int historySize = 3000;

    CrxVerticalStereoVuMeter();
    ~CrxVerticalStereoVuMeter() override;

    // MeterReceiver (audio thread)
    void pushLeft (float v) noexcept override  { push (0, v); }
    void pushRight (float v) noexcept override { push (1, v); }

    void setMono (bool mono);
    void setDirection (int d)            { direction = d; repaint(); }
    void setMeterColour (juce::Colour c) { meterColour = c; repaint(); }
    void setClipColour (juce::Colour c)  { clipColour = c; repaint(); }
    void reset();
    bool isFrozen() const noexcept { return frozen.load (std::memory_order_relaxed); }

    // Recomputes the shown levels from the pushed values (the 33 ms tick does this, and
    // repaints when the picture changed). Returns true when it changed.
    bool updateLevels();
    float getShownFraction (int channel) const noexcept { return channels[(size_t) channel].shownFraction; }
    bool isClipping (int channel) const noexcept { return channels[(size_t) channel].clipping; }

    // The 33 ms tick: recompute, repaint when changed, and end a freeze after 0.1 s.
    void tick();

    void paint (juce::Graphics&) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent&) override;

private:
    struct Channel
    {
        std::array<std::atomic<float>, historySize> history {};
        std::atomic<int> historyIndex { 0 };
        std::atomic<float> peak { 0.0f };
        std::atomic<float> shownLevel { 0.0f };
        std::atomic<float> decayArmed { 0.0f };
        // message thread only
        float shownFraction = 0.0f;
        bool clipping = false;
    };

    void push (int channel, float v) noexcept;
    void freeze();
    int barPixels (float fraction) const noexcept;

    std::array<Channel, 2> channels;
    float averageClamp = 0.95f;
    float peakDecayWeight = 0.001f;
    bool isMono = false;
    int direction = 0;
    juce::Colour meterColour { juce::Colours::white };
    juce::Colour clipColour { juce::Colours::red };
    std::atomic<bool> frozen { true };
    juce::int64 frozenSince = 0;
    DisplayRefreshClock refreshClock { *this, 33.0, [this] { tick(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrxVerticalStereoVuMeter)
};

} // namespace korvane
