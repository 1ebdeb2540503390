#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace korvane
{

// Replaces a file as a whole: the new contents go to a hidden temporary file beside it, are
// forced to disk, and only then take the file's place; the folder's entry is forced to disk
// after the move. A failed write, a crash or a power cut leaves either the old file or the
// new one, never a half-written or empty one.
//
// `write` fills the stream and returns false on failure; nothing is replaced then.
bool replaceFileDurably (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);

} // namespace korvane
