/*
 * Implements the editor's look-and-feel on top of LookAndFeel_V3. Every font is the one display
 * font made at construction, rescaled per control: 0.8 of the height for text buttons, 0.9 for
 * labels, and a monitor-based height for popup menus and combo boxes. Shapes share the corner
 * size, and the knob and resizer take their colours from the palette and the accent colour. The
 * typefaces member is declared before displayFont, so it already exists when makeDisplayFont runs.
 */
#include "widgets/CrxQ7LookAndFeelV1.h"

#include "widgets/CrxButtonShape.h"
#include "widgets/CrxPalette.h"
#include "widgets/MonitorHeight.h"

namespace korvane
{

CrxQ7LookAndFeelV1::CrxQ7LookAndFeelV1()
    : displayFont (makeDisplayFont (DisplayFace::regular, 40.0f))
{
}

//==============================================================================
void CrxQ7LookAndFeelV1::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                               bool /*isMouseOver*/, bool isButtonDown)
{
    // A disabled button ignores the given colour and uses its own buttonColourId.
    auto base = button.isEnabled() ? backgroundColour : button.findColour (juce::TextButton::buttonColourId);
    if (isButtonDown)
        base = base.darker (0.4f);

    // The outline starts at 0.5 and is one pixel narrower and shorter than the button, so it stays
    // inside the bounds; a button of 1 pixel or less draws nothing.
    const float width = (float) button.getWidth() - 1.0f;
    const float height = (float) button.getHeight() - 1.0f;
    if (width <= 0.0f || height <= 0.0f)
        return;

    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    juce::Path outline;
    // A corner is rounded only when neither side meeting it is connected: a button joined on the
    // left keeps square top-left and bottom-left corners.
    outline.addRoundedRectangle (0.5f, 0.5f, width, height, cornerSize, cornerSize,
                                 ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));

    drawButtonShape (g, outline, base, height, false);
}

juce::Font CrxQ7LookAndFeelV1::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A 30-pixel button gets a 24-pixel caption font.
    return displayFont.withHeight (0.8f * (float) buttonHeight);
}

void CrxQ7LookAndFeelV1::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The framework's caption layout, but a caption may be condensed to half its width before
    // it is shortened, so that short captions on narrow buttons stay readable.
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // At most 4 pixels, otherwise 30% of the height: a 10-pixel button gets 3.
    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const int cornerRadius = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // The indent is 2 plus a half (or a quarter on a connected side) of the corner radius, capped
    // at 0.6 of the font height; for example, on a 100×30 button the radius is 15, the font 24 and
    // the cap 14, so an unconnected left side gets 2 + 7 = 9.
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerRadius / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerRadius / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = button.getWidth() - leftIndent - rightIndent;

    // A button too narrow for its two indents draws no caption.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2,
                          juce::Justification::centred, 2, 0.5f);
}

float CrxQ7LookAndFeelV1::menuFontHeightFor (int displayHeight) noexcept
{
    // At least 27 pixels, otherwise 2.5% of the display height: 1080 gives 27 and 1440 gives 36.
    return (float) juce::jmax (27, juce::roundToInt (0.025 * displayHeight));
}

juce::Font CrxQ7LookAndFeelV1::getPopupMenuFont()
{
    // Sized from the monitor height and not from any component, so menus keep one size however
    // large the editor is drawn.
    return displayFont.withHeight (menuFontHeightFor (getMonitorHeight()));
}

//==============================================================================
void CrxQ7LookAndFeelV1::drawComboBox (juce::Graphics& g, int width, int height, bool /*isButtonDown*/,
                                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    const bool enabled = box.isEnabled();
    // The box's text colour is set here on every paint (black, or 0.2 alpha when disabled), which
    // overrides any text colour set on the box elsewhere.
    box.setColour (juce::ComboBox::textColourId, juce::Colours::black.withAlpha (enabled ? 1.0f : 0.2f));

    const juce::Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (area, cornerSize);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // The line width is 0.3 of the corner size, 1.2 pixels at the default of 4.
    g.drawRoundedRectangle (area, cornerSize, 0.3f * cornerSize);

    const float bx = (float) buttonX, by = (float) buttonY, bw = (float) buttonW, bh = (float) buttonH;
    juce::Path arrows;
    // An up and a down triangle with apexes at 25% and 75% of the arrow area's height and bases at
    // 45% and 55%, leaving a gap between them.
    arrows.addTriangle (bx + 0.5f * bw, by + 0.25f * bh, bx + 0.7f * bw, by + 0.45f * bh, bx + 0.3f * bw, by + 0.45f * bh);
    arrows.addTriangle (bx + 0.5f * bw, by + 0.75f * bh, bx + 0.7f * bw, by + 0.55f * bh, bx + 0.3f * bw, by + 0.55f * bh);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (enabled ? 1.0f : 0.2f));
    g.fillPath (arrows);
}

juce::Font CrxQ7LookAndFeelV1::getComboBoxFont (juce::ComboBox&)
{
    // Combo boxes share the popup menu's font, so the closed box and its open list match.
    return getPopupMenuFont();
}

//==============================================================================
juce::Font CrxQ7LookAndFeelV1::getLabelFont (juce::Label& label)
{
    return displayFont.withHeight (0.9f * (float) label.getHeight());
}

