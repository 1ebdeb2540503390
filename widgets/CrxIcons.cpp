/*
 * Maps each icon to the file name of its embedded vector document and builds a drawable from that
 * embedded data. createIcon finds the name by scanning the resource table's original file names,
 * fetches the bytes stored under the matching generated resource name, parses them and swaps black
 * for the requested colour. The two functions share no state, and each call returns a new drawable
 * owned by the caller.
 */
#include "widgets/CrxIcons.h"

#include "KorvaneResources.h"

namespace korvane
{

const char* iconFileName (CrxIcon icon) noexcept
{
    switch (icon)
    {
        case CrxIcon::arrowDown:  return "icon-arrow-down.svg";
        case CrxIcon::next:       return "icon-next.svg";
        case CrxIcon::previous:   return "icon-previous.svg";
        case CrxIcon::undo:       return "icon-undo.svg";
        case CrxIcon::redo:       return "icon-redo.svg";
        case CrxIcon::play:       return "icon-play.svg";
        case CrxIcon::stop:       return "icon-stop.svg";
        case CrxIcon::autoRun:    return "icon-autorun.svg";
        case CrxIcon::linkArrow:  return "icon-link-arrow.svg";
        case CrxIcon::shiftLeft:  return "icon-shift-left.svg";
        case CrxIcon::shiftRight: return "icon-shift-right.svg";
        case CrxIcon::copy:       return "icon-copy.svg";
        case CrxIcon::paste:      return "icon-paste.svg";
        case CrxIcon::random:     return "icon-random.svg";
        case CrxIcon::init:       return "icon-init.svg";
        case CrxIcon::wordmark:   return "korvane-wordmark.svg";
        case CrxIcon::logoMark:   return "korvane-logo.svg";
        case CrxIcon::signature:  return "korvane-signature.svg";
        case CrxIcon::sideLogo:   return "korvane-side-logo.svg";
        case CrxIcon::familyBadge: return "family-badge.svg";
    }
    // Reached only when icon holds a value that no case names, for example one cast from an
    // integer.
    return "";
}

std::unique_ptr<juce::Drawable> createIcon (CrxIcon icon, juce::Colour colour)
{
    const juce::String wanted (iconFileName (icon));
    // A linear search: the index whose original file name matches links it to the generated
    // resource name under which the data is stored.
    for (int i = 0; i < KorvaneResources::namedResourceListSize; ++i)
    {
        if (wanted != KorvaneResources::originalFilenames[i])
            continue;

        int size = 0;
        const char* data = KorvaneResources::getNamedResource (KorvaneResources::namedResourceList[i], size);
        // An entry with no bytes ends the search with null rather than going on to later entries.
        if (data == nullptr || size <= 0)
            return nullptr;

        auto drawable = juce::Drawable::createFromImageData (data, (size_t) size);
        // Skipped for black, the default, where the swap would change nothing; createFromImageData
        // gives null for data it cannot parse, and that null is returned as it is.
        if (drawable != nullptr && colour != juce::Colours::black)
            drawable->replaceColour (juce::Colours::black, colour);
        return drawable;
    }
    // No embedded file has the wanted name.
    return nullptr;
}

} // namespace korvane
