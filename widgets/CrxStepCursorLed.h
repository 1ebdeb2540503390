#pragma once

#include "widgets/CrxLedLight.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

// The running-step light under one step: a dark track, lit white while the step plays.
class CrxStepCursorLed : public juce::Component
{
public:
    CrxStepCursorLed();

    void setLit (bool on);
    bool isLit() const noexcept { return lit; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    CrxLedLight cursorLight;
    bool lit = false;
    float cornerSize = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrxStepCursorLed)
};

} // namespace korvane
