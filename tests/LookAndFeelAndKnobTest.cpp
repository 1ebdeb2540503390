// The look-and-feel's drawing rules and the knob, LED, borderless button and preset-name
// label widgets.
#include "ComponentTestSupport.h"

#include "processor/PluginParameterList.h"
#include "widgets/CrxBorderlessTextButton.h"
#include "widgets/CrxColourScheme.h"
#include "widgets/CrxLedLight.h"
#include "widgets/CrxPalette.h"
#include "widgets/CrxPresetNameLabel.h"
#include "widgets/CrxQ7LookAndFeelV1.h"
#include "widgets/CrxRotarySlider.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane;
using namespace testsupport;

TEST (LookAndFeel, MenuFontHeightFollowsTheDisplayWithAMinimum)
{
    // The expected heights fit display height / 40 with a floor of 27. 1080 / 40 = 27 and 1440 /
    // 40 = 36, while 768 would give 19.2 and is raised to 27.
    EXPECT_EQ (CrxQ7LookAndFeelV1::menuFontHeightFor (768), 27.0f);
    EXPECT_EQ (CrxQ7LookAndFeelV1::menuFontHeightFor (1080), 27.0f);
    EXPECT_EQ (CrxQ7LookAndFeelV1::menuFontHeightFor (1440), 36.0f);
    CrxQ7LookAndFeelV1 lf;
    EXPECT_EQ (lf.getDisplayFont().getHeight(), 40.0f);
    EXPECT_EQ (lf.getCornerSize(), 4.0f);
    EXPECT_EQ (lf.getAccentColour(), juce::Colour (0xffff2222));
    juce::TextButton b;
    // For a 30-pixel button the font is 24 pixels high, which is 0.8 of the height.
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (b, 30).getHeight(), 24.0f);
}

TEST (LookAndFeel, ColourSchemeDerivesFromTheBrightness)
{
    // Every scheme colour is derived from the brightness argument. Brightness 0 leaves the panel
    // at its base grey, unchanged.
    const CrxColourScheme zero (0.0f), normal (0.3f);
    EXPECT_EQ (zero.panel, juce::Colour (0xff333333));
    EXPECT_EQ (normal.panel, juce::Colour (0xff333333).brighter (0.3f));
    EXPECT_EQ (normal.accent, juce::Colours::darkgrey.brighter (0.3f));
    EXPECT_EQ (normal.stepVolume, juce::Colours::black.brighter (0.15f));
    EXPECT_EQ (normal.beatStrip, normal.panel.darker (0.1f));
    EXPECT_EQ (normal.stepDisabled, normal.panel);
    // stepBase alternates every four steps. Steps 0–3 and 8–11 get the panel colour, and steps 4–7
    // and 12–15 get the panel darkened by 0.6, so beats can be told apart.
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (normal.stepBase (s), (s / 4) % 2 ? normal.panel.darker (0.6f) : normal.panel) << s;
}

namespace
{
struct ButtonFixture : testing::Test
{
    ButtonFixture()
    {
        // The button is attached to the fixture's look-and-feel, so the tests can change lf (for
        // example its corner size) and see the result.
        button.setLookAndFeel (&lf);
        // A white button colour makes any drawn background opaque, so corners and empty areas can
        // be judged by alpha alone.
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::white);
        button.setVisible (true);
    }
    // The button is detached in the destructor body, which runs before any member is destroyed, so
    // it never points at a destroyed look-and-feel.
    ~ButtonFixture() override { button.setLookAndFeel (nullptr); }

    CrxQ7LookAndFeelV1 lf;
    juce::TextButton button;
};
}

TEST_F (ButtonFixture, TinyButtonsDrawNoBackground)
{
    // Sizes of one pixel wide and one pixel high are checked. Every pixel must stay fully
    // transparent.
    for (auto size : { juce::Point<int> (1, 20), juce::Point<int> (20, 1) })
    {
        button.setSize (size.x, size.y);
        const auto image = render (button);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
    }
}

