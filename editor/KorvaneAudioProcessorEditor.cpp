#include "editor/KorvaneAudioProcessorEditor.h"

#include "editor/FrameworkDisplay.h"
#include "editor/HostKeyboardFocus.h"
#include "editor/MainEditorComponent.h"
#include "editor/ResizerForEditor.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "widgets/CrxColourScheme.h"
#include "widgets/CrxPalette.h"
#include "widgets/MonitorHeight.h"

#include <cmath>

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

    const int displayHeight = getMonitorHeight();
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

    // Hosts learn that the window may be sized. VST3 hosts ask the constrainer which sizes
    // to offer, and so keep the screen's proportions; the LV2 wrapper sizes the editor through
    // the constrainer to whatever frame the host gives, which the editor then fills centred,
    // so there it keeps no proportions of its own.
    setResizable (true, false);
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_LV2)
        setConstrainer (constrainer.get());

    const int height = processor.getEditorCurrentHeight();
    currentHeight = height;
    setSize (juce::roundToInt ((float) height * aspectRatio), height);

    // The Standalone's window is its own, and keeps its keys (Ctrl+Z and the rest).
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
    {
        frameworkdisplay::answerErrorsAboutVanishedWindows();
        hostKeyboard = std::make_unique<HostKeyboardFocus>();
        addMouseListener (this, true);
        juce::Desktop::getInstance().addFocusChangeListener (this);
    }
}

KorvaneAudioProcessorEditor::~KorvaneAudioProcessorEditor()
{
    if (hostKeyboard != nullptr)
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        removeMouseListener (this);
    }
    // The main component detaches the meters and the waveform display from the processor
    // before they are deleted with it.
    mainComponent.reset();
    setLookAndFeel (nullptr);
    lookAndFeel.reset();
    resizer.reset();
}

juce::Rectangle<int> KorvaneAudioProcessorEditor::contentAreaWithin (juce::Rectangle<int> area) noexcept
{
    // The largest area of the screen's proportions inside, centred; the rest shows the
    // background colour. The width follows the height as the corner handle sizes it, so an
    // editor of the screen's own proportions is filled whole.
    int h = area.getHeight();
    int w = juce::roundToInt ((float) h * aspectRatio);
    if (w > area.getWidth())
    {
        w = area.getWidth();
        h = juce::jmin (area.getHeight(), juce::roundToInt ((float) w / aspectRatio));
    }
    return juce::Rectangle<int> (juce::jmax (0, w), juce::jmax (0, h)).withCentre (area.getCentre());
}

void KorvaneAudioProcessorEditor::resized()
{
    // Local bounds rather than the position in the parent: a host window that places the
    // editor away from its origin must not push the content out of view. A window of other
    // proportions (a host or window manager that sizes the frame freely) shows the whole
    // screen at the largest size that fits, centred.
    const auto content = contentAreaWithin (getLocalBounds());
    const int h = content.getHeight();
    currentHeight = h;
    processor.setEditorCurrentHeight (h);

    lookAndFeel->setCornerSize ((float) h * 0.0074074073f);

    mainComponent->setBounds (content);
    const auto c = content.toFloat();
    resizer->setBounds (juce::Rectangle<float> (c.getX() + 0.9488189f * c.getWidth(), c.getY() + 0.909f * c.getHeight(),
                                                0.04218223f * c.getWidth(), 0.075f * c.getHeight())
                            .toNearestInt());
    repaint();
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
    if (mainComponent != nullptr && mainComponent->keyPressed (key))
        return true;
    // In a host, a key the editor has no use for is the host's (the space bar: play and stop).
    return hostKeyboard != nullptr && ! holdsTheKeyboard() && hostKeyboard->passOn (key);
}

void KorvaneAudioProcessorEditor::mouseEnter (const juce::MouseEvent&)
{
    if (hostKeyboard != nullptr)
    {
        hostKeyboard->notePointerOver (getPeer());
        takeKeysOnlyWhileATextFieldIsEdited();
    }
}

void KorvaneAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    handKeyboardToHost();
}

void KorvaneAudioProcessorEditor::globalFocusChanged (juce::Component*)
{
    handKeyboardToHost();
}

bool KorvaneAudioProcessorEditor::holdsTheKeyboard() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && isParentOf (focused) && dynamic_cast<juce::TextEditor*> (focused) != nullptr)
        return true;
    // The SAVE dialog keeps the keyboard while it is open, even if a host's window took the
    // focus for a moment (a host that embeds the editor through a window of its own may): its
    // name is still being typed.
    return mainComponent != nullptr && (mainComponent->getInfoScreen().isShowing() || mainComponent->getSaveDialog().isShowing());
}

void KorvaneAudioProcessorEditor::handKeyboardToHost()
{
    if (hostKeyboard == nullptr || ! isShowing())
        return;
    takeKeysOnlyWhileATextFieldIsEdited();
    if (! holdsTheKeyboard())
        hostKeyboard->giveBack (getPeer());
}

void KorvaneAudioProcessorEditor::takeKeysOnlyWhileATextFieldIsEdited()
{
    auto* peer = getPeer();
    if (peer == nullptr)
        return;
    // The pointer entering each control calls this: the server is asked only when the window
    // or the wish changed (a new window takes keys, as the framework made it).
    const auto window = (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();
    const bool take = holdsTheKeyboard();
    if (window == keysWindow && take == keysTaken)
        return;
    frameworkdisplay::takeKeys (window, take);
    keysWindow = window;
    keysTaken = take;
}

void KorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The opaque main component covers the editor except while the corner is held, and but
    // for the bands beside or above and below it when the window has other proportions.
    if (mainComponent != nullptr && ! mainComponent->isResizing())
    {
        if (mainComponent->getBounds() != getLocalBounds())
        {
            g.setColour (palette::charcoal.brighter (CrxColourScheme::editorBrightness));
            g.excludeClipRegion (mainComponent->getBounds());
            g.fillAll();
        }
        return;
    }

    const float H = (float) currentHeight;
    const float W = (float) juce::roundToInt (H * aspectRatio);

    g.fillAll (palette::charcoal.brighter (CrxColourScheme::editorBrightness));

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
