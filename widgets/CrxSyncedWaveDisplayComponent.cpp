#include "widgets/CrxSyncedWaveDisplayComponent.h"

#include "widgets/CrxEnvAHDSRComponent.h"
#include "widgets/CrxPalette.h"

namespace korvane
{

CrxSyncedWaveDisplayComponent::CrxSyncedWaveDisplayComponent()
{
    setOpaque (false);
    addAndMakeVisible (plotArea);
}

CrxSyncedWaveDisplayComponent::~CrxSyncedWaveDisplayComponent() = default;

void CrxSyncedWaveDisplayComponent::allocatePoints()
{
    store.allocatePoints();
    lastCursor = -1;
    repaint();
}

void CrxSyncedWaveDisplayComponent::updateAndAllocate()
{
    store.updateSamplesPerPoint();
    allocatePoints();
}

void CrxSyncedWaveDisplayComponent::setCursorTailBrightness (float b)
{
    if (b != cursorTailBrightness) { cursorTailBrightness = b; repaint(); }
}

void CrxSyncedWaveDisplayComponent::setRhythmicLinesBrightness (float b)
{
    if (b != rhythmicLinesBrightness) { rhythmicLinesBrightness = b; repaint(); }
}

void CrxSyncedWaveDisplayComponent::setZoomY (float z)
{
    if (z != zoomY) { zoomY = z; repaint(); }
}

void CrxSyncedWaveDisplayComponent::setTripletGrid (bool t) { tripletGrid = t; repaint(); }
void CrxSyncedWaveDisplayComponent::setBypassed (bool b)    { isBypassed = b; repaint(); }
void CrxSyncedWaveDisplayComponent::setMutedAll (bool m)    { isMutedAll = m; repaint(); }

void CrxSyncedWaveDisplayComponent::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    store.setNumPoints (0.9f * w);
    plotX = 0.05f * w;
    plotY = 0.05f * h;
    plotHeight = 0.9f * h;
    // whole pixels strictly inside the plot's frame
    const int left = (int) std::floor (plotX), right = (int) std::ceil (plotX + 0.9f * w) + 1;
    const int top = (int) std::ceil (plotY), bottom = (int) std::floor (plotY + plotHeight);
    plotArea.setBounds (left, top, juce::jmax (0, right - left), juce::jmax (0, bottom - top));

    // The bars' fills run over the plot's height: made here, not in every frame.
    auto barGradient = [this] (juce::Colour rim, juce::Colour body, juce::Colour middle, juce::Colour rimEdge)
    {
        juce::ColourGradient gradient;
        gradient.point1 = { 0.0f, plotY };
        gradient.point2 = { 0.0f, plotY + plotHeight };
        gradient.isRadial = false;
        gradient.addColour (0.0, rim);
        gradient.addColour (0.35, body);
        gradient.addColour (0.5, middle);
        gradient.addColour (0.65, body);
        gradient.addColour (1.0, rimEdge);
        return gradient;
    };
    const auto grey = juce::Colours::lightgrey;
    bypassedBarFill = barGradient (grey.withAlpha (0.2f), grey.withAlpha (0.9f), grey.withAlpha (0.7f), grey.withAlpha (0.2f));
    const auto rim = palette::blue.overlaidWith (juce::Colours::lightgrey.withAlpha (0.5f));
    barFill = barGradient (rim, palette::blue, palette::blue.darker (0.2f), rim);
    if (reallocateOnResize)
        updateAndAllocate();
}

void CrxSyncedWaveDisplayComponent::repaintColumns (float fromX, float toX)
{
    const int left = juce::jmax (0, (int) std::floor (fromX) - 2);
    const int right = juce::jmin (getWidth(), (int) std::ceil (toX) + 3);
    if (right > left)
        plotArea.repaint (juce::Rectangle<int> (left, 0, right - left, getHeight()).translated (-plotArea.getX(), -plotArea.getY()));
}

void CrxSyncedWaveDisplayComponent::refreshChangedArea()
{
    const int writeIndex = store.getPointWriteIndex();
    const bool running = store.getIsRunning();
    const unsigned written = store.getPointsWritten();

    if (running != lastRunning || lastCursor < 0)
    {
        repaint();
    }
    else if (writeIndex != lastCursor || written != lastPointsWritten)
    {
        // The cursor, its tail and the points written since the last tick lie between the
        // old tail's start and the new cursor; a wrap to the left edge repaints the plot.
        const float tail = 0.2f * store.getNumPoints();
        if (writeIndex >= lastCursor)
            repaintColumns (plotX + (float) lastCursor - tail, plotX + (float) writeIndex);
        else
            plotArea.repaint();
    }

    lastCursor = writeIndex;
    lastRunning = running;
    lastPointsWritten = written;
}

bool CrxSyncedWaveDisplayComponent::showsPlot() const noexcept
{
    return ! (isMutedAll && ! isBypassed) && store.getIsActive();
}

