/*
 * This code draws and drives the rows of the preset browser's lists. The model holds item pointers
 * it does not own. refreshComponentForRow reuses or creates one BrowserListBoxItem per row, points
 * the row and its button at the row's item, and wires the button's click to starClicked. A star
 * click sets the preset's favourite flag and passes the item to the row's delegate, which is the
 * model; the model passes it on to its own delegate. That delegate is also told the item and row
 * when a row is selected. Items are told apart by kind: 0 is a preset, 1 is a pack.
 */
#include "editor/browser/BrowserListBoxModel.h"

#include "controls/IconPath.h"
#include "controls/Palette.h"
#include "controls/SharedTypeface.h"
#include "controls/UIMetrics.h"
#include "core/presets/PresetRecords.h"

#include <OstrelBinaryData.h>

namespace
{
// The cast happens only when kind marks a preset. A null item or any other kind gives null, so
// callers can test the result.
PresetEntry* asPreset (PresetItem* item) noexcept
{
    return item != nullptr && item->kind == 0 ? static_cast<PresetEntry*> (item) : nullptr;
}

PresetPack* asPack (PresetItem* item) noexcept
{
    return item != nullptr && item->kind == 1 ? static_cast<PresetPack*> (item) : nullptr;
}

// The picture of the user's own presets, the same one the USER pack carries.
juce::Image userPackPicture()
{
    // ImageCache keeps the decoded image, so repeated paints do not decode it again.
    return juce::ImageCache::getFromMemory (OstrelBinaryData::UserPresets_png, OstrelBinaryData::UserPresets_pngSize);
}
} // namespace

// ---------------------------------------------------------------------------------------------

