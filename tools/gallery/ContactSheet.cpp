/*
 * Collects captioned images, each tagged with the row number current when it was added, and draws
 * them all onto one image when render is called. The layout is worked out again on every render:
 * the sheet is as wide as its widest row and as tall as the title plus every row's height.
 * Pictures are then drawn left to right within their rows. add and newRow only record, and
 * writePng renders and encodes in a single call.
 */
#include "ContactSheet.h"

ContactSheet::ContactSheet (juce::String t, juce::Colour bg) : title (std::move (t)), background (bg) {}

void ContactSheet::add (const juce::String& caption, const juce::Image& picture)
{
    entries.push_back ({ caption, picture, row });
}

void ContactSheet::newRow()
{
    ++row;
}

juce::Image ContactSheet::render() const
{
    constexpr int margin = 16, captionHeight = 18, titleHeight = 34;
    // There is one slot per row index from 0 to row, so a newRow with nothing added after it still
    // reserves an empty row that costs one margin of height. Each row's width starts at the left
    // margin.
    std::vector<int> rowWidths ((size_t) row + 1, margin), rowHeights ((size_t) row + 1, 0);
    for (auto& e : entries)
    {
        // A picture narrower than 90 pixels gets a 90-pixel slot, so its caption has room. For
        // example, pictures 50 and 120 wide give a row width of 16 + 106 + 136 = 258, which is
        // then raised to the 300 floor below.
        const int w = juce::jmax (e.picture.getWidth(), 90);
        rowWidths[(size_t) e.row] += w + margin;
        rowHeights[(size_t) e.row] = juce::jmax (rowHeights[(size_t) e.row], e.picture.getHeight() + captionHeight);
    }
    int width = 300, height = titleHeight + margin;
    for (size_t r = 0; r < rowWidths.size(); ++r)
    {
        width = juce::jmax (width, rowWidths[r]);
        height += rowHeights[r] + margin;
    }

    juce::Image sheet (juce::Image::ARGB, width, height, true);
    juce::Graphics g (sheet);
    g.fillAll (background.withAlpha (1.0f)); // opaque, so the sheet reads the same in any viewer
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.setFont (juce::Font (20.0f, juce::Font::bold));
    g.drawText (title, margin, 6, width - 2 * margin, titleHeight - 6, juce::Justification::centredLeft);

    int y = titleHeight + margin;
    for (size_t r = 0; r < rowWidths.size(); ++r)
    {
        int x = margin;
        for (auto& e : entries)
        {
            if (e.row != (int) r)
                continue;
            const int w = juce::jmax (e.picture.getWidth(), 90);
            g.setColour (juce::Colours::white.withAlpha (0.7f));
            g.setFont (13.0f);
            g.drawText (e.caption, x, y, w + margin - 4, captionHeight - 2, juce::Justification::bottomLeft, true);
            g.drawImageAt (e.picture, x, y + captionHeight);
            x += w + margin;
        }
        y += rowHeights[r] + margin;
    }
    return sheet;
}

bool ContactSheet::writePng (const juce::File& file) const
{
    // Any existing file is removed first. The result is false when the stream fails to open, and
    // otherwise whatever the PNG writer reports.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (render(), out);
}

juce::Image snapshot (juce::Component& c, float scale)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}
