// The editor window: its size memory, aspect ratio and limits, the resizing picture, the
// proportional layout, and opening and closing while audio runs.
#include "entry/ThisPlugin.h"
#include "ComponentTestSupport.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "editor/MainEditorComponent.h"
#include "editor/ProportionalLayout.h"
#include "editor/ResizerForEditor.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "widgets/CrxPalette.h"
#include "widgets/MonitorHeight.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace korvane;
using namespace testsupport;

namespace
{
// Opens an editor the way a host does and closes it the same way.
struct OpenEditor
{
    // Casts the editor that the processor creates to the plugin's editor type. A different type
    // gives null, which the tests catch with ASSERT_NE.
    explicit OpenEditor (KorvaneAudioProcessor& p)
        : processor (p), editor (dynamic_cast<KorvaneAudioProcessorEditor*> (p.createEditorIfNeeded()))
    {
    }
    ~OpenEditor()
    {
        processor.editorBeingDeleted (editor);
        delete editor;
    }
    // Arrow and star reach the editor directly, as in editor->getWidth().
    KorvaneAudioProcessorEditor* operator->() const { return editor; }
    KorvaneAudioProcessorEditor& operator*() const { return *editor; }

    KorvaneAudioProcessor& processor;
    KorvaneAudioProcessorEditor* editor;
};
}

TEST (EditorWindow, OpensAtTheRememberedHeightWithTheFixedAspectRatio)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    // At 540 high the width is roundToInt(540 × 1.778) = roundToInt(960.12) = 960, and the corner
    // size is 540 / 135 = 4.
    processor.setEditorCurrentHeight (540);
    {
        OpenEditor editor (processor);
        ASSERT_NE (editor.editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 960);
        EXPECT_EQ (editor->getHeight(), 540);
        EXPECT_FLOAT_EQ (editor->getCrxLookAndFeel().getCornerSize(), 4.0f);
        EXPECT_EQ (editor->getMainComponent().getBounds(), editor->getLocalBounds());

        // Resizing stores the new height in the processor, so an editor opened later starts at 700
        // and is roundToInt(1244.6) = 1245 wide.
        editor->setSize (1245, 700); // what the resizer would do
        EXPECT_EQ (processor.getEditorCurrentHeight(), 700);
    }
    OpenEditor reopened (processor);
    EXPECT_EQ (reopened->getHeight(), 700);
    EXPECT_EQ (reopened->getWidth(), 1245); // roundToInt (700 * 1.778)
    // The corner size scales with height: 700 / 135 ≈ 5.185.
    EXPECT_NEAR (reopened->getCrxLookAndFeel().getCornerSize(), 700.0f / 135.0f, 1.0e-4f);
}

TEST (EditorWindow, SizeLimitsFollowTheMainDisplay)
{
    // For a 1080-pixel display the height runs from 1080 / 4 = 270 to 1080 × 0.8 = 864. The widths
    // follow the 1.778 ratio: 270 × 1.778 = 480.06 → 480 and 864 × 1.778 = 1536.2 → 1536.
    const auto limits = KorvaneAudioProcessorEditor::sizeLimitsFor (1080);
    EXPECT_EQ (limits.minHeight, 270);
    EXPECT_EQ (limits.maxHeight, 864);
    EXPECT_EQ (limits.minWidth, 480);
    EXPECT_EQ (limits.maxWidth, 1536);

    KorvaneAudioProcessor processor { thisPlugin::setup() };
    OpenEditor editor (processor);
    const auto display = KorvaneAudioProcessorEditor::sizeLimitsFor (getMonitorHeight());
    auto& constrainer = editor->getConstrainer();
    EXPECT_EQ (constrainer.getMinimumHeight(), display.minHeight);
    EXPECT_EQ (constrainer.getMaximumHeight(), display.maxHeight);

    // Every size the resizer asks for comes out inside the limits with the aspect ratio kept.
    for (auto wanted : { juce::Rectangle<int> (0, 0, 100, 50), juce::Rectangle<int> (0, 0, 5000, 3000),
                         juce::Rectangle<int> (0, 0, 1000, 700), juce::Rectangle<int> (0, 0, 700, 300) })
    {
        auto bounds = wanted;
        // The flags mark the bottom and right edges as being dragged, as the corner resizer does.
        // Too small, too large and off-ratio requests must all come back within the height limits
        // and at 1.778 within 0.005.
        constrainer.checkBounds (bounds, editor->getBounds(), {}, false, false, true, true);
        EXPECT_GE (bounds.getHeight(), display.minHeight);
        EXPECT_LE (bounds.getHeight(), display.maxHeight);
        EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 1.778, 0.005) << wanted.toString();
    }
}

