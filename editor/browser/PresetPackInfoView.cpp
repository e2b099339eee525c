#include "editor/browser/PresetPackInfoView.h"

#include "controls/IconPath.h"
#include "controls/Palette.h"
#include "controls/SharedTypeface.h"
#include "editor/browser/TruncatedBounds.h"
#include "editor/update/WebLink.h"

namespace
{
juce::Image webLinkIcon()
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (Palette::background).withAlpha (static_cast<juce::uint8> (230)));
    g.fillRoundedRectangle (0.0f, 0.0f, 40.0f, 40.0f, 8.0f);
    g.setColour (juce::Colour (Palette::accent));
    g.strokePath (WebUrlPath().createPath (0.0f, 0.0f, 40.0f, 40.0f),
                  juce::PathStrokeType (40.0f / 14.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    return image;
}
} // namespace

PresetPackInfoView::PresetPackInfoView()
    : picture (std::make_unique<juce::ImageComponent>()),
      nameLabel (std::make_unique<juce::Label>()),
      countLabel (std::make_unique<juce::Label>()),
      descriptionLabel (std::make_unique<juce::Label>()),
      webLinkButton (std::make_unique<juce::ImageButton>())
{
    picture->setImagePlacement (juce::RectanglePlacement::centred);
    nameLabel->setJustificationType (juce::Justification::centred);
    nameLabel->setMinimumHorizontalScale (0.1f);
    countLabel->setJustificationType (juce::Justification::centred);
    countLabel->setColour (juce::Label::textColourId, juce::Colour (Palette::accent));
    descriptionLabel->setJustificationType (juce::Justification::horizontallyJustified);

    const auto icon = webLinkIcon();
    webLinkButton->setImages (true, true, true, icon, 1.0f, juce::Colour (0x00000000), icon, 0.7f,
                              juce::Colour (0x00000000), icon, 0.4f, juce::Colour (0x00000000), 0.0f);
    webLinkButton->setLookAndFeel (&look);
    webLinkButton->onClick = [this] { openLink(); };

    addAndMakeVisible (*picture);
    addAndMakeVisible (*nameLabel);
    addAndMakeVisible (*countLabel);
    addAndMakeVisible (*descriptionLabel);
    addAndMakeVisible (*webLinkButton);
}

PresetPackInfoView::~PresetPackInfoView()
{
    webLinkButton->setLookAndFeel (nullptr);
    webLinkButton.reset();
    descriptionLabel.reset();
    countLabel.reset();
    nameLabel.reset();
    picture.reset();
}

void PresetPackInfoView::setPack (const juce::String& name, int presetCount, const juce::String& description,
                                  const juce::URL& webLink, const juce::Image& image)
{
    if (image.isValid())
    {
        picture->setVisible (true);
        picture->setImage (image);
    }
    else
    {
        picture->setVisible (false);
    }

    nameLabel->setText (name, juce::dontSendNotification);
    countLabel->setText (presetCount < 1 ? juce::String() : juce::String (presetCount) + " presets",
                         juce::dontSendNotification);
    descriptionLabel->setText (description, juce::dontSendNotification);

    if (webLink.toString (true).isNotEmpty())
    {
        link = webLink;
        webLinkButton->setVisible (true);
    }
    else
    {
        webLinkButton->setVisible (false);
    }
}

void PresetPackInfoView::openLink()
{
    // Before the first pack there is no page to open.
    if (link.toString (true).isNotEmpty())
        WebLink::open (link);
}

void PresetPackInfoView::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (Palette::background));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.015f * static_cast<float> (getHeight()));
}

void PresetPackInfoView::resized()
{
    // The margin is 5 % of the width, in whole pixels, on the left, top and right; the inner area is
    // (width - 2 margins) by (height - margin - 1), both whole. Its top strip, s = 34 % of the inner
    // width high, holds the picture (the s x s square inset by 4 % of s), the link button in that
    // square's bottom-right 22 % of s (less 1.2 insets at its right and bottom) and, beside the
    // square, the name over the strip's height with the count on its last text line. A text line
    // is 10 % of the height: the name's font 0.9 lines, the count's and description's 0.6. The
    // description spans the inner width below the strip, leaving 16 % of the inner height below it.
    // The strip is placed rather than sliced off: in a short panel it is taller than the inner area,
    // and the description still starts below it.
    const auto bounds = getLocalBounds().toFloat();
    const float exactMargin = 0.05f * bounds.getWidth();
    const float margin = static_cast<float> (static_cast<int> (exactMargin));
    const auto inner = juce::Rectangle<float> (
        margin, margin, static_cast<float> (static_cast<int> (bounds.getWidth() - 2.0f * exactMargin)),
        static_cast<float> (static_cast<int> (bounds.getHeight() - exactMargin - 1.0f)));
    const float innerHeight = inner.getHeight();
    const float stripHeight = 0.34f * inner.getWidth();
    const float pictureInset = 0.04f * stripHeight;
    const float linkSize = 0.22f * stripHeight;
    const float lineHeight = 0.1f * bounds.getHeight();

    nameLabel->setFont (SharedTypeface::light (juce::jlimit (0.1f, 10000.0f, 0.9f * lineHeight)));
    countLabel->setFont (SharedTypeface::light (juce::jlimit (0.1f, 10000.0f, 0.6f * lineHeight)));
    descriptionLabel->setFont (SharedTypeface::light (juce::jlimit (0.1f, 10000.0f, 0.6f * lineHeight)));

    auto strip = inner.withHeight (stripHeight);
    const auto square = strip.removeFromLeft (stripHeight);
    const auto linkArea = juce::Rectangle<float> (square).removeFromBottom (linkSize).removeFromRight (linkSize);
    const auto countArea = strip.withY (strip.getBottom() - lineHeight).withHeight (lineHeight);
    const auto descriptionArea = inner.withY (inner.getY() + stripHeight)
                                     .withHeight (innerHeight - stripHeight - 0.1f * innerHeight - 0.06f * innerHeight);

    picture->setBounds (truncatedBounds (square.reduced (pictureInset)));
    webLinkButton->setBounds (
        truncatedBounds (linkArea.withTrimmedRight (1.2f * pictureInset).withTrimmedBottom (1.2f * pictureInset)));
    nameLabel->setBounds (truncatedBounds (strip));
    countLabel->setBounds (truncatedBounds (countArea));
    descriptionLabel->setBounds (truncatedBounds (descriptionArea));
}