TEST_F (ButtonFixture, ConnectedEdgesHaveSquareCorners)
{
    // A corner is rounded only when neither edge meeting there is connected: with the left and
    // top edges connected only the bottom-right corner stays round.
    lf.setCornerSize (8.0f);
    button.setSize (60, 30);
    button.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnTop);
    auto image = render (button);
    // Pixels one pixel inside each corner are tested against a corner size of 8. Square corners
    // are opaque (alpha above 200), and rounded ones are nearly clear (alpha below 60).
    EXPECT_GT (image.getPixelAt (1, 1).getAlpha(), 200);
    EXPECT_GT (image.getPixelAt (58, 1).getAlpha(), 200);
    EXPECT_GT (image.getPixelAt (1, 28).getAlpha(), 200);
    EXPECT_LT (image.getPixelAt (58, 28).getAlpha(), 60);

    button.setConnectedEdges (0);
    image = render (button);
    for (auto corner : { juce::Point<int> (1, 1), juce::Point<int> (58, 1), juce::Point<int> (1, 28), juce::Point<int> (58, 28) })
        EXPECT_LT (image.getPixelAt (corner.x, corner.y).getAlpha(), 60);
}

TEST_F (ButtonFixture, PressedButtonsAreDarker)
{
    button.setSize (60, 30);
    const auto normal = render (button).getPixelAt (30, 15);
    button.setState (juce::Button::buttonDown);
    const auto pressed = render (button).getPixelAt (30, 15);
    // Holding the button down must lower the centre pixel's brightness by more than 0.2.
    EXPECT_LT (pressed.getBrightness(), normal.getBrightness() - 0.2f);
}

//==============================================================================
namespace
{
struct KnobFixture : testing::Test
{
    KnobFixture()
    {
        knob.setLookAndFeel (&lf);
        knob.setRange (0.0, 1.0);
        // The background is the panel colour of a 0.3-brightness scheme, as in the editor.
        knob.setColour (juce::Slider::backgroundColourId, CrxColourScheme (0.3f).panel);
        // At 100 by 100 the centre is at (50, 50) and the radius R is 50, which ringPixel and the
        // pointer check assume.
        knob.setSize (100, 100);
        knob.setVisible (true);
    }
    ~KnobFixture() override { knob.setLookAndFeel (nullptr); }

    // The pixel on the track ring (radius 0.85 R) at an angle measured clockwise from 12 o'clock.
    juce::Colour ringPixel (const juce::Image& image, float angle) const
    {
        // The ring radius is 42.5 pixels. Angle 0 samples (50, 8) after rounding, at the top of
        // the ring.
        const float r = 0.85f * 50.0f;
        return image.getPixelAt (juce::roundToInt (50.0f + r * std::sin (angle)), juce::roundToInt (50.0f - r * std::cos (angle)));
    }

    CrxQ7LookAndFeelV1 lf;
    CrxRotarySlider knob;
};
}

TEST_F (KnobFixture, TheValueArcRunsFromTheStartToTheValue)
{
    const auto params = knob.getRotaryParameters();
    knob.setValue (0.5, juce::dontSendNotification);
    const auto image = render (knob);
    // A quarter of the way round lies inside the arc for value 0.5. Three quarters lies past the
    // value, where the track shows black with 5% blue over it.
    const float quarter = params.startAngleRadians + 0.25f * (params.endAngleRadians - params.startAngleRadians);
    const float threeQuarters = params.startAngleRadians + 0.75f * (params.endAngleRadians - params.startAngleRadians);
    EXPECT_TRUE (near (ringPixel (image, quarter), palette::blue, 10));
    EXPECT_TRUE (near (ringPixel (image, threeQuarters), juce::Colours::black.overlaidWith (palette::blue.withAlpha (0.05f)), 10));
}

