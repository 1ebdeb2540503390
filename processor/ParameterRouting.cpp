#include "processor/ParameterRouting.h"
#include "processor/PluginParameterList.h"

namespace korvane
{

void applyParameterToEngine (int index, float value, EngineParameters& e, PatternStorage& patterns) noexcept
{
    if (index >= PluginParameterList::numGlobal)
    {
        const int offset = index - PluginParameterList::numGlobal;
        const int p = offset / PluginParameterList::perPattern;
        const int slot = offset % PluginParameterList::perPattern;
        if (p < 0 || p >= PatternStorage::numPatterns)
            return;

        auto& pattern = patterns[p];
        if (slot == 0)
            pattern.lengthBeats.store (quantisePatternLength (value));
        else if (slot == 1)
            pattern.triplet.store (value >= 0.5f);
        else if ((slot - 2) % 2 == 0)
            pattern.lengthType[(size_t) ((slot - 2) / 2)].store (quantiseStepType (value));
        else
            pattern.volume[(size_t) ((slot - 2) / 2)].store (value);
        return;
    }

    switch (index)
    {
        case 0:  e.bypass.set (value > 0.5f); break;
        case 1:  e.muteAll.set (value > 0.5f); break;
        case 2:  e.inputGain.set (gainLawLinear (value)); break;
        case 3:  e.mix.set (value); break;
        case 4:  e.outputGain.set (gainLawLinear (value)); break;
        case 5:  e.attack.set (value * value); break;
        case 6:  e.hold.set (value * value); break;
        case 7:  e.decay.set (value * value); break;
        case 8:  e.sustain.set (value); break;
        case 9:  e.release.set (value * value * value); break;
        case 10: e.swing.set (value * value); break;
        case 11: e.makeUpGain.set (gainLawLinear (value)); break;
        case 12: e.timeOffset.set (2.0f * value - 1.0f); break;
        case 13: e.shortStepLength.set (value); break;
        case 14: e.longStepLength.set (0.5f * value + 0.5f); break;
        case 15: e.lowpassOn.set (value > 0.5f); e.filterSettingsChanged.store (true); break;
        case 16: e.lowpassCutoff.set ((double) value); e.filterSettingsChanged.store (true); break;
        case 17: e.lowpassReso.set ((double) value); e.filterSettingsChanged.store (true); break;
        case 18: e.driveOn.set (value > 0.5f); break;
        case 19: e.driveInputGain.set (driveInputGainLinear (value)); break;
        case 20: e.driveOutputGain.set (gainLawLinear (value)); break;
        case 21: e.echoOn.set (value > 0.5f); break;
        case 22: e.echoLevel.set (value); break;
        case 23: e.echoFeedback.set (0.9f * value); break;
        case 24: e.echoBeatsNormal.set (echoTimeBeats (value)); break;
        case 25: e.echoBeatsTriplet.set (echoTimeBeats (value)); break;
        case 26: e.echoPingPong.set (value > 0.5f); break;
        case 27:
        {
            const int n = patternIndexFromValue (value);
            if (n >= 0 && n <= 7 && n != e.selectedPattern.get())
                e.selectedPattern.set (n);
            break;
        }
        default: break;
    }
}

} // namespace korvane
