// Every pattern command, clicked in a window: what changes in the pattern is what the command's
// tooltip names, and its row is the one of what it changes.
#include "entry/ThisPlugin.h"
#include "WindowDriver.h"

using namespace korvane;
using namespace windowtest;

namespace
{
constexpr float noStep = 0.125f, shortStep = 0.375f, longStep = 0.625f, stepLink = 0.875f;

// Fills a pattern with steps that differ from their neighbours and from the defaults, so that
// any shift, paste, randomisation or initialisation shows.
void fillPattern (KorvaneAudioProcessor& p, int pattern, int seed)
{
    auto& list = p.getParameterList();
    const float types[] = { noStep, shortStep, longStep, stepLink, shortStep, longStep, noStep };
    for (int s = 1; s <= 16; ++s)
    {
        list.setParameter (list.indexOf (PluginParameterList::stepLengthName (s, pattern)), types[(s + seed) % 7]);
        list.setParameter (list.indexOf (PluginParameterList::stepVolumeName (s, pattern)),
                           0.05f + 0.9f * (float) ((s * 7 + seed * 3) % 16) / 15.0f);
    }
}

// A pattern's steps as a host reads them back: the values of its step parameters.
struct Steps { std::array<float, 16> lengths {}, volumes {}; };

Steps stepsOf (KorvaneAudioProcessor& p, int pattern)
{
    auto& list = p.getParameterList();
    Steps steps;
    for (int s = 1; s <= 16; ++s)
    {
        steps.lengths[(size_t) s - 1] = list.getParameter (list.indexOf (PluginParameterList::stepLengthName (s, pattern)));
        steps.volumes[(size_t) s - 1] = list.getParameter (list.indexOf (PluginParameterList::stepVolumeName (s, pattern)));
    }
    return steps;
}

struct Changed { bool lengths = false, volumes = false; };

Changed compare (const Steps& before, const Steps& after)
{
    return { before.lengths != after.lengths, before.volumes != after.volumes };
}

// What a tooltip or a message names: the step volumes, the step lengths, or (a whole pattern)
// both. The pattern's own length ("incl PATTERN LENGTH") is not the step lengths.
Changed named (juce::String text)
{
    text = text.toUpperCase().replace ("PATTERN LENGTH", "");
    Changed c { text.contains ("LENGTH"), text.contains ("VOLUME") };
    if (text.contains ("PATTERN") && ! c.lengths && ! c.volumes)
        c = { true, true };
    return c;
}

std::string describe (Changed c)
{
    return std::string (c.lengths ? "lengths " : "") + (c.volumes ? "volumes" : "") + (! c.lengths && ! c.volumes ? "nothing" : "");
}
} // namespace

