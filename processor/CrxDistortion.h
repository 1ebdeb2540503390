#pragma once

namespace korvane
{

// Hard-clipping drive, one object shared by both channels.
//
// setInputGain takes the normalised DriveInputGain value (0 dB to +maxInputGainDb);
// setOutputGain takes the normalised DriveOutputGain value (the +/-24 dB square gain law,
// unity at 0.5). setLinearGains sets both gains from linear factors, as the engine already
// holds them. process() while inactive returns the sample unchanged; while active it drives
// the sample by the input gain, limits it to -1..+1 and applies the output gain.
//
// Settings are changed between samples on the audio thread. Starts inactive at unity gains.
class CrxDistortion
{
public:
    CrxDistortion() = default;
    virtual ~CrxDistortion() = default;

    virtual void setActive (bool shouldBeActive) noexcept { active = shouldBeActive; }
    virtual void setInputGain (float normalisedValue) noexcept;
    virtual void setOutputGain (float normalisedValue) noexcept;
    virtual float process (float sample) noexcept;

    void setLinearGains (float linearInputGain, float linearOutputGain) noexcept;

    bool isActive() const noexcept { return active; }
    float getInputGain() const noexcept { return inputGain; }
    float getOutputGain() const noexcept { return outputGain; }

protected:
    bool active = false;
    float maxInputGainDb = 24.0f;
    float inputGain = 1.0f;
    float outputGain = 1.0f;
};

} // namespace korvane
