#include "standalone/app/StandaloneWindow.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "standalone/app/DesktopWindowTitle.h"

#include <cmath>

namespace korvane
{

// The transport bar on top, the editor below it; follows the editor's size.
class StandaloneWindow::Content : public juce::Component,
                                  public juce::FileDragAndDropTarget,
                                  private juce::ComponentListener
{
public:
    Content (StandaloneWindow& w, StandaloneParts p) : window (w), parts (p), bar (p.transport)
    {
        setOpaque (true);
        addAndMakeVisible (bar);
        editor.reset (parts.processor.createEditorIfNeeded());
        if (editor != nullptr)
        {
            // The bar needs this much width; the editor is never narrower, so no strip of
            // empty window stands beside it.
            if (auto* korvaneEditor = dynamic_cast<KorvaneAudioProcessorEditor*> (editor.get()))
                korvaneEditor->setMinimumWidth (TransportBar::minimumWidth);
            editor->addComponentListener (this);
            addAndMakeVisible (*editor);
        }

        bar.setUseFileInput (parts.engine.getInput() == StandaloneEngine::Input::file);
        showInputLabel();
        bar.onPlayStateChanged = [this]
        {
            parts.settings.setPlaying (parts.transport.isPlaying());
            parts.settings.save();
            if (parts.engine.getInput() == StandaloneEngine::Input::file)
                bar.showMessage (whatPlays(), false);
        };
        bar.onTempoChanged = [this] { parts.settings.setTempo (parts.transport.getTempo()); };
        bar.onInputChanged = [this] (bool useFile) { chooseInput (useFile); };
        bar.onOpenFile = [this] { chooseFile(); };
        bar.onAudioSettings = [this] { showAudioSettings(); };

        fitToEditor();
    }

    ~Content() override
    {
        if (editor != nullptr)
        {
            editor->removeComponentListener (this);
            parts.processor.editorBeingDeleted (editor.get());
            editor = nullptr;
        }
    }

    TransportBar& getBar() noexcept { return bar; }

    // Makes the editor, with the bar, as large as fits the given size (never below its smallest);
    // the window follows it.
    void fitWithin (int width, int height)
    {
        if (editor == nullptr)
            return;
        const int h = editorHeightFitting (width, height);
        if (h < editor->getHeight())
            editor->setSize (juce::roundToInt ((float) h * KorvaneAudioProcessorEditor::aspectRatio), h);
    }
    void inputChanged() { showInputLabel(); }
    juce::Rectangle<int> getMinimumSize() const { return minimumSize(); }

    // A key that no control of the window took: the editor's keys (undo and redo) work
    // wherever the keyboard is.
    bool keyForEditor (const juce::KeyPress& key) { return editor != nullptr && editor->keyPressed (key); }

    void resized() override
    {
        // The window's size comes from outside (the window manager: maximise, tiling, an edge
        // dragged): the bar and the editor fill it at the largest size that keeps the editor's
        // proportions, centred, the window's colour around them.
        const juce::ScopedValueSetter<bool> laying (layingOut, true);
        const auto area = getLocalBounds();
        const int h = editorHeightFitting (area.getWidth(), area.getHeight());
        const int w = juce::jmax (TransportBar::minimumWidth, juce::roundToInt ((float) h * KorvaneAudioProcessorEditor::aspectRatio));
        const int b = barHeightFor (h);
        auto block = juce::Rectangle<int> (w, b + h).withCentre (area.getCentre());
        block.setPosition (juce::jmax (0, block.getX()), juce::jmax (0, block.getY()));
        placeBar (block.getX(), block.getY(), w, h);
        if (editor != nullptr)
            editor->setBounds (block.getX(), block.getY() + b, w, h);
    }

    // The bar grows with the editor above the editor's default height (540 pixels on a
    // 1080-pixel display), so that both read alike at every size; below it the bar keeps its
    // own size, at which every control fits the editor's smallest width.
    static float barScaleFor (int editorHeight) noexcept
    {
        return juce::jmax (1.0f, (float) editorHeight / (float) barReferenceEditorHeight);
    }
    static int barHeightFor (int editorHeight) noexcept
    {
        return juce::roundToInt ((float) TransportBar::height * barScaleFor (editorHeight));
    }

    // The editor's height at which editor and bar fit the given size, never below the editor's
    // smallest.
    int editorHeightFitting (int width, int height) const
    {
        const float unscaled = (float) (height - TransportBar::height);
        const float scaled = (float) height / (1.0f + (float) TransportBar::height / (float) barReferenceEditorHeight);
        const float byHeight = unscaled <= (float) barReferenceEditorHeight ? unscaled : scaled;
        // The widest editor whose width, rounded as the editor rounds it, still fits.
        const float byWidth = ((float) width + 0.5f) / KorvaneAudioProcessorEditor::aspectRatio;
        int h = (int) std::floor (juce::jmin (byHeight, byWidth));
        return juce::jmax (h, minimumEditorHeight());
    }

    int minimumEditorHeight() const
    {
        if (auto* korvaneEditor = dynamic_cast<KorvaneAudioProcessorEditor*> (editor.get()))
            return korvaneEditor->getConstrainer().getMinimumHeight();
        return 0;
    }

    // The window's smallest and largest sizes, for the window manager.
    juce::Rectangle<int> sizeFor (int editorHeight) const
    {
        const int w = juce::jmax (TransportBar::minimumWidth, juce::roundToInt ((float) editorHeight * KorvaneAudioProcessorEditor::aspectRatio));
        return { w, barHeightFor (editorHeight) + editorHeight };
    }

    juce::Rectangle<int> minimumSize() const { return sizeFor (minimumEditorHeight()); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (windowColour)); }

