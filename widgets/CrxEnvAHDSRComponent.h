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
    // An unchanged value costs no repaint: the editor sets all five whenever any value changes.
    void setAttack (float x)  { update (attackAmount, x * x); }
    void setHold (float x)    { update (holdAmount, x * x); }
    void setDecay (float x)   { update (decayAmount, x * x); }
    void setSustain (float x) { update (sustainLevel, x); }
    void setRelease (float x) { update (releaseAmount, x * x); }
    void setHighlightedSegment (int s) { highlightedSegment = s; repaint(); }
    int getHighlightedSegment() const noexcept { return highlightedSegment; }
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
    void update (float& amount, float value)
    {
        if (amount == value)
            return;
        amount = value;
        repaint();
    }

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
