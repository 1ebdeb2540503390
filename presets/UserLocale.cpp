#include "presets/UserLocale.h"

#include <langinfo.h>
#include <locale.h>

namespace korvane
{

UserLocale readUserLocale()
{
    UserLocale result;
    // A private locale object built from the environment: nothing process-wide changes.
    const locale_t userLocale = newlocale (LC_ALL_MASK, "", (locale_t) nullptr);
    if (userLocale == (locale_t) nullptr)
        return result;

    result.language = juce::String::fromUTF8 (nl_langinfo_l (_NL_IDENTIFICATION_LANGUAGE, userLocale));
    result.region = juce::String::fromUTF8 (nl_langinfo_l (_NL_IDENTIFICATION_TERRITORY, userLocale));
    freelocale (userLocale);
    return result;
}

} // namespace korvane
