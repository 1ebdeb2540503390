/*
 * A strip that shows COPY and PASTE children while the pointer is over it and flashes white when
 * either is clicked. Hover and flash change only in tick, driven by the strip's 70 ms timer, or by
 * the owner after stopOwnTimers. A click records which button it was before the change message
 * goes out, then starts the flash.
 */
#include "widgets/CrxSlimBeatCommandsButton.h"

namespace korvane
{

CrxSlimBeatCommandsButton::CrxSlimBeatCommandsButton()
{
    // Shown while the strip is hovered; the first timer tick decides.
    for (auto* b : { &copyButton, &pasteButton })
    {
        // Added hidden; tick shows them when hovered.
        addChildComponent (*b);
        b->addListener (this);
    }
    copyButton.setButtonText ("COPY");
    pasteButton.setButtonText ("PASTE");
    copyButton.setTooltip ("COPY: copy values for this BEAT to clipboard");
    pasteButton.setTooltip ("PASTE: paste values for this BEAT from clipboard");
    startTimer (70);
}

CrxSlimBeatCommandsButton::~CrxSlimBeatCommandsButton()
{
    // The timer is stopped and the listeners removed before the child buttons are destroyed.
    stopTimer();
    copyButton.removeListener (this);
    pasteButton.removeListener (this);
}

void CrxSlimBeatCommandsButton::setStripColour (juce::Colour c)
{
    stripColour = c;
    copyButton.setTextColour (c);
    pasteButton.setTextColour (c);
    repaint();
}

void CrxSlimBeatCommandsButton::flashNow()
{
    // The flash starts at 1 and loses 0.175 per tick (0.825, 0.65, …), reaching or passing 0 after
    // 6 ticks, about 420 ms at 70 ms.
    flash = 1.0f;
    repaint();
}

void CrxSlimBeatCommandsButton::resized()
{
    // Each button is 40% wide, with 6.67% margins at both ends and between them (0.0667 + 0.4 =
    // 0.4667, then a gap to 0.5333, ending at 0.9333).
    copyButton.setBoundsRelative (0.0667f, 0.0f, 0.4f, 1.0f);
    pasteButton.setBoundsRelative (0.5333f, 0.0f, 0.4f, 1.0f);
}

void CrxSlimBeatCommandsButton::buttonClicked (juce::Button* b)
{
    // Any button other than copy counts as paste.
    lastClickWasCopy = (b == &copyButton);
    sendChangeMessage();
    flashNow();
}

void CrxSlimBeatCommandsButton::tick (const juce::Component* componentUnderMouse)
{
    if (hoverTrackingEnabled && isEnabled())
    {
        // Hovered when the pointer is over the strip or any of its descendants, which includes the
        // two buttons.
        const bool now = componentUnderMouse != nullptr
                         && (componentUnderMouse == this || isParentOf (componentUnderMouse));
        copyButton.setVisible (now);
        pasteButton.setVisible (now);
        // The children's hover state comes from the same pointer check.
        copyButton.updateHover (componentUnderMouse);
        pasteButton.updateHover (componentUnderMouse);
        if (now != hovered)
        {
            hovered = now;
            repaint(); // only when the look changes
        }
    }

    // The flash fades even when hover tracking is off or the strip is disabled.
    if (flash > 0.0f)
    {
        // It may end slightly below zero (1 − 6 × 0.175 = −0.05), which the greater-than-zero
        // tests treat as off.
        flash -= flashDecay;
        repaint();
    }
}

void CrxSlimBeatCommandsButton::stopOwnTimers()
{
    stopTimer();
    copyButton.stopOwnHoverTimer();
    pasteButton.stopOwnHoverTimer();
}

void CrxSlimBeatCommandsButton::timerCallback()
{
    tick (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
}

void CrxSlimBeatCommandsButton::enablementChanged()
{
    const bool enabled = isEnabled();
    // The children follow the strip's enablement; each is set only when it differs.
    for (auto* b : { &copyButton, &pasteButton })
        if (b->isEnabled() != enabled)
            b->setEnabled (enabled);
    repaint();
}

void CrxSlimBeatCommandsButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool enabled = isEnabled();

    auto colour = stripColour;
    if (! enabled)
        colour = colour.withAlpha (0.3f);
    else if (flash > 0.0f)
        colour = colour.overlaidWith (juce::Colours::white.withAlpha (flash * (hovered ? 0.4f : 1.0f)));

    g.setColour (colour);
    // Full height when hovered and enabled; otherwise a bar from 40% to 60% of the height, with
    // corners of 1/8 of the height in both cases.
    if (hovered && enabled)
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, h / 8.0f);
    else
        g.fillRoundedRectangle (0.0f, 0.4f * h, w, 0.2f * h, h / 8.0f);
}

} // namespace korvane
