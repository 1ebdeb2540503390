#pragma once

#include <juce_core/juce_core.h>

namespace korvane
{

// The user's language and region as the system's locale settings name them ("German",
// "Germany"), read without switching the process locale: the host's number formatting and
// parsing must stay exactly as the host set them.
struct UserLocale
{
    juce::String language;
    juce::String region;
};

UserLocale readUserLocale();

} // namespace korvane
