#pragma once

#include "processor/Receivers.h"
#include "widgets/DisplayRefreshClock.h"
#include "widgets/SyncedWaveStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace korvane
{

// Shows the level of the processed audio over one beat, one bar per plot pixel, with a
// running cursor and its fading tail. The audio thread feeds it through the receiver
// interface; with the screen's refreshes, about every 13 ms, the part of the plot that changed
// is repainted.
class CrxSyncedWaveDisplayComponent : public juce::Component,
                                      public juce::SettableTooltipClient,
                                      public WaveDisplayReceiver
{
public:
    CrxSyncedWaveDisplayComponent();
    ~CrxSyncedWaveDisplayComponent() override;

    // WaveDisplayReceiver (audio thread)
    void setRunning (bool running) noexcept override { store.setRunning (running); }
    void setSamplesPerBeat (float samples) noexcept override { store.setSamplesPerBeat (samples); }
    void restartCycle() noexcept override { store.restartCycle(); }
    void pushPeak (float value) noexcept override { store.pushPeak (value); }
    void pushPeaks (const float* values, int count) noexcept override { store.pushPeaks (values, count); }

    // Message thread
    void updateSamplesPerPoint() { store.updateSamplesPerPoint(); }
    void allocatePoints();
    void updateAndAllocate();
    void stopFeeding() { store.stopFeeding(); }
    int getSamplesSinceWrap() const noexcept { return store.getSamplesSinceWrap(); }
    const SyncedWaveStore& getStore() const noexcept { return store; }

    void setCursorTailBrightness (float b);
    void setRhythmicLinesBrightness (float b);
    void setZoomY (float z);
    void setTripletGrid (bool t);
    void setBypassed (bool b);
    void setMutedAll (bool m);
    void setReallocateOnResize (bool r) noexcept { reallocateOnResize = r; }

    void paint (juce::Graphics&) override;
    void resized() override;

    // The 13 ms refresh: repaints the columns touched since the last one. Public for tests.
    void refreshChangedArea();

private:
    // The inside of the plot as an opaque child, so that the 13 ms updates repaint only the
    // plot and never the editor behind the display.
    struct PlotArea : juce::Component
    {
        explicit PlotArea (CrxSyncedWaveDisplayComponent& o) : owner (o) { setOpaque (true); setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics&) override;
        CrxSyncedWaveDisplayComponent& owner;
    };

    void repaintColumns (float fromX, float toX);
    void paintPlot (juce::Graphics&);
    void paintTail (juce::Graphics&, float cursorX, float tailWidth) const;
    void fillVerticalLine (juce::Graphics&, float x) const;
    bool showsPlot() const noexcept;

    PlotArea plotArea { *this };

    SyncedWaveStore store;
    bool tripletGrid = false;
    float cursorTailBrightness = 0.5f, rhythmicLinesBrightness = 0.5f, zoomY = 1.0f;
    bool isBypassed = false, isMutedAll = false;
    bool reallocateOnResize = true;
    float plotX = 0.0f, plotY = 0.0f, plotHeight = 0.0f;
    juce::ColourGradient barFill, bypassedBarFill;
    juce::RectangleList<float> bars;

    // What the last refresh saw, to find what changed.
    int lastCursor = -1;
    bool lastRunning = false;
    unsigned lastPointsWritten = 0;

    DisplayRefreshClock refreshClock { *this, 13.0, [this] { refreshChangedArea(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrxSyncedWaveDisplayComponent)
};

} // namespace korvane