TEST (PatternCommandsInAWindow, EachCommandChangesWhatItsTooltipNames)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    EditorOnScreen screen (processor);
    auto& main = screen.main();
    clickCentreOf (*main.findControl ("EXPERT MODE"));
    main.refreshTick();   // expert mode reaches the view through the refresh tick
    ASSERT_TRUE (main.findControl ("TAB COPY")->isShowing());

    const auto volumeRow = main.getStepVolumeSlider (0).getBounds().getVerticalRange();
    const auto lengthRow = main.getStepButton (0).getBounds().getVerticalRange();

    const struct { const char* tab; std::vector<const char*> commands; } tabs[] = {
        { "TAB SHIFT", { "SHIFT ALL LEFT", "SHIFT ALL RIGHT", "SHIFT VOLUME LEFT", "SHIFT VOLUME RIGHT", "SHIFT LENGTH LEFT", "SHIFT LENGTH RIGHT" } },
        { "TAB COPY", { "COPY PATTERN", "COPY VOLUME", "COPY LENGTH" } },
        { "TAB RAND", { "RANDOM ALL", "RANDOM VOLUME", "RANDOM LENGTH" } },
        { "TAB INIT", { "INIT ALL", "INIT VOLUME", "INIT LENGTH" } },
    };
    // The pointer over each command: the status line shows that command's tooltip, and the
    // bracket leads to its row.
    for (const auto& tab : tabs)
    {
        clickCentreOf (*main.findControl (tab.tab));
        for (const juce::String command : tab.commands)
            for (const auto& name : { command, command.replace ("COPY", "PASTE") })
            {
                auto* button = dynamic_cast<juce::Button*> (main.findControl (name));
                ASSERT_NE (button, nullptr) << name;
                moveTo (*button, button->getLocalBounds().getCentre());
                main.refreshTick();
                EXPECT_EQ (main.getStatusText(), button->getTooltip()) << "the pointer over " << name;
                const auto what = named (button->getTooltip());
                EXPECT_EQ (main.getTabBackground().getHighlightedRow(),
                           what.lengths && what.volumes ? PatternCommandTabContentBackground::allRow
                           : what.volumes               ? PatternCommandTabContentBackground::volumeRow
                                                        : PatternCommandTabContentBackground::lengthRow) << name;
            }
    }

    for (const auto& tab : tabs)
    {
        clickCentreOf (*main.findControl (tab.tab));
        for (const juce::String command : tab.commands)
        {
            SCOPED_TRACE (command);
            const bool isCopy = command.startsWith ("COPY");
            const auto pasteCommand = command.replace ("COPY", "PASTE");
            auto* button = dynamic_cast<juce::Button*> (main.findControl (command));
            ASSERT_NE (button, nullptr);
            ASSERT_TRUE (button->isShowing());
            const auto expected = named (button->getTooltip());

            // Its row: beside the step volumes, beside the step buttons, or between the two.
            const int centreY = button->getBounds().getCentreY();
            if (expected.volumes != expected.lengths)
                EXPECT_TRUE ((expected.volumes ? volumeRow : lengthRow).contains (centreY)) << centreY;
            else
                EXPECT_TRUE (centreY > volumeRow.getEnd() && centreY < lengthRow.getStart()) << centreY;

            clickCentreOf (*main.findControl ("A"));
            fillPattern (processor, 0, 1);
            fillPattern (processor, 1, 4);
            auto before = stepsOf (processor, 0);
            clickCentreOf (*button);
            EXPECT_TRUE (main.getStatusText().startsWith ("OK:")) << main.getStatusText();
            EXPECT_EQ (describe (named (main.getStatusText())), describe (expected)) << main.getStatusText();

            int changedPattern = 0;
            if (isCopy)
            {
                // Copying changes nothing; its paste partner then changes what both name.
                EXPECT_EQ (describe (compare (before, stepsOf (processor, 0))), "nothing");
                auto* paste = dynamic_cast<juce::Button*> (main.findControl (pasteCommand));
                ASSERT_NE (paste, nullptr);
                EXPECT_EQ (describe (named (paste->getTooltip())), describe (expected)) << pasteCommand;
                EXPECT_EQ (paste->getBounds().getCentreY(), centreY) << pasteCommand << " beside " << command;
                clickCentreOf (*main.findControl ("B"));
                ASSERT_EQ (processor.getSelectedPattern(), 1);
                before = stepsOf (processor, 1);
                clickCentreOf (*paste);
                EXPECT_EQ (describe (named (main.getStatusText())), describe (expected)) << main.getStatusText();
                changedPattern = 1;
                const auto source = stepsOf (processor, 0), pasted = stepsOf (processor, 1);
                for (size_t s = 0; s < 16; ++s)
                {
                    EXPECT_EQ (pasted.lengths[s], expected.lengths ? source.lengths[s] : before.lengths[s]) << s;
                    EXPECT_EQ (pasted.volumes[s], expected.volumes ? source.volumes[s] : before.volumes[s]) << s;
                }
            }
            EXPECT_EQ (describe (compare (before, stepsOf (processor, changedPattern))), describe (expected));
        }
    }
}
