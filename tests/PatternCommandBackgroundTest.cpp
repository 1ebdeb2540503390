// The background behind the pattern-command buttons: the caption with no tab open, the
// bracket with a tab open, and which strokes the hovered row highlights.
#include "ComponentTestSupport.h"

#include "widgets/CrxQ7LookAndFeelV1.h"
#include "widgets/PatternCommandTabContentBackground.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace testsupport;
using Background = PatternCommandTabContentBackground;

namespace
{
// Three distinct colours, so a pixel's colour shows whether the line, highlight or faded colour
// painted it.
const juce::Colour line (0xff00ff00), highlight (0xffff0000), faded (0xff0000ff);

struct BackgroundFixture : testing::Test
{
    // The background fills a 200 × 100 box inside a parent, so the pixel positions below are
    // fractions of w = 200 and h = 100.
    BackgroundFixture()
    {
        parent.setSize (400, 300);
        parent.addAndMakeVisible (background);
        background.setBounds (0, 0, 200, 100);
        background.setLineColour (line);
        background.setHighlightColour (highlight);
        background.setFadedColour (faded);
    }
    juce::Component parent;
    Background background;
};
}

TEST_F (BackgroundFixture, StrokeColoursFollowTheHoveredRow)
{
    // With no row, all four strokes use the line colour. The volume row highlights stroke 1 and
    // fades the rest, and the length row highlights stroke 3. The all row highlights every stroke,
    // and an unknown row such as 7 gives transparent black.
    struct Row { int row; juce::Colour strokes[4]; };
    const Row table[] = {
        { Background::noRow, { line, line, line, line } },
        { Background::volumeRow, { faded, highlight, faded, faded } },
        { Background::allRow, { highlight, highlight, highlight, highlight } },
        { Background::lengthRow, { faded, faded, faded, highlight } },
        { 7, { juce::Colours::transparentBlack, juce::Colours::transparentBlack, juce::Colours::transparentBlack,
               juce::Colours::transparentBlack } } };
    for (const auto& r : table)
        for (int stroke = 0; stroke < 4; ++stroke)
            EXPECT_EQ (background.strokeColour (stroke, r.row), r.strokes[stroke]) << "row " << r.row << " stroke " << stroke;
}

TEST_F (BackgroundFixture, ShowsTheBracketWhenATabIsOpen)
{
    // Disabling the background puts it in the open-tab look that draws the bracket.
    background.setEnabled (false);
    background.setHighlightedRow (Background::volumeRow);
    auto image = render (background);
    // upper tail at y = 0.26 h right of the gap (0.63 w + 0.13 h = 139); upper bend left of it
    EXPECT_TRUE (near (image.getPixelAt (170, 26), highlight, 4));
    EXPECT_TRUE (near (image.getPixelAt (90, 26), faded, 4));
    // The gap is centred at 0.63 × 200 = 126 with half-width 0.13 × 100 = 13, so it spans
    // 113..139.
    EXPECT_EQ (image.getPixelAt (126, 26).getAlpha(), 0); // inside the gap
    EXPECT_TRUE (near (image.getPixelAt (170, 74), faded, 4)); // lower tail

    background.setWideGap (true); // gap half-width 0.2275 h = 22.75 around 126
    image = render (background);
    // x = 145 lies outside the narrow gap but inside the wide one, 126 ± 22.75 = 103.25..148.75.
    EXPECT_EQ (image.getPixelAt (145, 26).getAlpha(), 0);
}

TEST_F (BackgroundFixture, ADisabledParentAlsoShowsTheBracket)
{
    // Only the parent is disabled, yet the background still draws the bracket, in the line colour
    // since no row is highlighted.
    parent.setEnabled (false);
    const auto image = render (background);
    EXPECT_TRUE (near (image.getPixelAt (170, 26), line, 4));
}

TEST_F (BackgroundFixture, ShowsOnlyAFaintCaptionWithNoTabOpen)
{
    CrxQ7LookAndFeelV1 lf;
    background.setLookAndFeel (&lf);
    const auto image = render (background);
    int inked = 0, maxAlpha = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            inked += p.getAlpha() > 0 ? 1 : 0;
            maxAlpha = juce::jmax (maxAlpha, (int) p.getAlpha());
        }
    // More than 100 inked pixels show that a caption is drawn at all.
    EXPECT_GT (inked, 100);
    EXPECT_LE (maxAlpha, 26); // black at alpha 0.1
    EXPECT_EQ (image.getPixelAt (170, 26).getAlpha() > 26, false);
    // The look-and-feel is detached before lf goes out of scope, because the background outlives
    // this function.
    background.setLookAndFeel (nullptr);
}
