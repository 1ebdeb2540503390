#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

// Draws the gate envelope (attack, hold, decay, sustain, release) from the five envelope
// settings, with the segment being edited highlighted. Bypass and mute-all show a word instead.
class CrxEnvAHDSRComponent : public juce::Component,
                             public juce::SettableTooltipClient
{
public:
    enum Segment { attackSegment, holdSegment, decaySegment, sustainSegment, releaseSegment, noSegment };

    CrxEnvAHDSRComponent() = default;

    // Normalised parameter values; attack, hold, decay and release are stored squared.
    void setAttack (float x)  { attackAmount = x * x; repaint(); }
    void setHold (float x)    { holdAmount = x * x; repaint(); }
    void setDecay (float x)   { decayAmount = x * x; repaint(); }
    void setSustain (float x) { sustainLevel = x; repaint(); }
    void setRelease (float x) { releaseAmount = x * x; repaint(); }
    void setHighlightedSegment (int s) { highlightedSegment = s; repaint(); }
    void setMutedAll (bool m)          { isMutedAll = m; repaint(); }
    void setBypassed (bool b)          { isBypassed = b; repaint(); }
    void setStatusFont (const juce::Font* f) { statusFont = f; repaint(); }

    // Envelope times in steps: attack end, hold end, decay end, sustain end, release end and
    // the release curve's control time.
    struct Times { float a, o, q, s, r, c; };
    Times getTimes() const noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    float attackAmount = 0.1f, holdAmount = 0.1f, decayAmount = 0.1f;
    float sustainLevel = 0.5f, releaseAmount = 0.2f;
    int highlightedSegment = noSegment;
    bool isBypassed = false, isMutedAll = false;
    const juce::Font* statusFont = nullptr;
    float width = 0.0f, height = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrxEnvAHDSRComponent)
};

// The reference height P for rounded corners of a display: the parent's height, or the
// component's screen height without a parent.
float displayCornerReference (const juce::Component&);

// The black display background with its faint inner panel, shared by the displays.
void drawDisplayBackground (juce::Graphics&, const juce::Component&);

} // namespace korvane
