// The main screen's background: a brushed-metal texture in the colour scheme, shaded panels
// behind the control groups, captions, logos and the frame. The texture is drawn once per size
// and brightness into an image, so a meter or light repainting itself costs one image copy.
#include "editor/MainEditorComponent.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "editor/ProportionalLayout.h"
#include "widgets/CrxPalette.h"

namespace korvane
{

namespace
{
    // One line, centred, squeezed down to half its width if needed to fit.
    void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
    {
        g.drawFittedText (text, area, juce::Justification::centred, 1, 0.5f);
    }

    // Converts fractions of W and H into pixels, rounded outward to whole pixels.
    juce::Rectangle<int> box (float x, float y, float w, float h, float W, float H)
    {
        return juce::Rectangle<float> (x * W, y * H, w * W, h * H).getSmallestIntegerContainer();
    }
}

// Fills a rounded panel given in fractions of W and H, with a corner radius of 1% of the height. A
// gradient fades to transparent: reversed horizontal is opaque at the left edge, plain horizontal
// at the right, and vertical at the top. It ends with black selected, for the text drawn next.
void MainEditorComponent::drawColourPanel (juce::Graphics& g, float x, float y, float w, float h, juce::Colour colour,
                                           bool gradient, bool horizontal, bool reversed) const
{
    const float H = (float) getHeight(), W = KorvaneAudioProcessorEditor::aspectRatio * H;
    const float X = x * W, Y = y * H, PW = w * W, PH = h * H;
    g.setColour (colour);
    if (gradient)
    {
        const auto clear = colour.withAlpha (0.0f);
        if (horizontal && reversed)
            g.setGradientFill (juce::ColourGradient (colour, X, Y, clear, X + PW, Y, false));
        else if (horizontal)
            g.setGradientFill (juce::ColourGradient (colour, X + PW, Y, clear, X, Y, false));
        else
            g.setGradientFill (juce::ColourGradient (colour, X, Y, clear, X, Y + PH, false));
    }
    g.fillRoundedRectangle (X, Y, PW, PH, 0.01f * H);
    g.setColour (juce::Colours::black);
}

// The texture image is rebuilt only when the pixel size changes; otherwise it is copied as is.
void MainEditorComponent::paintTexture (juce::Graphics& g, float W, float H)
{
    const int width = getWidth(), heightPx = getHeight();
    if (textureImage.isNull() || textureImage.getWidth() != width || textureImage.getHeight() != heightPx)
    {
        textureImage = juce::Image (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, heightPx), false);
        juce::Graphics t (textureImage);
        const auto base = colourScheme.panel;
        t.fillAll (base);

        // Streaks of 5 to 79 pixels with gaps of the same, each a little brighter or darker;
        // the fixed seed makes every picture the same.
        juce::Random random (4);
        int x = 0;
        for (int r = 0; (float) r < H; ++r)
        {
            while ((float) x < W)
            {
                // nextInt(75) gives 0..74, so each gap and each streak is 5..79 pixels long. After
                // a row, x restarts at 0..4.
                const int start = x + 5 + random.nextInt (75);
                const int end = start + 5 + random.nextInt (75);
                const float amount = random.nextFloat() * 0.03f;
                t.setColour (random.nextBool() ? base.brighter (amount) : base.darker (amount));
                if (end > start)
                    t.fillRect (start, r, end - start, 1);
                x = end;
            }
            x = random.nextInt (5);
        }
        // A faint diagonal shade over the whole image, lighter at the top left and darker at the
        // bottom right.
        t.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.05f), 0.0f, 0.0f,
                                                 juce::Colours::black.withAlpha (0.05f), W, H, false));
        t.fillRect (0, 0, width, heightPx);
    }
    g.drawImageAt (textureImage, 0, 0);
}

// An orange band over the top 8% of the height. Each logo is drawn only if its drawable exists.
void MainEditorComponent::paintLogos (juce::Graphics& g, float W, float H) const
{
    g.setColour (palette::orange);
    g.fillRect (0.0f, 0.0f, W, 0.08f * H);

    if (signature != nullptr)
    {
        const float s = 0.00052f * H;
        signature->draw (g, 1.0f, juce::AffineTransform::scale (s).translated (0.01f * W, 0.019f * H));
    }
    if (sideLogo != nullptr)
        sideLogo->drawWithin (g, { 0.652f * H, 0.013f * H, 0.095f * H, 0.04f * H },
                              juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);
    if (mainLogo != nullptr)
        mainLogo->drawWithin (g, logoArea.toFloat(), juce::RectanglePlacement::centred, 1.0f);
    // The badge and the maker's name side by side, clear of the corner resizer.
    if (familyBadge != nullptr)
        familyBadge->drawWithin (g, { 0.826f * W, 0.928f * H, 0.042f * W, 0.05f * H }, juce::RectanglePlacement::centred, 1.0f);

    g.setColour (juce::Colours::black);
    g.setFont (regularFont->withHeight (0.046f * H));
    caption (g, "VELMORA", box (0.87f, 0.923f, 0.076f, 0.061f, W, H));
}

