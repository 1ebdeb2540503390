// The pattern that plays and the pattern being edited: selecting a pattern does both; a pattern
// can also be switched to play on its own, which is no edit of the preset and no undo step.
#include "GateRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace korvane;
using korvane::testing::GateRenderer;

namespace
{
float peak (const std::vector<float>& x)
{
    float m = 0.0f;
    for (const float v : x)
        m = std::max (m, std::abs (v));
    return m;
}

constexpr juce::int64 oneBeat = 24000; // at 120 BPM and 48 kHz
} // namespace

TEST (PlayingPattern, SelectingAPatternPlaysIt)
{
    GateRenderer r;
    r.processor.selectPattern (5);
    EXPECT_EQ (r.processor.getSelectedPattern(), 5);
    EXPECT_EQ (r.processor.getPlayingPattern(), 5);
    r.set ("PatternSelect", valueForPattern (2));
    EXPECT_EQ (r.processor.getSelectedPattern(), 2);
    EXPECT_EQ (r.processor.getPlayingPattern(), 2);
}

TEST (PlayingPattern, APatternSwitchedOnItsOwnPlaysWithoutAnEditOrUndoStep)
{
    GateRenderer r;
    r.setPlainEnvelope();
    r.setSteps ({});   // pattern A: NoSteps only; pattern B keeps its ShortSteps
    auto& list = r.processor.getParameterList();
    const int patternSelect = list.indexOf ("PatternSelect");
    r.processor.clearUndoHistory();

    EXPECT_LT (peak (r.render (oneBeat)[0]), 0.001f) << "pattern A is silent";

    r.processor.playPattern (1);
    EXPECT_GT (peak (r.render (oneBeat)[0]), 0.5f) << "pattern B plays";
    EXPECT_EQ (r.processor.getPlayingPattern(), 1);
    EXPECT_EQ (r.processor.getSelectedPattern(), 0) << "the editor still edits pattern A";
    EXPECT_EQ (list.getParameter (patternSelect), 0.0f);
    EXPECT_FALSE (r.processor.canUndo());
    EXPECT_FALSE (r.processor.isPresetModified());

    // An edit goes to the pattern being edited, not to the one that plays.
    r.processor.setStepLength (1, 0.625f);
    EXPECT_EQ (r.processor.getPatternStorage()[0].stepLength (0), 0.625f);
    EXPECT_EQ (r.processor.getPatternStorage()[1].stepLength (0), 0.375f);

    // Selecting a pattern brings what plays back to it.
    r.processor.selectPattern (2);
    EXPECT_EQ (r.processor.getPlayingPattern(), 2);
    r.processor.playPattern (8);
    EXPECT_EQ (r.processor.getPlayingPattern(), 2) << "there is no pattern 9";
}
