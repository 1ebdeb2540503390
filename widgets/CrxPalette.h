#pragma once

#include <juce_graphics/juce_graphics.h>

namespace korvane
{

// The four fixed colours every widget of the editor shares.
namespace palette
{
    const juce::Colour green    { 0xff7ce700 };  // 124, 231, 0
    const juce::Colour blue     { 0xff086fa1 };  // 8, 111, 161
    const juce::Colour charcoal { 0xff333333 };  // 51, 51, 51
    const juce::Colour orange   { 0xffff3500 };  // 255, 53, 0
}

} // namespace korvane