void CrxSyncedWaveDisplayComponent::paint (juce::Graphics& g)
{
    drawDisplayBackground (g, *this);
    paintPlot (g);
}

void CrxSyncedWaveDisplayComponent::PlotArea::paint (juce::Graphics& g)
{
    // the colour of the display's inner panel, then the plot in the display's coordinates
    g.fillAll (juce::Colours::black.overlaidWith (juce::Colours::white.withAlpha (0.1f)));
    g.addTransform (juce::AffineTransform::translation ((float) -getX(), (float) -getY()));
    owner.paintPlot (g);
}

void CrxSyncedWaveDisplayComponent::paintPlot (juce::Graphics& g)
{
    const float h = (float) getHeight();
    const float half = 0.45f * h, mid = 0.5f * h;
    const float numPoints = store.getNumPoints();
    const float right = plotX + numPoints;

    if (! showsPlot())
        return;

    if (! isBypassed && rhythmicLinesBrightness > 0.0f)
    {
        const int n = tripletGrid ? 3 : 4;
        g.setColour (juce::Colours::grey.withAlpha (rhythmicLinesBrightness));
        for (int i = 0; i <= n; ++i)
            fillVerticalLine (g, plotX + (float) i * numPoints / (float) n);
    }

    if (zoomY < 1.0f && ! isBypassed)
    {
        const float dash = numPoints / 21.0f;
        const float dashes[] = { dash, dash };
        g.setColour (juce::Colours::lightgrey);
        g.drawDashedLine ({ plotX, mid - half * zoomY, right, mid - half * zoomY }, dashes, 2, 1.0f);
        g.drawDashedLine ({ plotX, mid + half * zoomY, right, mid + half * zoomY }, dashes, 2, 1.0f);
    }

    // Lines one pixel thick as the rectangles they are: the same pixels as a stroked line,
    // without building a path in every frame.
    g.setColour (juce::Colours::lightgrey);
    g.fillRect (juce::Rectangle<float> (plotX, mid - 0.5f, right - plotX, 1.0f));

    // Bars: only the columns inside the area being repainted.
    const auto clip = g.getClipBounds();
    const int count = store.getPointCount();
    const int first = juce::jlimit (0, count, (int) std::floor ((float) clip.getX() - plotX) - 1);
    const int last = juce::jlimit (0, count, (int) std::ceil ((float) clip.getRight() - plotX) + 1);

    // Kept between frames, so that painting does not allocate.
    bars.clear();
    bars.ensureStorageAllocated (last - first);
    for (int j = first; j < last; ++j)
    {
        const float m = juce::jmin (half, half * store.getPoint (j) * zoomY);
        if (2.0f * m > 0.0f)
            bars.addWithoutMerging ({ plotX + (float) j, mid - m, 1.0f, 2.0f * m });
    }

    if (! bars.isEmpty())
    {
        g.setGradientFill (isBypassed ? bypassedBarFill : barFill);
        g.fillRectList (bars);
    }

    if (! store.getIsRunning() || isBypassed)
        return;

    const float cursorX = plotX + (float) store.getPointWriteIndex();
    if (cursorTailBrightness > 0.0f)
        paintTail (g, cursorX, 0.2f * numPoints);

    g.setColour (juce::Colours::lightgrey);
    fillVerticalLine (g, cursorX);
}

void CrxSyncedWaveDisplayComponent::fillVerticalLine (juce::Graphics& g, float x) const
{
    g.fillRect (juce::Rectangle<float> (x - 0.5f, plotY, 1.0f, plotHeight));
}

void CrxSyncedWaveDisplayComponent::paintTail (juce::Graphics& g, float cursorX, float tailWidth) const
{
    // The tail brightens from nothing at its start to half the brightness setting at the cursor,
    // and never reaches left of the plot. It moves in every frame, so it is drawn as one plain
    // colour per pixel column, each at the tail's level over that column's middle, instead of as
    // a gradient that is looked up at every pixel.
    const float tailX = cursorX - tailWidth;
    const float from = juce::jmax (tailX, (float) (int) plotX), to = cursorX;
    const auto clip = g.getClipBounds();
    const int first = juce::jmax ((int) std::floor (from), clip.getX());
    const int last = juce::jmin ((int) std::ceil (to), clip.getRight());
    const float topAlpha = 0.5f * cursorTailBrightness;
    for (int x = first; x < last; ++x)
    {
        const float left = juce::jmax ((float) x, from), rightEdge = juce::jmin ((float) x + 1.0f, to);
        const float level = topAlpha * juce::jlimit (0.0f, 1.0f, ((float) x + 0.5f - tailX) / tailWidth);
        if (rightEdge > left && level > 0.0f)
        {
            g.setColour (juce::Colours::lightgrey.withAlpha (level));
            g.fillRect (juce::Rectangle<float> (left, plotY, rightEdge - left, plotHeight));
        }
    }
}

} // namespace korvane