TEST_F (KnobFixture, DisabledKnobsShowNoArcNoPointer)
{
    knob.setValue (1.0, juce::dontSendNotification);
    const auto params = knob.getRotaryParameters();
    // This is the midpoint angle of the rotary range. At value 1 the arc covers it.
    const float middle = 0.5f * (params.startAngleRadians + params.endAngleRadians);
    auto enabledImage = render (knob);
    EXPECT_TRUE (near (ringPixel (enabledImage, middle), palette::blue, 10));

    knob.setEnabled (false);
    auto image = render (knob);
    // The tolerance of 40 is wider than the 10 used when enabled, so the pixel has to be clearly
    // not blue.
    EXPECT_FALSE (near (ringPixel (image, middle), palette::blue, 40));
    // pointer: white along the value angle inside the body when enabled only
    const float a = params.endAngleRadians;
    // This samples 17.5 pixels from the centre along the end angle, where the pointer lies at
    // value 1.
    const auto pointerPixel = [&] (const juce::Image& im)
    { return im.getPixelAt (juce::roundToInt (50.0f + 17.5f * std::sin (a)), juce::roundToInt (50.0f - 17.5f * std::cos (a))); };
    EXPECT_TRUE (near (pointerPixel (enabledImage), juce::Colours::white, 30));
    EXPECT_FALSE (near (pointerPixel (image), juce::Colours::white, 60));
}

TEST_F (KnobFixture, VerticalDragsMoveThreeHundredFiftyPixelsPerRange)
{
    knob.setValue (0.2, juce::dontSendNotification);
    // Dragging 175 pixels up from 0.2 gives 175 / 350 = 0.5 of the range, so the value ends at
    // 0.7.
    drag (knob, { 50.0f, 50.0f }, { 50.0f, 50.0f - 175.0f });
    EXPECT_NEAR (knob.getValue(), 0.7, 0.01);
    EXPECT_FALSE (knob.getVelocityBasedMode());

    knob.setEnabled (false);
    // A disabled knob ignores even a drag far past its bottom.
    drag (knob, { 50.0f, 50.0f }, { 50.0f, 200.0f });
    EXPECT_NEAR (knob.getValue(), 0.7, 0.01);
}

TEST_F (KnobFixture, CtrlClickReturnsToTheDoubleClickValue)
{
    knob.setDoubleClickReturnValue (true, 0.25);
    knob.setValue (0.9, juce::dontSendNotification);
    const juce::Point<float> centre (50.0f, 50.0f);
    // Ctrl with the left button and no movement between down and up sets the knob to the
    // double-click return value.
    const juce::ModifierKeys ctrl (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    knob.mouseDown (mouseEvent (knob, centre, ctrl, centre));
    knob.mouseUp (mouseEvent (knob, centre, ctrl, centre));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.25);
}

TEST (RotarySlider, TextsFollowTheParameterOrTwoDecimals)
{
    CrxRotarySlider unbound;
    // The unbound slider parses leniently: a comma acts as a decimal point, extra plus signs are
    // skipped, and a trailing unit is ignored.
    EXPECT_DOUBLE_EQ (unbound.getValueFromText ("+1,5"), 1.5);
    EXPECT_DOUBLE_EQ (unbound.getValueFromText ("++0.25 %"), 0.25);
    // Without a parameter, values are shown with two decimals, so 0.123 becomes "0.12".
    EXPECT_EQ (unbound.getTextFromValue (0.123), "0.12");

    PluginParameterList list;
    const auto* mix = list.get (list.indexOf ("Mix"));
    ASSERT_NE (mix, nullptr);
    // When bound to Mix, the text comes from the parameter's textFor. Reading it back lands within
    // 0.01 of the value, because the text is rounded.
    CrxRotarySlider bound (mix);
    EXPECT_EQ (bound.getTextFromValue (0.5), mix->textFor (0.5f));
    const float back = (float) bound.getValueFromText (bound.getTextFromValue (0.5));
    EXPECT_NEAR (back, 0.5f, 0.01f);
}