TEST (EditorWindow, ResizeToDefaultTakesTheRememberedHeight)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    processor.setEditorCurrentHeight (600);
    OpenEditor editor (processor);
    EXPECT_EQ (editor->getHeight(), 600);

    processor.setEditorCurrentHeight (processor.getEditorDefaultHeight());
    editor->resizeToDefault();
    EXPECT_EQ (editor->getHeight(), processor.getEditorDefaultHeight());
    EXPECT_EQ (editor->getWidth(), juce::roundToInt ((float) processor.getEditorDefaultHeight() * 1.778f));
    EXPECT_EQ (processor.getEditorCurrentHeight(), processor.getEditorDefaultHeight());
}

TEST (EditorWindow, HoldingTheResizerShowsTheResizingPicture)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    processor.setEditorCurrentHeight (540);
    OpenEditor editor (processor);
    auto& main = editor->getMainComponent();

    // While resizing, the wave display is hidden and stops collecting, and the editor draws the
    // resizing picture instead.
    main.resizeStarted();
    EXPECT_TRUE (main.isResizing());
    EXPECT_FALSE (main.getWaveDisplay().getStore().getIsActive()); // stops collecting meanwhile
    EXPECT_FALSE (main.getWaveDisplay().isVisible());

    const auto picture = render (*editor);
    const auto background = palette::charcoal.brighter (0.3f);
    // The probe points lie at 35% and 65% of 960 × 540. Points (336, 189) and (624, 351) fall on
    // the two arrows, and (480, 120) falls on the background between them.
    EXPECT_TRUE (near (picture.getPixelAt (480, 120), background, 2)); // between the arrows
    EXPECT_TRUE (near (picture.getPixelAt (336, 189), juce::Colours::black, 8)); // on the upper-left arrow
    EXPECT_TRUE (near (picture.getPixelAt (624, 351), juce::Colours::black, 8)); // on the lower-right arrow

    // Ending the resize brings the display back, restarts collection and reports the new size in
    // the status line.
    main.resizeEnded();
    EXPECT_FALSE (main.isResizing());
    EXPECT_TRUE (main.getWaveDisplay().isVisible());
    EXPECT_TRUE (main.getWaveDisplay().getStore().getIsActive());
    EXPECT_EQ (main.getStatusLine().getText(), "Resizer: NEW SIZE set to 960x540");
}

TEST (EditorWindow, TheResizerSitsInTheBottomRightCorner)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    processor.setEditorCurrentHeight (540);
    OpenEditor editor (processor);
    // At 540 high the resizer is a square of 0.075 × 540 = 40.5 pixels. It is inset 0.016 × 540 =
    // 8.64 from the right edge (960) and the bottom edge, each within one pixel.
    const auto r = editor->getResizer().getBounds();
    EXPECT_NEAR (r.getWidth(), 0.075 * 540, 1.0);
    EXPECT_NEAR (r.getHeight(), 0.075 * 540, 1.0);
    EXPECT_NEAR (r.getRight(), 960 - 0.016 * 540, 1.0);
    EXPECT_NEAR (r.getBottom(), 540 - 0.016 * 540, 1.0);
}

//==============================================================================
struct LayoutCase { float x, y, w, h; int anchors; bool scaled; juce::Rectangle<int> expected; };

class ProportionalLayoutPlaces : public testing::TestWithParam<LayoutCase> {};

