#pragma once

#include "editor/ProportionalLayout.h"
#include "widgets/CrxQ7LookAndFeelV1.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace korvane
{

class KorvaneAudioProcessor;
class MainEditorComponent;
class ResizerForEditor;
class HostKeyboardFocus;

// The plug-in window: a fixed 1.778 : 1 aspect ratio, size limits from the main monitor, a
// corner resizer, and the height remembered in the processor so that a reopened editor comes
// back at the size the user left it. All content is the main component's; the editor itself
// only draws the RESIZING picture that shows while the corner is held.
class KorvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    private juce::FocusChangeListener
{
public:
    static constexpr float aspectRatio = 1.778f;

    explicit KorvaneAudioProcessorEditor (KorvaneAudioProcessor&);
    ~KorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // Keys that reach the window itself (nothing inside it has the keyboard) go to the main
    // component.
    bool keyPressed (const juce::KeyPress&) override;

    // In a host, the keyboard goes back to the host's window after every click that leaves
    // no text field being edited (see HostKeyboardFocus).
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // A window that puts controls of its own beside the editor (the Standalone's) makes the
    // editor at least this wide, so that the two always have the same width.
    void setMinimumWidth (int width);

    // Takes the processor's remembered height as the new size (after the caller has set it
    // to the default height).
    void resizeToDefault();

    KorvaneAudioProcessor& getProcessor() noexcept { return processor; }
    ProportionalLayout& getLayout() noexcept { return *layout; }
    CrxQ7LookAndFeelV1& getCrxLookAndFeel() noexcept { return *lookAndFeel; }
    MainEditorComponent& getMainComponent() noexcept { return *mainComponent; }
    juce::ComponentBoundsConstrainer& getConstrainer() noexcept { return *constrainer; }
    ResizerForEditor& getResizer() noexcept { return *resizer; }

    // The window limits on a display of the given height: {min height, max height, min
    // width, max width}.
    struct SizeLimits { int minHeight, maxHeight, minWidth, maxWidth; };
    static SizeLimits sizeLimitsFor (int displayHeight) noexcept;

    // Where the main screen lies in an editor of the given bounds: the largest area of the
    // screen's proportions that fits, centred.
    static juce::Rectangle<int> contentAreaWithin (juce::Rectangle<int> area) noexcept;

private:
    void globalFocusChanged (juce::Component* focused) override;
    // A text field of the editor being edited, or the info screen open (it takes Escape).
    bool holdsTheKeyboard() const;
    void handKeyboardToHost();
    void takeKeysOnlyWhileATextFieldIsEdited();

    KorvaneAudioProcessor& processor;
    std::unique_ptr<HostKeyboardFocus> hostKeyboard;
    unsigned long keysWindow = 0;   // the window whose key selection was last set, and to what
    bool keysTaken = true;

    // Declared in reverse order of destruction: the main component goes first, then the
    // look-and-feel, the resizer, the constrainer, the font and the layout registry.
    std::unique_ptr<ProportionalLayout> layout;
    int currentHeight = 0;
    std::unique_ptr<juce::Font> resizingFont;
    std::unique_ptr<juce::ComponentBoundsConstrainer> constrainer;
    std::unique_ptr<ResizerForEditor> resizer;
    std::unique_ptr<CrxQ7LookAndFeelV1> lookAndFeel;
    std::unique_ptr<MainEditorComponent> mainComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneAudioProcessorEditor)
};

} // namespace korvane
