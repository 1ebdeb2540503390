/*
 * Builds the informational key and value pairs stored with a saved user preset, drawn from the
 * framework's system and host queries and from the user's locale. Each key is set once.
 */
#include "presets/PresetMetadata.h"
#include "presets/UserLocale.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace korvane
{

juce::StringPairArray createPresetMetadata (const juce::String& pluginVersion, int numInputChannels, int numOutputChannels,
                                           double sampleRate)
{
    using S = juce::SystemStats;
    juce::StringPairArray m;
    m.set ("PluginVersion", pluginVersion);
    m.set ("PresetType", "User");
    // Date and time with seconds, on a 12-hour clock.
    m.set ("LastSaved", juce::Time::getCurrentTime().toString (true, true, true, false));
    m.set ("Host", juce::PluginHostType().getHostDescription());
    // Two inputs and two outputs give "2 / 2".
    m.set ("InOutChannelConfig", juce::String (numInputChannels) + " / " + juce::String (numOutputChannels));
    m.set ("SampleRate", juce::String (sampleRate) + " Hz");
    // The bit width is fixed text, not queried.
    m.set ("OS", S::getOperatingSystemName() + " / 64bit");
    // Not through SystemStats: on Linux it switches the whole host process to the user's
    // locale as a side effect.
    const auto locale = readUserLocale();
    // Language "de" with region "AT" gives "de-AT", so "Language" reads "de / de-AT". Without a
    // region it reads "de / de".
    const auto displayLanguage = locale.region.isNotEmpty() ? locale.language + "-" + locale.region : locale.language;
    m.set ("Language", locale.language + " / " + displayLanguage);
    m.set ("Region", locale.region);
    m.set ("User", S::getLogonName() + " / " + S::getFullUserName());
    m.set ("Device", S::getCpuVendor() + " " + juce::String (S::getCpuSpeedInMegahertz()) + "MHz " + juce::String (S::getNumCpus())
                         + " CPU cores / " + juce::String (S::getMemorySizeInMegabytes()) + "MB Memory");
    return m;
}

} // namespace korvane