void MainEditorComponent::paintCaptions (juce::Graphics& g, float W, float H) const
{
    // The same shift of the pattern section as in resized.
    const float e = flags.expertMode ? 0.0f : 0.085f;
    const auto font = regularFont->withHeight (0.039f * H);

    g.setColour (juce::Colours::black);
    g.setFont (font);
    // A width of 0.08 × H / W becomes 0.08 × H pixels, so this caption's width follows the height
    // only.
    caption (g, "PRESET:", box (0.216f, 0.101f, 0.08f * H / W, 0.039f, W, H));

    drawColourPanel (g, 0.2675f, 0.095f, 0.465f, 0.05f, juce::Colours::black, false, false, false);
    layout.drawPanel (g, 0.143f, 0.09f, 0.714f, 0.06f);
    drawColourPanel (g, 0.0f, 0.435f, 0.316f, 0.415f, schemeAccentColour, true, true, false);
    drawColourPanel (g, 0.684f, 0.435f, 0.316f, 0.415f, schemeAccentColour, true, true, true);
    layout.drawPanel (g, 0.785f + e, 0.169f, 0.11f, 0.245f);

    g.setColour (juce::Colours::black);
    g.setFont (font);
    caption (g, "Pattern Length", box (0.80175f + e, 0.205f, 0.0765f, 0.022f, W, H));
    drawColourPanel (g, 0.7985f + e, 0.244f, 0.083f, 0.0435f, juce::Colours::black, false, false, false);

    if (flags.expertMode)
    {
        layout.drawPanel (g, 0.065f, 0.169f, 0.151f, 0.245f);
        layout.drawPanel (g, 0.903f, 0.169f, 0.085f, 0.245f);
    }

    g.setColour (juce::Colours::black);
    g.setFont (font);
    const std::pair<const char*, float> knobCaptions[] = {
        { "Attack", 0.04f }, { "Hold", 0.09625f }, { "Decay", 0.1525f }, { "Sustain", 0.20875f }, { "Release", 0.265f },
        { "MakeUp", 0.69f }, { "Swing", 0.74625f }, { "Time -/+", 0.8025f }, { "ShortStep", 0.85875f }, { "LongStep", 0.915f } };
    // The captions sit at 74% of the height, above the knob row, at the knobs' x positions.
    for (const auto& [text, x] : knobCaptions)
        caption (g, text, { juce::roundToInt (x * W), juce::roundToInt (0.74f * H), juce::roundToInt (0.045f * W),
                            juce::roundToInt (0.01f * H) });

    g.setFont (regularFont->withHeight (0.05f * H));
    caption (g, "RUN", box (0.4705f, 0.441f, 0.059f, 0.05f, W, H));
    caption (g, "MIX", box (0.465f, 0.568f, 0.07f, 0.05f, W, H));

    if (flags.expertMode)
    {
        layout.drawPanel (g, 0.32f, 0.435f, 0.067f, 0.3f);
        layout.drawPanel (g, 0.391f, 0.435f, 0.067f, 0.3f);
        layout.drawPanel (g, 0.542f, 0.435f, 0.138f, 0.3f);
        g.setFont (regularFont->withHeight (0.04f * H));
        // An effect caption is fully black only when its effect is on and global effects are not
        // off; otherwise it is drawn at 20% alpha.
        const auto dim = [this] (bool active) { return juce::Colours::black.withAlpha (active && ! flags.globalFxOff ? 1.0f : 0.2f); };
        const struct { const char* text; float x, y; bool active; } effectCaptions[] = {
            { "Cutoff", 0.331f, 0.496f, flags.lowpassActive }, { "Reso", 0.331f, 0.611f, flags.lowpassActive },
            { "InGain", 0.402f, 0.496f, flags.driveActive },   { "OutGain", 0.402f, 0.611f, flags.driveActive },
            { "Level", 0.546f, 0.496f, flags.echoActive },     { "Feed", 0.546f, 0.611f, flags.echoActive } };
        for (const auto& c : effectCaptions)
        {
            g.setColour (dim (c.active));
            caption (g, c.text, box (c.x, c.y, 0.045f, 0.04f, W, H));
        }
    }
}