// The cases trace as follows. Unscaled sizes are fractions of W and 540, e.g. 0.2 × 960.12 → 192.
// Scaled sizes match fractions of 1080 at scale 1, e.g. 0.09 × 1080 = 97.2 → 97. The right anchor
// measures x from the right: 960.12 − 0.111 × 960.12 ≈ 854. Centring gives (960 − 192) / 2 = 384.
// The bottom anchor puts the top at (1 − 0.2) × 540 = 432.
TEST_P (ProportionalLayoutPlaces, ComponentsByAnchorsAndSizingRule)
{
    const auto c = GetParam();
    // The reference height is 1080 × 0.5 = 540. There the scale is 1 and the width W = 540 × 1.778
    // = 960.12.
    ProportionalLayout layout (1080.0f, 0.5f, 1.778f);
    juce::Component component;
    layout.addComponent (&component, c.x, c.y, c.w, c.h, c.anchors, c.scaled);
    layout.layoutAll (540.0f);
    EXPECT_EQ (component.getBounds(), c.expected);
}

// At 540 pixels W = 960.12: MUTE ALL and BYPASS from the main screen, centring on each axis,
// the bottom anchor, and a centred entry that ignores the x it was given.
INSTANTIATE_TEST_SUITE_P (EditorLayout, ProportionalLayoutPlaces, testing::Values (
    LayoutCase { 0.01f, 0.855f, 0.09f, 0.03f, 5, true, { 10, 462, 97, 32 } },
    LayoutCase { 0.111f, 0.855f, 0.09f, 0.03f, 6, true, { 854, 462, 97, 32 } },
    LayoutCase { 0.9f, 0.1f, 0.2f, 0.1f, 3 | 4, false, { 384, 54, 192, 54 } },
    LayoutCase { 0.1f, 0.9f, 0.1f, 0.2f, 1 | 12, false, { 96, 216, 96, 108 } },
    LayoutCase { 0.1f, 0.2f, 0.1f, 0.1f, 1 | 8, false, { 96, 432, 96, 54 } },
    LayoutCase { 0.009f, 0.097f, 0.128f, 0.0455f, 5, false, { 9, 52, 123, 25 } }));

TEST (ProportionalLayout, ScaleFollowsTheHeightAndPanelsAreShaded)
{
    ProportionalLayout layout (1080.0f, 0.5f, 1.778f);
    // The scale is the laid-out height over 540, so it is 1 before any layout and 720 / 540 ≈
    // 1.333 after laying out at 720.
    EXPECT_FLOAT_EQ (layout.getScale(), 1.0f);
    layout.layoutAll (720.0f);
    EXPECT_NEAR (layout.getScale(), 720.0f / 540.0f, 1.0e-6f);

    layout.layoutAll (540.0f);
    juce::Image image (juce::Image::ARGB, 960, 540, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        // The panel spans 0.25 to 0.75 of each side. Inside it the white is shaded by 7% black,
        // outside it stays pure white, and an outline darkens its left edge at 0.25 × 960.12 ≈
        // 240.
        layout.drawPanel (g, 0.25f, 0.25f, 0.5f, 0.5f);
    }
    EXPECT_TRUE (near (image.getPixelAt (480, 270), juce::Colours::white.overlaidWith (juce::Colours::black.withAlpha (0.07f)), 2));
    EXPECT_TRUE (near (image.getPixelAt (10, 10), juce::Colours::white, 0));
    // the outline along the left edge at x = 0.25 * 960.12
    EXPECT_LT (image.getPixelAt (240, 270).getBrightness(), 0.85f);
}

//==============================================================================
TEST (EditorWindow, OpensAndClosesWhileAudioRuns)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    // Prepared for stereo at 48 kHz in 256-sample blocks before the audio thread starts calling
    // processBlock.
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    // The audio thread feeds seeded random noise through processBlock and counts blocks until told
    // to stop. Meanwhile the main thread opens, resizes and closes an editor 100 times.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (1);
        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    });

    for (int i = 0; i < 100; ++i)
    {
        OpenEditor editor (processor);
        ASSERT_NE (editor.editor, nullptr);
        editor->setSize (800 + i, 450); // the resize path runs too
    }

    // The thread is stopped and joined before the processor goes out of scope. A nonzero block
    // count shows that audio really ran alongside the editors.
    running.store (false);
    audio.join();
    EXPECT_GT (blocks.load(), 0);
}
