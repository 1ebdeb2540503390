#pragma once

#include <juce_core/juce_core.h>

namespace korvane
{

// The rules for preset names: what the user may type, and which names may become a file in
// the presets folder.
namespace PresetNames
{
    constexpr int maximumLength = 39;

    // Letters, digits, space, underscore, hyphen, "!", "+", "#", "%" and "&".
    const juce::String& getAllowedPresetNameCharacters();

    // A typed name: leading and trailing white space removed, then only allowed characters
    // kept. Empty when nothing allowed is left (the name is then refused).
    juce::String cleanTypedName (const juce::String& typed);

    // The name a preset is saved under: "*" removed, only allowed characters kept, trimmed
    // and cut to 39 characters. Empty when nothing usable is left. The allowed set holds no
    // path separator and no dot, so the result is always a plain, visible file name.
    juce::String fileSafeName (const juce::String& name);

    // True for a name that can be read as "<name>.q7p" directly inside the presets folder:
    // not empty, no path separators, no control characters, not hidden (no leading dot).
    bool isReadableFileName (const juce::String& name);
}

} // namespace korvane
