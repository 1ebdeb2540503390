/*
 * Shows the info screen: the plug-in's identity and build, facts about the host, and buttons that
 * act on the editor's size, the undo history and a timing offset. Clicks go either to the
 * processor or to the InfoScreenHost, which closes the screen, restores the size or opens the web
 * site. The layout and drawing are fractions of the height that resized() stores in screenHeight,
 * and the width is that height times the editor's aspect ratio. updateButtonStates() runs after
 * every click, resize and change of the offset state, so the enabled buttons follow the
 * processor's state.
 */
#include "editor/InfoComponent.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "widgets/CrxIcons.h"
#include "widgets/CrxPalette.h"
#include "widgets/MonitorHeight.h"

namespace korvane
{

namespace
{
    // The day of the build as "Jun 17 2015", given by the build (cmake/KorvaneIdentity.cmake):
    // the release's commit day in a package, so the same source gives the same binary.
    juce::String buildDate()
    {
        return KORVANE_BUILD_DATE;
    }
}

// Unknown wrapper types give an empty name, which is returned without the " 64bit" suffix; VST3,
// for example, gives "VST3 64bit".
juce::String InfoComponent::formatName (juce::AudioProcessor::WrapperType type)
{
    using P = juce::AudioProcessor;
    const juce::String name = type == P::wrapperType_VST        ? "VST"
                            : type == P::wrapperType_VST3       ? "VST3"
                            : type == P::wrapperType_LV2        ? "LV2"
                            : type == P::wrapperType_Standalone ? "Standalone"
                                                                : "";
    return name.isEmpty() ? name : name + " 64bit";
}

// Only the VST formats get a line; its newline puts the build date on its own line in buildText,
// while other formats run straight into it.
juce::String InfoComponent::formatDescription (juce::AudioProcessor::WrapperType type)
{
    using P = juce::AudioProcessor;
    if (type == P::wrapperType_VST || type == P::wrapperType_VST3) return "VST Plugin Technology by Steinberg\n";
    return {};
}

// For a host the framework calls "Unknown" under LV2, formatName gives "LV2 64bit", the first word
// is "LV2", and the result is "LV2 host". With an unrecognised wrapper the format is empty and
// "Unknown" is returned as it is.
juce::String InfoComponent::hostDescription (juce::AudioProcessor::WrapperType type)
{
    // The Standalone is its own host; a host the framework does not know is named by the
    // format it loaded Korvane in.
    if (type == juce::AudioProcessor::wrapperType_Standalone)
        return "Standalone";
    const juce::String host (juce::PluginHostType().getHostDescription());
    const auto format = formatName (type).upToFirstOccurrenceOf (" ", false, false);
    if (host == "Unknown" && format.isNotEmpty())
        return format + " host";
    return host;
}

juce::String InfoComponent::licenceNotice()
{
    return "(c) VelmoraLab, free software under the GPL-3.0";
}

// Reads a signed whole number from typed text, ignoring anything after the leading digits; "
// -12ab" gives -12, "+007x" gives 7, and text with no leading digits gives 0.
int InfoComponent::parseOffset (const juce::String& text)
{
    auto t = text.trim();
    const bool negative = t.startsWithChar ('-');
    if (t.startsWithChar ('-') || t.startsWithChar ('+'))
        t = t.substring (1);
    // At most nine digits are kept, so the value stays below 1,000,000,000 and fits an int
    // whatever the user types.
    const auto digits = t.initialSectionContainingOnly ("0123456789").substring (0, 9);
    const int value = digits.getIntValue();
    return negative ? -value : value;
}

InfoComponent::InfoComponent (KorvaneAudioProcessor& p, InfoScreenHost& host, const juce::Font* font)
    : processor (p), mainEditor (host), textFont (font)
{
    timingOffsetButton.setColour (juce::TextButton::buttonOnColourId, palette::blue);

    // Both text areas act as static text on a transparent background: they cannot be edited and
    // show no caret, but the highlight colour is set for selected text.
    for (auto* t : { &aboutText, &buildText })
    {
        t->setReadOnly (true);
        t->setMultiLine (true, false);
        t->setCaretVisible (false);
        t->setScrollbarsShown (false);
        t->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white.withAlpha (0.0f));
        t->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        t->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        t->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        t->setColour (juce::TextEditor::highlightColourId, palette::blue);
        addAndMakeVisible (*t);
    }

    // The buttons go on top of the text areas, so that no text lies over a button.
    for (auto* b : { &closeButton, &resizeToDefaultButton, &setCurrentAsDefaultButton, &resetDefaultSizeButton,
                     &clearUndoButton, &timingOffsetButton })
    {
        // Each button's name is taken from its text, so every button carries a name matching its
        // label.
        b->setName (b->getButtonText());
        b->setColour (juce::TextButton::buttonColourId, palette::charcoal.brighter (0.3f));
        // Only the timing offset button shows green text; it is also the only button that toggles.
        b->setColour (juce::TextButton::textColourOffId, b == &timingOffsetButton ? palette::green : palette::blue);
        b->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        b->addListener (this);
        addAndMakeVisible (*b);
    }
    timingOffsetButton.setClickingTogglesState (true);