void CrxQ7LookAndFeelV1::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto labelFont = getLabelFont (label);
    const float labelHeight = (float) label.getHeight();
    // The number of lines the text may wrap to is the label height divided by the font height, at
    // least 1; with the 0.9 font this is 1 for any positive height, for example 30 / 27 → 1.
    const int lines = labelFont.getHeight() > 0.0f ? juce::jmax (1, (int) (labelHeight / labelFont.getHeight())) : 1;

    g.setColour (label.findColour (juce::Label::textColourId));
    // The text is drawn at the label's full height; the 0.9 font above only counts lines.
    g.setFont (labelFont.withHeight (labelHeight));
    g.drawFittedText (label.getText(), label.getLocalBounds(), label.getJustificationType(), lines,
                      label.getMinimumHorizontalScale());
}

//==============================================================================
void CrxQ7LookAndFeelV1::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float startAngle, float endAngle, juce::Slider& slider)
{
    // Only width sets the size: the knob is a circle of that diameter at (x, y), and height only
    // sets the pointer's stroke width.
    const float fx = (float) x, fy = (float) y, side = (float) width;
    const float r = side * 0.5f;
    const float cx = fx + r, cy = fy + r;
    // For example, angles of −2.4 and 2.4 radians at position 0.5 give 0.
    const float angle = startAngle + sliderPos * (endAngle - startAngle);
    const bool enabled = slider.isEnabled();

    const auto base = slider.findColour (juce::Slider::backgroundColourId).darker (0.5f);

    juce::Path body;
    // The body is inset by 0.1 of the diameter on each side.
    body.addEllipse (fx + 0.2f * r, fy + 0.2f * r, side - 0.4f * r, side - 0.4f * r);

    if (enabled)
        juce::DropShadow (juce::Colours::black, (int) (0.2f * r), { (int) (0.13f * r), (int) (0.13f * r) }).drawForPath (g, body);

    // A ring from 0.7 of the radius out to the edge; the body, painted later with radius 0.8r,
    // covers its inner part, so an outer band stays visible.
    juce::Path track;
    track.addPieSegment (fx, fy, side, side, startAngle, endAngle, 0.7f);
    g.setColour (juce::Colours::black.overlaidWith (palette::blue.withAlpha (0.05f)));
    g.fillPath (track);

    if (enabled)
    {
        juce::Path valueArc;
        // Inset by 0.03r so that a thin edge of the dark track shows around the blue value; a
        // disabled knob shows no value arc.
        valueArc.addPieSegment (fx + 0.03f * r, fy + 0.03f * r, side - 0.06f * r, side - 0.06f * r, startAngle, angle, 0.7f);
        g.setColour (palette::blue);
        g.fillPath (valueArc);
    }

    g.setGradientFill (juce::ColourGradient (base.brighter (1.0f), fx, fy, base.darker (1.0f), fx + side, fy + side, false));
    g.fillPath (body);

    g.setColour (base.brighter (0.4f).withAlpha (1.0f));
    g.drawEllipse (fx + 0.25f * r, fy + 0.25f * r, side - 0.5f * r, side - 0.5f * r, 0.05f * r);

    if (enabled)
    {
        juce::Path pointer;
        // Built pointing straight up from the origin (angle 0 at the top), from 0.15r to 0.6r,
        // then rotated by the value angle and moved to the centre; the stroke is height / 25 wide.
        pointer.startNewSubPath (0.0f, -0.15f * r);
        pointer.lineTo (0.0f, -0.6f * r);
        g.setColour (juce::Colours::white);
        g.strokePath (pointer, juce::PathStrokeType ((float) height / 25.0f, juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded),
                      juce::AffineTransform::rotation (angle).translated (cx, cy));
    }
}

juce::Label* CrxQ7LookAndFeelV1::createSliderTextBox (juce::Slider& slider)
{
    // The slider takes this label; setEditable makes it editable on double-click only, and losing
    // focus discards the typed text.
    auto* label = new juce::Label();
    label->setJustificationType (juce::Justification::centred);
    label->setWantsKeyboardFocus (true);
    label->setEditable (false, true, true);

    // The slider's text-box colours go to both the label and the editor it opens.
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId, slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::Label::outlineWhenEditingColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));
    return label;
}

//==============================================================================
void CrxQ7LookAndFeelV1::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    const float fw = (float) w, fh = (float) h;
    // Black while dragging, orange under the pointer, otherwise the accent colour darkened.
    const auto colour = isMouseDragging ? juce::Colours::black
                      : isMouseOver     ? palette::orange
                                        : accentColour.darker (0.4f);
    g.setColour (colour);
    // Two arrows with equal stroke and heads: one runs out to the bottom-right corner, the other
    // from nearly the same point back towards the top-left.
    g.drawArrow ({ 0.585f * fw, 0.585f * fh, fw - 0.1f * fw, fh - 0.1f * fw }, 0.24f * fw, 0.44f * fw, 0.44f * fw);
    g.drawArrow ({ 0.59f * fw, 0.59f * fh, 0.2f * fh + 0.1f * fw, 0.2f * fh + 0.1f * fw }, 0.24f * fw, 0.44f * fw, 0.44f * fw);
}

} // namespace korvane
