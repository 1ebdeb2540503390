// The pass-through processor built as a VST3 and LV2 plug-in the same way as Korvane: what a host
// measures for it is the cost of JUCE's format wrapper and the host's call. Built a second time
// with as many parameters as Korvane shows a host, which the wrappers look after on every block.
#include "PassThroughProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new korvane::bench::PassThroughProcessor (KORVANE_PASS_THROUGH_NAME, KORVANE_PASS_THROUGH_PARAMETERS);
}