    const auto name = formatName (processor.wrapperType);
    const auto& identity = processor.getIdentity();
    aboutText.setText (identity.name + " v" + identity.version + (name.isNotEmpty() ? " (" + name + ")" : juce::String()) + "\n\n"
                       "velmoralab.example\n"
                       "social: @velmoralab\n\n"
                       "concept: the Velmora sound team\n"
                       "user interface: the Velmora design desk\n"
                       "programming: the Velmora developers");
    // The build text holds the licence, an optional format line and the build date, padded with 46
    // spaces.
    buildText.setText (licenceNotice() + "\n" + formatDescription (processor.wrapperType)
                       + "( built on: " + buildDate() + " )" + juce::String::repeatedString (" ", 46));

    timingOffsetLabel.setJustificationType (juce::Justification::centredRight);
    // A single click starts editing, and losing focus keeps the edit instead of discarding it.
    timingOffsetLabel.setEditable (true, false, false);
    timingOffsetLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    // These TextEditor colour ids style the editor that the label opens while its text is being
    // typed.
    timingOffsetLabel.setColour (juce::TextEditor::backgroundColourId, juce::Colours::lightgrey);
    timingOffsetLabel.setColour (juce::TextEditor::highlightColourId, palette::blue);
    timingOffsetLabel.setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
    timingOffsetLabel.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
    timingOffsetLabel.addListener (this);
    // Added hidden; updateButtonStates() shows it only while the timing offset is enabled.
    addChildComponent (timingOffsetLabel);

    logo = createIcon (CrxIcon::familyBadge);
    setWantsKeyboardFocus (true);   // Escape closes the screen
    updateButtonStates();
}

InfoComponent::~InfoComponent() = default;

// Sent without notification, so labelTextChanged does not run and write the same value back to the
// processor.
void InfoComponent::setTimingOffsetText (int samples)
{
    timingOffsetLabel.setText (juce::String (samples), juce::dontSendNotification);
}

// Without notification the toggle does not reach buttonClicked, so the processor's stored state is
// not rewritten.
void InfoComponent::setTimingOffsetEnabled (bool enabled)
{
    timingOffsetEnabled = enabled;
    timingOffsetButton.setToggleState (enabled, juce::dontSendNotification);
    updateButtonStates();
}

// Undo clearing is offered when anything can be undone or redone. The two size buttons are offered
// only when the current height differs from the default, and the reset button only while the ratio
// is not 0.5, the value that reset writes.
void InfoComponent::updateButtonStates()
{
    clearUndoButton.setEnabled (processor.canUndo() || processor.canRedo());
    const bool notAtDefault = processor.getEditorCurrentHeight() != processor.getEditorDefaultHeight();
    resizeToDefaultButton.setEnabled (notAtDefault);
    setCurrentAsDefaultButton.setEnabled (notAtDefault);
    resetDefaultSizeButton.setEnabled (processor.getEditorHeightRatio() != 0.5f);
    timingOffsetLabel.setVisible (timingOffsetEnabled);
    repaint();
}

void InfoComponent::setDefaultRatio (float ratio)
{
    processor.setEditorHeightRatio (ratio);
}

// Each branch is followed by updateButtonStates(), so a change in size, default or history shows
// at once.
void InfoComponent::buttonClicked (juce::Button* b)
{
    if (b == &closeButton)
        mainEditor.closeInfoScreen();
    else if (b == &resizeToDefaultButton)
        mainEditor.restoreDefaultSize();
    else if (b == &setCurrentAsDefaultButton)
        setDefaultRatio ((float) processor.getEditorCurrentHeight() / (float) getMonitorHeight());
    else if (b == &resetDefaultSizeButton)
        setDefaultRatio (0.5f);
    else if (b == &clearUndoButton)
        processor.clearUndoHistory();
    else if (b == &timingOffsetButton)
    {
        timingOffsetEnabled = b->getToggleState();
        // The on/off state is stored as the number 1.0 or 0.0.
        processor.setInternalValue ("viDawTimingOffsetState", timingOffsetEnabled ? 1.0 : 0.0);
    }
    updateButtonStates();
}

// The typed text is parsed, stored, and then shown in its cleaned form, so "+007x" is stored and
// displayed as 7; writing without notification keeps this from calling itself again.
void InfoComponent::labelTextChanged (juce::Label* label)
{
    if (label != &timingOffsetLabel)
        return;
    const int samples = parseOffset (label->getText());
    processor.setInternalValue ("viDawTimingOffsetInSamples", juce::var (samples));
    label->setText (juce::String (samples), juce::dontSendNotification);
}

// paint() and mouseDown() both use this rectangle, so a click lands exactly where the logo is
// drawn.
juce::Rectangle<float> InfoComponent::getLogoArea() const noexcept
{
    const float H = screenHeight, W = KorvaneAudioProcessorEditor::aspectRatio * H;
    return { 0.64f * W, 0.06f * H, 0.15f * W, 0.2f * H };
}

