/*
 * Routes one host parameter change to the place the audio engine reads it from. The index is
 * checked against the 300 registered parameters, and its normalised value is mapped through the
 * table's law for that index. ParameterTable::addressOf then decides whether the index names a
 * global engine setting or one field of one pattern in PatternStorage. Switch parameters count any
 * nonzero engine value as on.
 */
#include "processor/ParameterRouting.h"
#include "processor/ParameterTable.h"

namespace korvane
{

void applyParameterToEngine (int index, float value, EngineParameters& e, PatternStorage& patterns) noexcept
{
    // Indices 300 to 349 are reserved host slots, so they are ignored here, as are negative
    // indices.
    if (index < 0 || index >= ParameterTable::numRegistered)
        return;

    // The table's law gives the engine's value; where it goes depends on what the index is.
    const double v = engineValue (ParameterTable::definition (index).law, value);
    const bool on = v != 0.0;
    const auto at = ParameterTable::addressOf (index);

    // For example, index 64 gives 64 - 28 = 36, so pattern 36 / 34 = 1 and slot 2, which is the
    // length type of step 0 of pattern B.
    if (at.ofPattern)
    {
        auto& pattern = patterns[at.pattern];
        switch (at.what)
        {
            // The engine value is truncated to whole beats.
            case PatternParameter::length:     pattern.lengthBeats.store ((int) v); break;
            case PatternParameter::triplet:    pattern.triplet.store (on); break;
            case PatternParameter::stepLength: pattern.lengthType[(size_t) at.step].store ((float) v); break;
            case PatternParameter::stepVolume: pattern.volume[(size_t) at.step].store ((float) v); break;
        }
        return;
    }

    using P = ParameterId;
    switch (at.id)
    {
        case P::bypass:          e.bypass.set (on); break;
        case P::muteAll:         e.muteAll.set (on); break;
        case P::inputGain:       e.inputGain.set ((float) v); break;
        case P::mix:             e.mix.set ((float) v); break;
        case P::outputGain:      e.outputGain.set ((float) v); break;
        case P::attack:          e.attack.set ((float) v); break;
        case P::hold:            e.hold.set ((float) v); break;
        case P::decay:           e.decay.set ((float) v); break;
        case P::sustain:         e.sustain.set ((float) v); break;
        case P::release:         e.release.set ((float) v); break;
        case P::swing:           e.swing.set ((float) v); break;
        case P::makeUpGain:      e.makeUpGain.set ((float) v); break;
        case P::timeOffset:      e.timeOffset.set ((float) v); break;
        case P::shortStepLength: e.shortStepLength.set ((float) v); break;
        case P::longStepLength:  e.longStepLength.set ((float) v); break;
        // The three lowpass parameters also raise filterSettingsChanged, so any reader of that
        // flag knows the filter's settings have moved.
        case P::lowpassActive:   e.lowpassOn.set (on); e.filterSettingsChanged.store (true); break;
        case P::lowpassCutoff:   e.lowpassCutoff.set (v); e.filterSettingsChanged.store (true); break;
        case P::lowpassReso:     e.lowpassReso.set (v); e.filterSettingsChanged.store (true); break;
        case P::driveActive:     e.driveOn.set (on); break;
        case P::driveInputGain:  e.driveInputGain.set ((float) v); break;
        case P::driveOutputGain: e.driveOutputGain.set ((float) v); break;
        case P::echoActive:      e.echoOn.set (on); break;
        case P::echoLevel:       e.echoLevel.set ((float) v); break;
        case P::echoFeedback:    e.echoFeedback.set ((float) v); break;
        case P::echoTypeNormal:  e.echoBeatsNormal.set (v); break;
        case P::echoTypeTriplet: e.echoBeatsTriplet.set (v); break;
        case P::echoPingPong:    e.echoPingPong.set (on); break;
        case P::patternSelect:
        {
            const int n = (int) v;
            // A repeated or out-of-range value changes nothing. A new value sets both the selected
            // and the playing pattern, so a host that resends the same selection leaves
            // playingPattern as it is.
            if (n >= 0 && n < ParameterTable::numPatterns && n != e.selectedPattern.get())
            {
                e.selectedPattern.set (n);
                e.playingPattern.set (n);
            }
            break;
        }
    }
}

} // namespace korvane
