// The one source each plug-in target compiles with its own definitions: the framework's factory
// function, which creates the product's processor with this plug-in's identity.
#include "entry/ThisPlugin.h"
#include "plugin/KorvaneAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new korvane::KorvaneAudioProcessor (korvane::thisPlugin::setup());
}