void InfoComponent::mouseDown (const juce::MouseEvent& e)
{
    // Only clicks on the screen's own background count; clicks on the buttons and text areas go to
    // those children.
    if (e.eventComponent == this && getLogoArea().contains (e.position))
        mainEditor.openWebSite();
}

void InfoComponent::resized()
{
    // Stored for paint() and getLogoArea(), which derive the width from it rather than from
    // getWidth().
    screenHeight = (float) getHeight();
    const float H = screenHeight;
    resizeToDefaultButton.setBoundsRelative (0.013f, 0.03f, 0.168f, 0.07f);
    setCurrentAsDefaultButton.setBoundsRelative (0.013f, 0.26f, 0.168f, 0.14f);
    resetDefaultSizeButton.setBoundsRelative (0.013f, 0.56f, 0.168f, 0.14f);
    clearUndoButton.setBoundsRelative (0.817f, 0.76f, 0.168f, 0.14f);
    timingOffsetButton.setBoundsRelative (0.013f, 0.77f, 0.168f, 0.07f);
    closeButton.setBoundsRelative (0.416f, 0.92f, 0.168f, 0.07f);

    aboutText.setBoundsRelative (0.22f, 0.05f, 0.6f, 0.7f);
    // Ends above CLOSE, inside the panel.
    buildText.setBoundsRelative (0.22f, 0.7f, 0.6f, 0.2f);
    if (textFont != nullptr)
    {
        // The fonts scale with the height; passing true also applies them to text set later.
        aboutText.applyFontToAllText (textFont->withHeight (0.07f * H), true);
        buildText.applyFontToAllText (textFont->withHeight (0.055f * H), true);
    }
    timingOffsetLabel.setBoundsRelative (0.013f, 0.855f, 0.085f, 0.05f);
    updateButtonStates();
}

void InfoComponent::paint (juce::Graphics& g)
{
    const float H = screenHeight, W = KorvaneAudioProcessorEditor::aspectRatio * H;
    if (textFont != nullptr)
        g.setFont (textFont->withHeight (0.055f * H));

    g.fillAll (palette::blue);
    const juce::Rectangle<float> panel (0.2f * W, 0.03f * H, 0.6f * W, 0.87f * H);
    g.setColour (juce::Colours::lightgrey);
    g.fillRoundedRectangle (panel, 0.05f * H);
    g.setColour (juce::Colours::black.brighter (0.5f));
    g.drawRoundedRectangle (panel, 0.05f * H, 0.015f * H);

    // Turns fractions of the screen into pixels and draws a single line, which may be squeezed to
    // half its width before it is cut short.
    auto line = [&] (const juce::String& text, float x, float y, float w, float h, juce::Justification j)
    {
        g.drawFittedText (text, juce::Rectangle<float> (x * W, y * H, w * W, h * H).getSmallestIntegerContainer(), j, 1, 0.5f);
    };
    g.setColour (juce::Colours::black);
    const int defaultHeight = processor.getEditorDefaultHeight();
    line ("CURRENT SIZE:", 0.035f, 0.13f, 0.13f, 0.05f, juce::Justification::centred);
    line (juce::String (juce::roundToInt (W)) + "," + juce::String (juce::roundToInt (H)), 0.035f, 0.18f, 0.13f, 0.05f,
          juce::Justification::centred);
    line ("DEFAULT SIZE:", 0.035f, 0.43f, 0.13f, 0.05f, juce::Justification::centred);
    line (juce::String (juce::roundToInt (KorvaneAudioProcessorEditor::aspectRatio * (float) defaultHeight)) + "," + juce::String (defaultHeight),
          0.035f, 0.48f, 0.13f, 0.05f, juce::Justification::centred);

    const double rate = processor.getSampleRate();
    const juce::String hostName (hostDescription (processor.wrapperType));
    const std::pair<juce::String, float> facts[] = {
        { "SAMPLERATE:", 0.03f },
        { rate > 0.0 ? juce::String (juce::roundToInt (rate)) + " Hz" : juce::String ("(unknown)"), 0.08f },
        { juce::SystemStats::getOperatingSystemName(), 0.18f },
        { "64 bit", 0.23f },
        { "Host / DAW :", 0.33f },
        { hostName, 0.38f },
        { "In / Out :", 0.48f },
        { juce::String (processor.getTotalNumInputChannels()) + " / " + juce::String (processor.getTotalNumOutputChannels()), 0.53f } };
    for (const auto& [text, y] : facts)
        line (text, 0.82f, y, 0.18f, 0.04f, juce::Justification::centredLeft);

    if (logo != nullptr)
        logo->drawWithin (g, getLogoArea(), juce::RectanglePlacement::centred, 1.0f);

    // The grey box drawn here sits behind the offset label, which is a child component and so is
    // drawn on top of it.
    if (timingOffsetEnabled)
    {
        g.setColour (juce::Colours::black);
        line ("Samples", 0.06f, 0.855f, 0.168f, 0.05f, juce::Justification::centred);
        g.setColour (juce::Colours::lightgrey);
        g.fillRoundedRectangle (0.013f * W, 0.855f * H, 0.09f * W, 0.05f * H, 0.005f * H);
    }
}

} // namespace korvane
