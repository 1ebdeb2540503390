// Steps painted with one stroke of the mouse, through the window's peer: a press on a step,
// moves across its neighbours, a release; and one UNDO that takes the stroke back whole.
#include "entry/ThisPlugin.h"
#include "WindowDriver.h"

#include "widgets/CrxStepSeqButton.h"
#include "widgets/CrxStepVolumeSlider.h"

using namespace korvane;
using namespace windowtest;

namespace
{
// Presses at the first point, moves through the others with the button held, releases at the last.
void stroke (juce::Component& in, const std::vector<juce::Point<int>>& points, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
{
    auto time = nextGestureTime();
    mouseEventAt (in, points.front(), {}, time);
    for (const auto& p : points)
        mouseEventAt (in, p, button, time += 20);
    mouseEventAt (in, points.back(), {}, time += 20);
}

juce::Point<int> centreIn (juce::Component& main, juce::Component& c)
{
    return main.getLocalPoint (&c, c.getLocalBounds().getCentre());
}

std::array<float, 16> lengths (KorvaneAudioProcessor& p)
{
    std::array<float, 16> v {};
    for (int s = 0; s < 16; ++s)
        v[(size_t) s] = p.getStepLength (s);
    return v;
}

std::array<float, 16> volumes (KorvaneAudioProcessor& p)
{
    std::array<float, 16> v {};
    for (int s = 0; s < 16; ++s)
        v[(size_t) s] = p.getStepVolume (s);
    return v;
}

constexpr float codes[] = { 0.125f, 0.375f, 0.625f, 0.875f };
} // namespace

TEST (StepStrokeInAWindow, AStrokeAcrossStepButtonsPaintsTheFirstStepsNewTypeAndOneUndoTakesItBack)
{
    struct Case
    {
        const char* what;
        int beats;
        bool triplet;
        bool (*paints) (int step); // the steps that show within the pattern's length
    };
    const Case cases[] = { { "4 beats", 4, false, [] (int) { return true; } },
                           // three steps to a beat: the fourth of each beat is not shown
                           { "triplets", 4, true, [] (int s) { return s % 4 != 3; } },
                           { "1 beat", 1, false, [] (int s) { return s < 4; } } };
    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor { thisPlugin::setup() };
        EditorOnScreen screen (processor);
        screen.window().setSize (960, 540);
        auto& main = screen.main();
        if (c.beats != 4)
            processor.setPatternLength (c.beats);
        if (c.triplet)
            processor.setTripletMode (true);
        main.fullRefresh();
        const auto before = lengths (processor);

        // From step 2 across every step to the last, then back over step 5.
        std::vector<juce::Point<int>> path;
        for (int s = 1; s < 16; ++s)
            path.push_back (centreIn (main, main.getStepButton (s)));
        path.push_back (centreIn (main, main.getStepButton (4)));
        stroke (main, path);
        main.refreshTick();

        const int firstType = CrxStepSeqButton::stepTypeForValue (before[1]);
        const float painted = codes[(firstType + 1) % 4];
        const auto after = lengths (processor);
        EXPECT_EQ (after[0], before[0]) << c.what << ": a step before the stroke";
        for (int s = 1; s < 16; ++s)
            EXPECT_EQ (after[(size_t) s], c.paints (s) ? painted : before[(size_t) s]) << c.what << ", step " << s + 1;
        EXPECT_EQ (main.getStepButton (1).getValueForStepType(), painted) << c.what << ": the first button shows it";

        clickCentreOf (screen.live.button ("UNDO"));
        main.refreshTick();
        EXPECT_EQ (lengths (processor), before) << c.what << ": one UNDO takes the stroke back whole";
    }
}

TEST (StepStrokeInAWindow, AClickWithoutADragCyclesOneStepAsBefore)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    EditorOnScreen screen (processor);
    screen.window().setSize (960, 540);
    const auto before = lengths (processor);
    clickCentreOf (screen.main().getStepButton (3));
    auto expected = before;
    expected[3] = codes[(CrxStepSeqButton::stepTypeForValue (before[3]) + 1) % 4];
    EXPECT_EQ (lengths (processor), expected);
}

TEST (StepStrokeInAWindow, AStrokeAcrossVolumeSlidersSetsEachToThePointersHeight)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    EditorOnScreen screen (processor);
    screen.window().setSize (960, 540);
    auto& main = screen.main();
    const auto before = volumes (processor);

    // Across sliders 2 to 8, the pointer falling from near the top of the track to near the bottom.
    std::vector<juce::Point<int>> path;
    std::vector<double> expected;
    for (int s = 1; s <= 7; ++s)
    {
        auto& slider = main.getStepVolumeSlider (s);
        const auto track = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds;
        const double proportion = 0.9 - 0.1 * (s - 1);
        const int y = track.getBottom() - juce::roundToInt (proportion * track.getHeight());
        path.push_back (main.getLocalPoint (&slider, juce::Point<int> (slider.getWidth() / 2, y)));
        expected.push_back (proportion);
    }
    stroke (main, path);
    main.refreshTick();

    const auto after = volumes (processor);
    EXPECT_EQ (after[0], before[0]);
    EXPECT_NEAR (after[1], expected[0], 0.03) << "the first slider keeps the height the stroke left it at";
    for (int s = 2; s <= 7; ++s)
        EXPECT_NEAR (after[(size_t) s], expected[(size_t) s - 1], 0.03) << "slider " << s + 1;
    for (int s = 8; s < 16; ++s)
        EXPECT_EQ (after[(size_t) s], before[(size_t) s]) << "slider " << s + 1 << " was not crossed";

    clickCentreOf (screen.live.button ("UNDO"));
    main.refreshTick();
    EXPECT_EQ (volumes (processor), before) << "one UNDO takes the stroke back whole";
}

TEST (StepStrokeInAWindow, TheFirstSliderOfAStrokeKeepsItsHeightWhileThePointerMovesOnElsewhere)
{
    // Pressed at the bottom of step 1's slider, dragged flat to step 8, then up while over
    // step 8: step 1 stays at the bottom, steps 2 to 7 too, step 8 ends near the top.
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    EditorOnScreen screen (processor);
    screen.window().setSize (960, 540);
    auto& main = screen.main();
    const auto at = [&main] (int step, double proportion)
    {
        auto& slider = main.getStepVolumeSlider (step);
        const auto track = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds;
        return main.getLocalPoint (&slider, juce::Point<int> (slider.getWidth() / 2, track.getBottom() - juce::roundToInt (proportion * track.getHeight())));
    };
    std::vector<juce::Point<int>> path;
    for (int s = 0; s <= 7; ++s)
        path.push_back (at (s, 0.05));
    for (const double up : { 0.3, 0.6, 0.95 })
        path.push_back (at (7, up));
    stroke (main, path);
    main.refreshTick();

    const auto after = volumes (processor);
    for (int s = 0; s <= 6; ++s)
        EXPECT_NEAR (after[(size_t) s], 0.05, 0.03) << "slider " << s + 1;
    EXPECT_NEAR (after[7], 0.95, 0.03) << "slider 8";
}
