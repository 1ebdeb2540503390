#include "editor/KorvaneAudioProcessorEditor.h"

#include "editor/MainEditorComponent.h"
#include "editor/ResizerForEditor.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "widgets/CrxPalette.h"
#include "widgets/MainDisplay.h"

namespace korvane
{

KorvaneAudioProcessorEditor::SizeLimits KorvaneAudioProcessorEditor::sizeLimitsFor (int displayHeight) noexcept
{
    SizeLimits limits {};
    limits.minHeight = (int) (0.25f * (float) displayHeight);
    limits.maxHeight = (int) (0.8f * (float) displayHeight);
    limits.minWidth = (int) ((float) limits.minHeight * aspectRatio);
    limits.maxWidth = (int) ((float) limits.maxHeight * aspectRatio);
    return limits;
}

KorvaneAudioProcessorEditor::KorvaneAudioProcessorEditor (KorvaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    lookAndFeel = std::make_unique<CrxQ7LookAndFeelV1>();
    lookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::blue);
    setLookAndFeel (lookAndFeel.get());

    const int displayHeight = getMainDisplayHeight();
    layout = std::make_unique<ProportionalLayout> ((float) displayHeight, 0.5f, aspectRatio);
    resizingFont = std::make_unique<juce::Font> (makeDisplayFont (DisplayFace::regular, 14.0f));

    mainComponent = std::make_unique<MainEditorComponent> (processor, *this);
    addAndMakeVisible (*mainComponent);

    constrainer = std::make_unique<juce::ComponentBoundsConstrainer>();
    constrainer->setFixedAspectRatio ((double) aspectRatio);
    const auto limits = sizeLimitsFor (displayHeight);
    constrainer->setSizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);

    resizer = std::make_unique<ResizerForEditor> (this, constrainer.get(), mainComponent.get());
    addAndMakeVisible (*resizer);

    const int height = processor.getEditorCurrentHeight();
    currentHeight = height;
    setSize (juce::roundToInt ((float) height * aspectRatio), height);
}

KorvaneAudioProcessorEditor::~KorvaneAudioProcessorEditor()
{
    // The main component detaches the meters and the waveform display from the processor
    // before they are deleted with it.
    mainComponent.reset();
    setLookAndFeel (nullptr);
    lookAndFeel.reset();
    resizer.reset();
}

void KorvaneAudioProcessorEditor::resized()
{
    const int h = getHeight();
    currentHeight = h;
    processor.setEditorCurrentHeight (h);

    lookAndFeel->setCornerSize ((float) h * 0.0074074073f);

    // Local bounds rather than the position in the parent: a host window that places the
    // editor away from its origin must not push the content out of view.
    mainComponent->setBounds (getLocalBounds());
    resizer->setBoundsRelative (0.9488189f, 0.909f, 0.04218223f, 0.075f);
}

void KorvaneAudioProcessorEditor::setMinimumWidth (int width)
{
    const int minWidth = juce::jmax (constrainer->getMinimumWidth(), width);
    const int minHeight = juce::jmax (constrainer->getMinimumHeight(), (int) std::ceil ((float) minWidth / aspectRatio));
    constrainer->setMinimumSize (minWidth, minHeight);
    if (getWidth() < minWidth || getHeight() < minHeight)
        setSize (juce::roundToInt ((float) minHeight * aspectRatio), minHeight);
}

bool KorvaneAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    return mainComponent != nullptr && mainComponent->keyPressed (key);
}

void KorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The opaque main component covers the editor except while the corner is held.
    if (mainComponent != nullptr && ! mainComponent->isResizing())
        return;

    const float H = (float) currentHeight;
    const float W = (float) juce::roundToInt (H * aspectRatio);

    g.fillAll (palette::charcoal.brighter (processor.getColourSchemeBrightness()));

    juce::Path arrows;
    const float thickness = 0.1f * H, headWidth = 0.2f * H, headLength = 0.2f * H;
    arrows.addArrow ({ 0.4f * W, 0.4f * H, 0.2f * W, 0.2f * H }, thickness, headWidth, headLength);
    arrows.addArrow ({ 0.6f * W, 0.4f * H, 0.8f * W, 0.2f * H }, thickness, headWidth, headLength);
    arrows.addArrow ({ 0.4f * W, 0.6f * H, 0.2f * W, 0.8f * H }, thickness, headWidth, headLength);
    arrows.addArrow ({ 0.6f * W, 0.6f * H, 0.8f * W, 0.8f * H }, thickness, headWidth, headLength);
    g.setColour (juce::Colours::black);
    g.fillPath (arrows);

    g.setFont (resizingFont->withHeight (0.1f * H));
    g.drawFittedText ("RESIZING", { (int) (0.4f * W), (int) (0.4f * H), (int) (0.2f * W), (int) (0.2f * H) },
                      juce::Justification::centred, 1);
}

void KorvaneAudioProcessorEditor::resizeToDefault()
{
    const int h = processor.getEditorCurrentHeight();
    currentHeight = h;
    const int w = juce::roundToInt ((float) h * aspectRatio);
    setBounds (0, 0, w, h);
    const auto area = getLocalBounds().getIntersection ({ 0, 0, w, h });
    if (! area.isEmpty())
        repaint (area);
}

} // namespace korvane