void MainEditorComponent::paint (juce::Graphics& g)
{
    // The whole background is kept as a picture until the size or a view flag changes, so a
    // meter, light or label repainting itself costs one image copy.
    const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Each view flag that changes the background gets its own bit. The bits, the size and the
    // pixel scale form the key of the cached picture.
    const int flagBits = (flags.isResizing ? 1 : 0) | (flags.saveDialogShown ? 2 : 0) | (flags.bypassActive ? 4 : 0)
                         | (flags.muteAllActive ? 8 : 0) | (flags.isInitialised ? 16 : 0) | (flags.expertMode ? 32 : 0)
                         | (flags.lowpassActive ? 64 : 0) | (flags.driveActive ? 128 : 0) | (flags.echoActive ? 256 : 0)
                         | (flags.globalFxOff ? 512 : 0) | (flags.hasChannelName ? 1024 : 0);
    const BackgroundKey key { getWidth(), getHeight(), scale, flagBits };
    if (backgroundImage.isNull() || ! (key == backgroundKey))
    {
        backgroundKey = key;
        // Opaque but while resizing (the texture is left out then): a picture without alpha is
        // copied under a repainting meter or light instead of blended.
        backgroundImage = juce::Image (flags.isResizing ? juce::Image::ARGB : juce::Image::RGB,
                                       juce::jmax (1, juce::roundToInt ((float) getWidth() * scale)),
                                       juce::jmax (1, juce::roundToInt ((float) getHeight() * scale)), true);
        juce::Graphics b (backgroundImage);
        b.addTransform (juce::AffineTransform::scale (scale));
        paintBackground (b);
    }
    if (scale == 1.0f)
        g.drawImageAt (backgroundImage, 0, 0);
    else
        g.drawImageTransformed (backgroundImage, juce::AffineTransform::scale (1.0f / scale));
}

// Paints the layers in order: texture and lower panels, logos, captions, meter panels, then the
// frame. During a resize, only the logos and the frame are drawn.
void MainEditorComponent::paintBackground (juce::Graphics& g)
{
    const float H = (float) getHeight();
    const float W = KorvaneAudioProcessorEditor::aspectRatio * H;
    const bool R = flags.isResizing, S = flags.saveDialogShown, B = flags.bypassActive, M = flags.muteAllActive,
               I = flags.isInitialised, N = flags.infoScreenShown;
    juce::ignoreUnused (N);

    if (! R)
    {
        paintTexture (g, W, H);
        drawColourPanel (g, 0.01f, 0.923f, 0.817f, 0.061f, schemeAccentColour, true, false, false);
        drawColourPanel (g, 0.831f, 0.923f, 0.121f, 0.061f, schemeAccentColour, true, false, false);
        drawColourPanel (g, 0.956f, 0.923f, 0.0343082f, 0.061f, schemeAccentColour, true, false, false);
    }

    paintLogos (g, W, H);

    // Captions appear only once initialised, and not while bypassed, muted, or showing the save
    // dialog.
    if (! R && ! B && ! M && ! S && I)
        paintCaptions (g, W, H);

    if (! R)
    {
        // The panels at the bottom follow the same flags in steps: the right one also needs mute
        // off, the left one only needs bypass off, and the black centre box only needs the save
        // dialog closed.
        if (! M && ! B && ! S && I)
            layout.drawPanel (g, 0.685f, 0.857f, 0.199f, 0.0575f);
        if (! B && ! S && I)
            layout.drawPanel (g, 0.116f, 0.857f, 0.199f, 0.0575f);
        if (! S && I)
            drawColourPanel (g, 0.32f, 0.76f, 0.36f, 0.15f, juce::Colours::black, false, false, false);
        if (I)
        {
            // The channel name's outline turns dark orange when there is no channel name.
            g.setColour (flags.hasChannelName ? juce::Colours::black : palette::orange.darker (0.2f));
            g.drawRoundedRectangle (0.73400396f * W, 0.015f * H, 0.22f * W, 0.06f * H, 0.01f * H, 0.005f * H);
        }
    }

    g.setColour (juce::Colours::black);
    // The outer frame is drawn last, over everything else.
    g.drawRoundedRectangle (0.0f, 0.0f, W, H, 0.02f * H, 0.02f * H);
}

} // namespace korvane
