/*
 * Applies the preset-name rules: one shared allowed-character set, cleaning of typed names,
 * derivation of file-safe names, and the check that a listed name can be read as a file.
 */
#include "presets/PresetNames.h"

namespace korvane
{

const juce::String& PresetNames::getAllowedPresetNameCharacters()
{
    static const juce::String allowed ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890 _-!+#%&");
    return allowed;
}

juce::String PresetNames::cleanTypedName (const juce::String& typed)
{
    return typed.trim().retainCharacters (getAllowedPresetNameCharacters());
}

juce::String PresetNames::fileSafeName (const juce::String& name)
{
    // Trims again after the cut, because a space at position 39 would otherwise end the name.
    return name.removeCharacters ("*")
               .retainCharacters (getAllowedPresetNameCharacters())
               .trim()
               .substring (0, maximumLength)
               .trim();
}

bool PresetNames::isReadableFileName (const juce::String& name)
{
    if (name.isEmpty() || name.startsWithChar ('.') || name.containsAnyOf ("/\\"))
        return false;
    for (auto c : name)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace korvane