    bool isInterestedInFileDrag (const juce::StringArray& files) override { return files.size() == 1; }
    void filesDropped (const juce::StringArray& files, int, int) override
    {
        if (files.size() == 1)
            window.openInputFile (juce::File (files[0]));
    }

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override
    {
        // The editor's own corner handle: the window follows the editor (a drag held at the
        // smallest size moves it without resizing it; it goes back into place).
        if ((wasMoved || wasResized) && ! layingOut)
            fitToEditor();
    }

    void fitToEditor()
    {
        if (editor == nullptr)
            return;
        const auto size = sizeFor (editor->getHeight());
        if (size.getWidth() == getWidth() && size.getHeight() == getHeight())
            resized();
        else
            setSize (size.getWidth(), size.getHeight());
    }

    void placeBar (int x, int y, int width, int editorHeight)
    {
        const float scale = barScaleFor (editorHeight);
        bar.setBounds (0, 0, juce::roundToInt ((float) width / scale), TransportBar::height);
        bar.setTransform (juce::AffineTransform::scale (scale).translated ((float) x, (float) y));
    }

    static constexpr int barReferenceEditorHeight = 540;
    static constexpr juce::uint32 windowColour = 0xff202428;
    bool layingOut = false;

    void chooseInput (bool useFile)
    {
        if (useFile && parts.file.getFile() == juce::File())
        {
            // Nothing to loop yet: ask for a file, keep the device input meanwhile.
            bar.setUseFileInput (false);
            chooseFile();
            return;
        }
        parts.engine.setInput (useFile ? StandaloneEngine::Input::file : StandaloneEngine::Input::device);
        parts.settings.setUseFileInput (useFile);
        parts.settings.save();
        showWhatPlays (useFile);
    }

    void showInputLabel()
    {
        if (parts.engine.getInput() == StandaloneEngine::Input::file)
            bar.setFileName (parts.file.getFile().getFileName());
        else
            bar.showDeviceInputPlays();
    }

    void showWhatPlays (bool useFile)
    {
        showInputLabel();
        if (! useFile && parts.deviceManager.getCurrentAudioDevice() == nullptr)
            bar.showMessage ("Device input: no audio device is open, choose one in Audio Settings", true);
        else
            bar.showMessage (whatPlays(), false);
    }

public:
    // What is heard now, in words: the file loops only while the transport plays (from bar 1
    // at Play), and a file opened while it plays comes in on the next bar line; the device's
    // input always plays through.
    juce::String whatPlays (bool newFileWaitsForTheBar = false) const
    {
        if (parts.engine.getInput() == StandaloneEngine::Input::file)
        {
            const auto name = parts.file.getFile().getFileName();
            if (! parts.transport.isPlaying())
                return "Stopped: press Play to play " + name + " in a loop from bar 1";
            return newFileWaitsForTheBar ? name + " comes in at the next bar, then plays in a loop"
                                         : "Playing " + name + " in a loop";
        }
        if (auto* device = parts.deviceManager.getCurrentAudioDevice())
            return "Playing the audio input of " + device->getTypeName() + " (" + device->getName() + ")";
        return "Device input: no audio device is open, choose one in Audio Settings";
    }

private:

    void chooseFile()
    {
        chooser = std::make_unique<juce::FileChooser> ("Choose an audio file to play in a loop", parts.file.getFile(),
                                                       "*.wav;*.aif;*.aiff");
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe = juce::Component::SafePointer<Content> (this)] (const juce::FileChooser& fc)
                              {
                                  if (safe != nullptr && fc.getResult() != juce::File())
                                      safe->window.openInputFile (fc.getResult());
                              });
    }

    void showAudioSettings()
    {
        auto selector = std::make_unique<juce::AudioDeviceSelectorComponent> (parts.deviceManager, 0, 2, 1, 2, false, false, true, false);
        selector->setSize (500, 420);
        juce::DialogWindow::LaunchOptions options;
        options.content.setOwned (selector.release());
        options.dialogTitle = "Audio Settings";
        options.dialogBackgroundColour = juce::Colour (0xff202428);
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = true;
        options.resizable = false;
        options.launchAsync();
    }

    StandaloneWindow& window;
    StandaloneParts parts;
    TransportBar bar;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::FileChooser> chooser;
};

StandaloneWindow::StandaloneWindow (const juce::String& title, StandaloneParts p)
    : juce::DocumentWindow (title, juce::Colour (0xff202428), juce::DocumentWindow::allButtons),
      parts (p),
      loader (p.file, p.engine, p.settings)
{
    loader.onFinished = [this] (const LoopedInputLoader::Outcome& outcome) { inputFileFinished (outcome); };
    setUsingNativeTitleBar (true);
    content = new Content (*this, parts);
    setContentOwned (content, true);
    // The window manager may size the window (maximise, tiling, its edges); it learns the
    // smallest size at which the editor and the bar still fit.
    setResizable (true, false);
    updateSizeLimits();
    addKeyListener (this);
    fitOnScreen();
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
    setDesktopWindowTitle (*this, title);
}

void StandaloneWindow::fitOnScreen()
{
    // A size remembered from a larger screen: the window opens as large as the screen it opens
    // on holds, its title bar and its status line on the screen. The frame and title bar the
    // window manager adds are not known before the window shows; room is left for them.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr || content == nullptr)
        return;
    constexpr int frameAllowance = 64;
    const auto area = display->userArea;
    if (getWidth() > area.getWidth() || getHeight() > area.getHeight() - frameAllowance)
        content->fitWithin (area.getWidth(), area.getHeight() - frameAllowance);
}

StandaloneWindow::~StandaloneWindow()
{
    removeKeyListener (this);
    clearContentComponent();
}

void StandaloneWindow::updateSizeLimits()
{
    if (content == nullptr)
        return;
    auto smallest = content->getMinimumSize();
    if (auto* peer = getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            smallest = smallest.withSize (smallest.getWidth() + frame->getLeftAndRight(), smallest.getHeight() + frame->getTopAndBottom());
    auto* limits = getConstrainer();
    if (limits != nullptr && limits->getMinimumWidth() == smallest.getWidth() && limits->getMinimumHeight() == smallest.getHeight())
        return;
    setResizeLimits (smallest.getWidth(), smallest.getHeight(), 16384, 16384);
}

void StandaloneWindow::resized()
{
    juce::DocumentWindow::resized();
    updateSizeLimits();
}

void StandaloneWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void StandaloneWindow::openInputFile (const juce::File& file, bool select)
{
    const double rate = parts.deviceManager.getCurrentAudioDevice() != nullptr
                            ? parts.deviceManager.getCurrentAudioDevice()->getCurrentSampleRate()
                            : 0.0;
    showMessage ("Opening " + file.getFileName() + " ...", false);
    loader.open (file, rate, select);
}

void StandaloneWindow::inputFileFinished (const LoopedInputLoader::Outcome& outcome)
{
    if (outcome.selected)
        content->getBar().setUseFileInput (true);
    else if (outcome.isError)
        content->getBar().setUseFileInput (parts.engine.getInput() == StandaloneEngine::Input::file);
    content->inputChanged();
    // A file chosen while the transport plays waits for the next bar line.
    showMessage (outcome.selected ? content->whatPlays (parts.transport.isPlaying()) : outcome.message, outcome.isError);
}

void StandaloneWindow::showMessage (const juce::String& text, bool isError)
{
    content->getBar().showMessage (text, isError);
}

bool StandaloneWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key == juce::KeyPress::spaceKey)
    {
        content->getBar().togglePlay();
        return true;
    }
    return content->keyForEditor (key);
}

} // namespace korvane