//==============================================================================
TEST (LedLight, SolidAtFullLevelAndFadingBelow)
{
    CrxLedLight led;
    led.setLedColour (palette::green);
    led.setSize (100, 20);
    // The default level is full, so the bar is solid green at both ends.
    auto image = render (led);
    EXPECT_TRUE (near (image.getPixelAt (15, 10), palette::green, 4));
    EXPECT_TRUE (near (image.getPixelAt (85, 10), palette::green, 4));

    led.setLedLevel (0.3f); // solid to 0.24 w, gone by 0.64 w
    image = render (led);
    EXPECT_TRUE (near (image.getPixelAt (20, 10), palette::green, 4));
    // At 100 pixels wide, x = 20 lies in the solid part, x = 44 in the fade and x = 80 past it.
    // The wider tolerance at 80 demands an even clearer absence of green.
    EXPECT_FALSE (near (image.getPixelAt (44, 10), palette::green, 30));
    EXPECT_FALSE (near (image.getPixelAt (80, 10), palette::green, 60));
}

TEST (LedLight, GlowFollowsAlphaAndWidth)
{
    CrxLedLight led;
    led.setSize (40, 20);
    led.setGlowAlpha (0.5f);
    // The glow is a DropShadowEffect attached as the component's effect.
    auto* glow = dynamic_cast<juce::DropShadowEffect*> (led.getComponentEffect());
    ASSERT_NE (glow, nullptr);
    // With a black bar, the visible pixels above row 7 can only come from the glow.
    led.setLedColour (juce::Colours::black);
    const auto image = render (led);
    // the white glow shows just outside the bar (bar rows 7..13)
    EXPECT_GT (image.getPixelAt (20, 4).getAlpha(), 10);
}

TEST (BorderlessTextButton, DisabledCaptionsAreFaintAndHoverBrightens)
{
    CrxBorderlessTextButton button;
    button.setButtonText ("COPY");
    button.setTextColour (juce::Colours::grey);
    button.setSize (80, 30);
    button.setVisible (true);

    // Renders the button and returns its highest alpha and the highest brightness among pixels
    // with alpha above 20, so faint anti-aliased edges do not count toward brightness.
    auto maxAlpha = [&]
    {
        const auto image = render (button);
        int alpha = 0;
        float brightness = 0.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                alpha = juce::jmax (alpha, (int) p.getAlpha());
                if (p.getAlpha() > 20)
                    brightness = juce::jmax (brightness, p.getBrightness());
            }
        return std::pair<int, float> (alpha, brightness);
    };
    const auto normal = maxAlpha();
    EXPECT_GT (normal.first, 240);
    // Passing the button itself counts as the pointer being over it. The caption must brighten by
    // more than 0.1.
    button.updateHover (&button);
    EXPECT_GT (maxAlpha().second, normal.second + 0.1f);
    // Hover is cleared first, so only the disabled state affects the next render.
    button.updateHover (nullptr);
    button.setEnabled (false);
    EXPECT_NEAR (maxAlpha().first, 51, 6); // alpha 0.2
}

TEST (PresetNameLabel, EditingStartsWithTheNameWithoutMarkerSelected)
{
    // The text ends in the "*" marker, 39 is the length limit, and the last argument lists the
    // characters allowed in a name.
    CrxPresetNameLabel label ("Preset Name Label", "My Gate*", 39, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
    label.setSize (200, 30);
    label.setEditable (false, true, true);
    juce::Component parent;
    parent.setSize (300, 100);
    parent.addAndMakeVisible (label);
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "My Gate");
    // The editor opens on the name without its marker, with all seven characters selected, so
    // typing replaces the whole name.
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 7));

    editor->insertTextAtCaret ("x*y!z");
    // Characters outside the allowed set are dropped as they are typed, so "x*y!z" replaces the
    // selection with "xyz".
    EXPECT_EQ (editor->getText(), "xyz");
    editor->setText (juce::String::repeatedString ("a", 50), false);
    editor->selectAll();
    editor->insertTextAtCaret (juce::String::repeatedString ("b", 50));
    // Fifty characters typed over a full selection are cut to the limit of 39.
    EXPECT_EQ (editor->getText().length(), 39);
    // Passing true discards the typed text as the editor closes.
    label.hideEditor (true);
}
