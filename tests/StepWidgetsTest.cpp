// The step row's widgets: step-type cycling under the mouse, value bands, drawing per type
// and state, step volume drags and bars, running-step lights and the beat strips.
#include "ComponentTestSupport.h"

#include "widgets/CrxColourScheme.h"
#include "widgets/CrxIcons.h"
#include "widgets/CrxPalette.h"
#include "widgets/CrxSlimBeatCommandsButton.h"
#include "widgets/CrxStepCursorLed.h"
#include "widgets/CrxStepSeqButton.h"
#include "widgets/CrxStepVolumeSlider.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace testsupport;
using Step = CrxStepSeqButton;

namespace
{
const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys shiftClick (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrlClick (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys altClick (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

// Each test gets one step button sized 40 by 64 and made visible, so the pixel reads below land on
// known fractions of its height. The type LED is blue, so the bar it draws can be told apart by
// colour.
struct StepButtonFixture : testing::Test
{
    StepButtonFixture()
    {
        button.setColours (scheme.stepBase (0), scheme.stepDisabled);
        button.setTypeLedColour (palette::blue);
        button.setSize (40, 64);
        button.setVisible (true);
    }
    CrxColourScheme scheme { 0.3f };
    Step button;
};
}

TEST_F (StepButtonFixture, ClicksCycleForwardAndRightClicksOrModifiersBackward)
{
    // Each case sets a fixed starting type, so one click's effect is checked on its own. The
    // left-button cases walk the whole cycle noStep, shortStep, longStep, stepLink and back to
    // noStep. The right-button cases walk it in reverse, and a shift, ctrl or alt left click
    // behaves like the right button.
    struct Case { int from; juce::ModifierKeys mods; int to; };
    const Case cases[] = {
        { Step::noStep, leftButton, Step::shortStep }, { Step::shortStep, leftButton, Step::longStep },
        { Step::longStep, leftButton, Step::stepLink }, { Step::stepLink, leftButton, Step::noStep },
        { Step::noStep, rightButton, Step::stepLink }, { Step::stepLink, rightButton, Step::longStep },
        { Step::longStep, rightButton, Step::shortStep }, { Step::shortStep, rightButton, Step::noStep },
        { Step::noStep, shiftClick, Step::stepLink }, { Step::noStep, ctrlClick, Step::stepLink },
        { Step::noStep, altClick, Step::stepLink } };

    for (const auto& c : cases)
    {
        button.setStepType (c.from);
        click (button, c.mods);
        // The raw flags name the modifier set when a case fails, since the names of the sets are
        // not printed.
        EXPECT_EQ (button.getStepType(), c.to) << "from " << c.from << " mods " << c.mods.getRawFlags();
    }
}

TEST_F (StepButtonFixture, ListenersHearTheClickAfterTheTypeChanged)
{
    struct Listener : juce::Button::Listener
    {
        // Reads the type through the value rather than the type index, so the check also covers
        // valueForStepType on the live button.
        void buttonClicked (juce::Button* b) override { seen = dynamic_cast<Step*> (b)->getValueForStepType(); }
        float seen = -1.0f;
    } listener;
    button.addListener (&listener);
    button.setStepType (Step::noStep);
    click (button, leftButton);
    // From noStep one left click gives shortStep, and 0.375 falls in band 1 of the table below. So
    // the listener was called after the type had changed; the old type would have read 0.125.
    EXPECT_EQ (listener.seen, 0.375f);
    button.removeListener (&listener);
}

TEST (StepSeqButton, ValueBandsMapToTypesAndBack)
{
    // Each quarter of [0, 1] is one type, and a band's lower edge belongs to it: 0.4999 gives 1
    // and 0.5 gives 2. Values outside the range, negative or NaN, fall to type 3 rather than type
    // 0.
    const std::pair<float, int> bands[] = { { 0.0f, 0 }, { 0.249f, 0 }, { 0.25f, 1 }, { 0.4999f, 1 }, { 0.5f, 2 },
                                            { 0.749f, 2 }, { 0.75f, 3 }, { 1.0f, 3 }, { -0.1f, 3 },
                                            { std::numeric_limits<float>::quiet_NaN(), 3 } };
    for (auto [value, type] : bands)
        EXPECT_EQ (Step::stepTypeForValue (value), type) << value;
    // Round trip: the value written for each type must read back as the same type. The two ends,
    // 0.125 and 0.875, are then pinned exactly.
    for (int type = 0; type < 4; ++type)
        EXPECT_EQ (Step::stepTypeForValue (Step::valueForStepType (type)), type);
    EXPECT_EQ (Step::valueForStepType (0), 0.125f);
    EXPECT_EQ (Step::valueForStepType (3), 0.875f);
}

TEST_F (StepButtonFixture, TheTypeLedShowsTheType)
{
    const auto& led = button.getTypeLed();
    button.setStepType (Step::noStep);
    EXPECT_FALSE (led.isVisible());
    button.setStepType (Step::shortStep);
    EXPECT_TRUE (led.isVisible());
    // The short step shows the LED dim (level 0.3) and the long step full (1.0), both with glow
    // 0.8. Only the link raises the glow to 1.0.
    EXPECT_EQ (led.getLedLevel(), 0.3f);
    EXPECT_EQ (led.getGlowAlpha(), 0.8f);
    button.setStepType (Step::longStep);
    EXPECT_EQ (led.getLedLevel(), 1.0f);
    EXPECT_EQ (led.getGlowAlpha(), 0.8f);
    button.setStepType (Step::stepLink);
    EXPECT_EQ (led.getGlowAlpha(), 1.0f);

    // In pixels: the bar is solid across for a long step, fades out for a short one, absent
    // for no step. The bar's middle row lies at 0.03 h + 0.5 * 0.35 h.
    const int y = juce::roundToInt (0.03f * 64 + 0.175f * 64);
    // x = 4 + fraction * 32 keeps the sample inside a 4-pixel margin of the 40-wide button. For
    // example, 0.8 reads x = 30 and 0.2 reads x = 10, at y = round(1.92 + 11.2) = 13.
    auto barPixel = [&] (int type, float fractionOfWidth)
    {
        button.setStepType (type);
        const auto image = render (button);
        return image.getPixelAt (juce::roundToInt (4 + fractionOfWidth * 32), y);
    };
    // A match needs a distance of at most 12, but a mismatch needs more than 40. Colours in
    // between fail both kinds of check, so the short bar's fade must be well along by 0.8 of the
    // width.
    EXPECT_TRUE (near (barPixel (Step::longStep, 0.8f), palette::blue, 12));
    EXPECT_TRUE (near (barPixel (Step::shortStep, 0.2f), palette::blue, 12));
    EXPECT_FALSE (near (barPixel (Step::shortStep, 0.8f), palette::blue, 40));
    EXPECT_FALSE (near (barPixel (Step::noStep, 0.5f), palette::blue, 40));
}

TEST (StepSeqButton, BodiesAlternateByGroupsOfFourSteps)
{
    const CrxColourScheme scheme (0.3f);
    // Each body is rendered as noStep, so no bar or LED reaches pixel (20, 52) and only the base
    // colour for that step index is read.
    auto bodyColour = [&] (int stepIndex)
    {
        Step b;
        b.setColours (scheme.stepBase (stepIndex), scheme.stepDisabled);
        b.setSize (40, 64);
        b.setVisible (true);
        b.setStepType (Step::noStep);
        return render (b).getPixelAt (20, 52);
    };
    // Steps 0–3 and 8–11 share one colour, and 4–7 and 12–15 the other. Comparing with tolerance 0
    // requires them to be equal, not just close.
    for (int s : { 0, 1, 2, 3, 8, 11 })
        EXPECT_TRUE (near (bodyColour (s), bodyColour (0), 0)) << s;
    for (int s : { 4, 7, 12, 15 })
        EXPECT_TRUE (near (bodyColour (s), bodyColour (4), 0)) << s;
    EXPECT_GT (bodyColour (0).getBrightness(), bodyColour (4).getBrightness() + 0.1f);
    // the body is the base colour's gradient: between brighter (0.2) and darker (0.25)
    EXPECT_LT (std::abs (bodyColour (0).getBrightness() - scheme.panel.getBrightness()), 0.15f);
    // The second group's base is the panel colour darkened by 0.6, which accounts for the
    // brightness gap of more than 0.1 checked above.
    EXPECT_EQ (scheme.stepBase (4), scheme.panel.darker (0.6f));
}

TEST_F (StepButtonFixture, HoverDrawsTheThickOutline)
{
    button.setStepType (Step::longStep);
    // Pixel (1, 40) sits on the left edge, where the thick outline is drawn.
    const auto before = render (button).getPixelAt (1, 40);
    button.updateHover (&button);
    EXPECT_TRUE (button.isHovered());
    const auto hovered = render (button).getPixelAt (1, 40);
    EXPECT_LT (hovered.getBrightness(), before.getBrightness() - 0.05f);
    // Passing nullptr as the component under the pointer clears the hover. The edge pixel must
    // then return exactly to its unhovered colour.
    button.updateHover (nullptr);
    EXPECT_TRUE (near (render (button).getPixelAt (1, 40), before, 0));
}

TEST_F (StepButtonFixture, DisabledStepsHideTheirLedAndTooltip)
{
    button.setTooltip ("STEP LENGTH: tip");
    button.setStepType (Step::longStep);
    EXPECT_EQ (button.getTooltip(), "STEP LENGTH: tip");

    // Only the parent is disabled; the button must notice through its parent and hide its LED and
    // tooltip. Enabling the parent again must bring the LED back.
    juce::Component parent;
    parent.addAndMakeVisible (button);
    parent.setEnabled (false);
    EXPECT_FALSE (button.getTypeLed().isVisible());
    EXPECT_EQ (button.getTooltip(), "");

    const auto image = render (button);
    const auto body = image.getPixelAt (20, 40);
    // The body is drawn in the disabled colour at alpha 0.3, allowing 0.06 for the gradient and
    // blending.
    EXPECT_NEAR (body.getFloatAlpha(), 0.3f, 0.06f); // the disabled colour at alpha 0.3
    parent.setEnabled (true);
    EXPECT_TRUE (button.getTypeLed().isVisible());
}

TEST_F (StepButtonFixture, LinkedStepsShowTheLinkArrow)
{
    // With no link icon set, the arrow check below could not tell the two types apart, hence the
    // assertion.
    auto icon = createIcon (CrxIcon::linkArrow);
    ASSERT_NE (icon, nullptr);
    button.setLinkIcon (icon.get());
    button.setStepType (Step::longStep);
    // (20, 35) is where the arrow is drawn on a linked step. The same pixel on a long step must
    // stay brighter than 0.2.
    const auto plain = render (button).getPixelAt (20, 35);
    button.setStepType (Step::stepLink);
    const auto linked = render (button).getPixelAt (20, 35);
    EXPECT_LT (linked.getBrightness(), 0.1f);
    EXPECT_GT (plain.getBrightness(), 0.2f);
}

//==============================================================================
TEST (StepVolumeSlider, DragsSetTheVolumeOnlyWhileEnabled)
{
    CrxStepVolumeSlider slider;
    slider.setSize (30, 100);
    slider.setVisible (true);
    slider.setValue (0.5, juce::dontSendNotification);

    // A drag that ends above the top clamps at 1.0, and one that ends below the bottom clamps at
    // 0.0.
    drag (slider, { 15.0f, 60.0f }, { 15.0f, -40.0f });
    EXPECT_DOUBLE_EQ (slider.getValue(), 1.0);
    drag (slider, { 15.0f, 40.0f }, { 15.0f, 200.0f });
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.0);

    slider.setValue (0.5, juce::dontSendNotification);
    // Once disabled, the same upward drag must leave the value at 0.5.
    slider.setEnabled (false);
    drag (slider, { 15.0f, 60.0f }, { 15.0f, -40.0f });
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.5);
}

TEST (StepVolumeSlider, TheBarFollowsTheVolumeAndDimsOnNoStep)
{
    Step linked;
    CrxStepVolumeSlider slider;
    slider.setBarColour (juce::Colours::black.brighter (0.15f));
    // The slider reads the linked button's type to decide whether to dim its bar.
    slider.setLinkedStepButton (&linked);
    slider.setSize (40, 80);
    slider.setVisible (true);

    // Volume 0: only the cap, a white line starting at the bottom inset (h - h/8 = 70).
    slider.setValue (0.0, juce::dontSendNotification);
    auto image = render (slider);
    // y = 72 lies just below the bottom inset of 70, inside the cap. y = 50 is far above it and
    // must not be white.
    EXPECT_TRUE (near (image.getPixelAt (20, 72), juce::Colours::white, 10));
    EXPECT_FALSE (near (image.getPixelAt (20, 50), juce::Colours::white, 60));

    // Volume 1: the bar rises 0.75 h, its cap at the top (y = 80 - 60 - 10 = 10).
    slider.setValue (1.0, juce::dontSendNotification);
    image = render (slider);
    EXPECT_TRUE (near (image.getPixelAt (20, 11), juce::Colours::white, 10));
    const auto fullBar = image.getPixelAt (20, 40);

    // After the switch to noStep, both the cap and the bar body at y = 40 must be darker than at
    // full volume.
    linked.setStepType (Step::noStep);
    image = render (slider);
    const auto dimmedCap = image.getPixelAt (20, 11);
    EXPECT_LT (dimmedCap.getBrightness(), 0.65f);
    EXPECT_LT (image.getPixelAt (20, 40).getBrightness(), fullBar.getBrightness());
}

//==============================================================================
TEST (StepCursorLed, LightsWhileItsStepPlays)
{
    CrxStepCursorLed led;
    led.setSize (40, 24);
    auto dark = render (led).getPixelAt (20, 12);
    led.setLit (true);
    EXPECT_TRUE (led.isLit());
    auto lit = render (led).getPixelAt (20, 12);
    EXPECT_TRUE (near (lit, juce::Colours::white.darker (0.3f), 10));
    EXPECT_LT (dark.getBrightness(), 0.3f);
    led.setLit (false);
    // Switching off must return exactly to the unlit pixel, with nothing left over from the lit
    // state.
    EXPECT_TRUE (near (render (led).getPixelAt (20, 12), dark, 0));
}

//==============================================================================
TEST (SlimBeatCommandsButton, APasteClickNotifiesOnceAndFlashesForSixTicks)
{
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;

    CrxSlimBeatCommandsButton strip;
    strip.setSize (170, 24);
    strip.setVisible (true);
    strip.addChangeListener (&counter);
    // tick takes the component under the pointer. Passing the strip marks it hovered, which shows
    // the copy and paste buttons so the paste button can be clicked.
    strip.tick (&strip);
    ASSERT_TRUE (strip.getPasteButton().isVisible());

    click (strip.getPasteButton(), leftButton);
    // Without dispatching the queued messages, the counter would still read 0 at the next check.
    strip.dispatchPendingMessages(); // the change message is asynchronous
    EXPECT_FALSE (strip.getLastClickWasCopy());
    EXPECT_EQ (counter.count, 1);
    EXPECT_FLOAT_EQ (strip.getFlash(), 1.0f);

    // The click sets the flash to 1.0. It is still above 0 after five ticks and at or below 0
    // after the sixth, so it lasts exactly six ticks.
    for (int tick = 0; tick < 5; ++tick)
        strip.tick (&strip);
    EXPECT_GT (strip.getFlash(), 0.0f);
    strip.tick (&strip);
    EXPECT_LE (strip.getFlash(), 0.0f);
    strip.removeChangeListener (&counter);
}

TEST (SlimBeatCommandsButton, FollowsThePointerOnlyWithHoverTracking)
{
    CrxSlimBeatCommandsButton strip;
    strip.setSize (170, 24);
    strip.setVisible (true);
    // Passing the copy button shows that a child of the strip counts as hovering the strip.
    strip.tick (&strip.getCopyButton()); // a child counts as the strip
    EXPECT_TRUE (strip.isHovered());
    EXPECT_TRUE (strip.getCopyButton().isVisible());
    const auto hoveredTop = render (strip).getPixelAt (85, 2);

    strip.tick (nullptr);
    EXPECT_FALSE (strip.isHovered());
    EXPECT_FALSE (strip.getPasteButton().isVisible());
    // Unhovered, only the thin bar is drawn, so the top row at (85, 2) is fully transparent.
    // Hovered, the same pixel's alpha was over 200.
    EXPECT_EQ (render (strip).getPixelAt (85, 2).getAlpha(), 0); // thin bar only
    EXPECT_GT (hoveredTop.getAlpha(), 200);

    // With hover tracking off, even the strip itself under the pointer leaves it unhovered and its
    // buttons hidden.
    strip.setHoverTrackingEnabled (false);
    strip.tick (&strip);
    EXPECT_FALSE (strip.isHovered());
    EXPECT_FALSE (strip.getCopyButton().isVisible());
}