void BrowserItemButton::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    juce::Path path;
    juce::Colour colour (Palette::white);

    // For a pack, the user pack draws its picture stretched over the button and leaves the path
    // empty. Favourites draws a filled star, maker and archive draw a shared pack path, and
    // whatever path results is stroked at the end.
    if (auto* pack = asPack (item))
    {
        switch (pack->packKind)
        {
            case PresetPack::user:
            {
                const auto picture = userPackPicture();
                if (picture.isValid())
                    g.drawImage (picture, { 0.0f, 0.0f, w, h }, juce::RectanglePlacement::stretchToFit);
                break;
            }
            case PresetPack::favourites:
                // The star is centred at (h/2, h/2) with inner radius 0.15h and outer radius
                // 0.35h. On a 20-pixel button that is centre (10,10), radii 3 and 7.
                path.addStar ({ h / 2.0f, h / 2.0f }, 5, 0.15f * h, 0.35f * h, 0.0f);
                g.setColour (colour);
                g.fillPath (path);
                break;
            case PresetPack::maker:
            case PresetPack::archive: path = PresetPackPath().createPath (0.0f, 0.0f, w, h); break;
            default: break; // "ALL" has no icon
        }
    }
    else if (auto* preset = asPreset (item))
    {
        // Hover or press darkens the star by 20 %. A preset's star outline is always stroked and
        // is filled only for a favourite.
        if (isOver() || isDown())
            colour = juce::Colour (Palette::white).darker (0.2f);
        path = StarPath().createPath (0.0f, 0.0f, w, h);
        g.setColour (colour);
        if (preset->isFavourite)
            g.fillPath (path);
    }

    g.setColour (colour);
    // The stroke width comes from the metrics of the window that contains this button.
    g.strokePath (path, juce::PathStrokeType (UIMetrics::forComponent (this).scaledStroke(),
                                              juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

// ---------------------------------------------------------------------------------------------

BrowserListBoxItem::BrowserListBoxItem (BrowserListBoxItemDelegate* itemDelegate)
    : delegate (itemDelegate),
      button (std::make_unique<BrowserItemButton>())
{
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (*button);
}

BrowserListBoxItem::~BrowserListBoxItem() = default;

void BrowserListBoxItem::resized()
{
    // The button is a square set one pixel in from the top-left and two pixels shorter than the
    // row. A 24-pixel row gives a 22 by 22 button at (1,1).
    const int side = static_cast<int> (static_cast<float> (getHeight()) - 2.0f);
    button->setBounds (1, 1, side, side);
}

void BrowserListBoxItem::paint (juce::Graphics& g)
{
    if (item == nullptr)
        return;

    const float h = static_cast<float> (getHeight());
    const float w = static_cast<float> (getWidth());
    g.setColour (juce::Colour (Palette::white));
    g.setFont (SharedTypeface::light (juce::jlimit (0.1f, 10000.0f, 0.75f * h)));
    // The font is 0.75 of the row height, kept within 0.1..10000. The text starts h+4 from the
    // left and ends at the row's right edge. For a row 200 wide and 24 high, that is a font of 18
    // and text from x 28, 172 wide.
    const juce::Rectangle<int> text (static_cast<int> (h - 2.0f + 6.0f), 1, static_cast<int> (w - 6.0f - (h - 2.0f)),
                                     static_cast<int> (h - 2.0f));
    g.drawText (item->name, text, juce::Justification::left, true);
}

void BrowserListBoxItem::starClicked()
{
    auto* preset = asPreset (item);
    if (preset == nullptr)
        return;

    // The mark takes the button's toggle state as it is after the click flipped it.
    preset->setFavourite (button->getToggleState());
    if (delegate != nullptr)
        delegate->favouriteToggled (item);
}

// ---------------------------------------------------------------------------------------------

int BrowserListBoxModel::getNumRows()
{
    return static_cast<int> (items.size());
}

void BrowserListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (! isValidRow (row))
        return;

    // The selected row uses the accent colour; other rows alternate between two raised backgrounds
    // for even and odd rows. Every fill is inset one pixel on each side.
    const auto colour = rowIsSelected
                            ? juce::Colour (Palette::accent)
                            : juce::Colour (row % 2 == 0 ? Palette::backgroundRaised : Palette::backgroundRaisedMore);
    g.setColour (colour);
    g.fillRect (1, 1, width - 2, height - 2);
}

juce::Component* BrowserListBoxModel::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    // A recycled component that is not a row of this kind is deleted and replaced. For an invalid
    // row, the component keeps whatever item it had, which is none for a new one.
    auto* rowComponent = dynamic_cast<BrowserListBoxItem*> (existing);
    if (rowComponent == nullptr)
    {
        delete existing;
        rowComponent = new BrowserListBoxItem (this);
    }

    if (! isValidRow (row))
        return rowComponent;

    auto* item = items[static_cast<std::size_t> (row)];
    rowComponent->item = item;
    rowComponent->button->item = item;

    if (auto* preset = asPreset (item))
    {
        // Both branches set the button's state because one row component can show a preset and
        // later a pack. The toggle is set without notification so that starClicked is not called.
        rowComponent->button->setEnabled (true);
        rowComponent->button->setInterceptsMouseClicks (true, true);
        rowComponent->button->setToggleState (preset->isFavourite, juce::dontSendNotification);
    }
    else
    {
        // A click on a pack's icon selects the row.
        rowComponent->button->setEnabled (false);
        rowComponent->button->setInterceptsMouseClicks (false, false);
    }

    // The handler is set again on each refresh. It belongs to the row's own button, so it goes
    // away with the row.
    rowComponent->button->onClick = [rowComponent] { rowComponent->starClicked(); };
    rowComponent->repaint();
    return rowComponent;
}

void BrowserListBoxModel::selectedRowsChanged (int lastRowSelected)
{
    // The list reports -1 when its selection is cleared; that chooses nothing.
    if (! isValidRow (lastRowSelected) || delegate == nullptr)
        return;

    delegate->itemSelected (this, items[static_cast<std::size_t> (lastRowSelected)], lastRowSelected);
}

void BrowserListBoxModel::favouriteToggled (PresetItem* item)
{
    if (delegate != nullptr)
        delegate->favouriteToggled (item);
}

void BrowserListBoxModel::setItems (const std::vector<PresetItem*>& newItems)
{
    // Only pointers are copied, and no list box is told. Rows show the new items only when the
    // list box asks the model again.
    items = newItems;
}
