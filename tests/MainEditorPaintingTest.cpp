// The main screen's background as a user sees it: the same picture on every paint, the texture
// around the colour scheme, captions only where their controls show, and no background under
// the controls while the corner is held.
#include "entry/ThisPlugin.h"
#include "EditorTestSupport.h"

#include "widgets/CrxPalette.h"

using namespace korvane;
using namespace testsupport;

namespace
{
// Pixels of the area darker than the given level: caption strokes on the grey texture.
int darkPixels (const juce::Image& image, juce::Rectangle<int> area, float brightness = 0.15f)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y).getBrightness() < brightness ? 1 : 0;
    return n;
}

juce::Rectangle<int> relative (const juce::Component& c, float x, float y, float w, float h)
{
    const float H = (float) c.getHeight(), W = 1.778f * H;
    return juce::Rectangle<float> (x * W, y * H, w * W, h * H).getSmallestIntegerContainer();
}
}

TEST (MainEditorPainting, EveryPaintIsTheSamePictureAroundTheSchemeColour)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    processor.setEditorCurrentHeight (540);
    LiveEditor e (processor);
    EXPECT_TRUE (e.main.isOpaque());
    const auto first = render (e.main);
    e.main.repaint();
    const auto second = render (e.main);
    for (int y = 0; y < first.getHeight(); y += 7)
        for (int x = 0; x < first.getWidth(); x += 5)
            ASSERT_EQ (first.getPixelAt (x, y), second.getPixelAt (x, y)) << x << ", " << y;

    // A plain stretch of texture left of the pattern section: the base colour, give or take
    // the streaks and the faint diagonal shading.
    const auto base = palette::charcoal.brighter (0.3f);
    for (int y = 150; y < 160; ++y)
        for (int x = 190; x < 200; ++x)
            EXPECT_NEAR (first.getPixelAt (x, y).getBrightness(), base.getBrightness(), 0.05f) << x << ", " << y;
    EXPECT_TRUE (near (first.getPixelAt (300, 20), palette::orange, 2));   // the top band
}

TEST (MainEditorPainting, CaptionsShowOnlyWithTheirControls)
{
    struct Case { const char* parameter; bool captions; };
    const Case cases[] = { { nullptr, true }, { "Bypass", false }, { "MuteAll", false } };
    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor { thisPlugin::setup() };
        processor.setEditorCurrentHeight (540);
        if (c.parameter != nullptr)
            processor.getParameterList().setParameter (processor.getParameterList().indexOf (c.parameter), 1.0f);
        LiveEditor e (processor);
        const auto picture = render (e.main);
        // "Pattern Length" above its buttons and "Attack" above its knob
        const auto patternLength = relative (e.main, 0.80175f + 0.085f, 0.205f, 0.0765f, 0.022f);
        const auto attack = relative (e.main, 0.04f, 0.735f, 0.045f, 0.02f);
        EXPECT_EQ (darkPixels (picture, patternLength) > 10, c.captions) << (c.parameter ? c.parameter : "normal");
        EXPECT_EQ (darkPixels (picture, attack) > 10, c.captions) << (c.parameter ? c.parameter : "normal");
        EXPECT_TRUE (near (picture.getPixelAt (300, 20), palette::orange, 2));   // the band stays
    }
}

TEST (MainEditorPainting, HoldingTheCornerLeavesOnlyTheBandLogosAndFrame)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    processor.setEditorCurrentHeight (540);
    LiveEditor e (processor);
    e.main.resizeStarted();
    EXPECT_FALSE (e.main.isOpaque());
    const auto picture = render (e.main);
    EXPECT_EQ (picture.getPixelAt (480, 300).getAlpha(), 0);   // the editor's picture shows through
    EXPECT_TRUE (near (picture.getPixelAt (300, 20), palette::orange, 2));
    for (auto* child : e.main.getChildren())
    {
        if (child->isVisible())
        {
            EXPECT_TRUE (child->getName() == "Bottom Info Label") << child->getName() << " is visible while resizing";
        }
    }
    e.main.resizeEnded();
    EXPECT_TRUE (e.main.isOpaque());
}
