// The Standalone's entry, compiled by each plug-in target's Standalone with that target's
// definitions: the Standalone application (standalone/app/) running this plug-in.
#include "entry/ThisPlugin.h"
#include "standalone/app/StandaloneApp.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new korvane::StandaloneApp (korvane::thisPlugin::identity(), []
    {
        return std::unique_ptr<juce::AudioProcessor> (createPluginFilterOfType (juce::AudioProcessor::wrapperType_Standalone));
    });
}
