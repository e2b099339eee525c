#include "editor/browser/PresetPackInfoView.h"

#include "controls/IconPath.h"
#include "controls/Palette.h"
#include "controls/SharedTypeface.h"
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
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float d = 0.05f * w;
    const int m = static_cast<int> (d);
    const int iw = static_cast<int> (w - 2.0f * d);
    const int ih = static_cast<int> (h - d - 1.0f);
    const float s = 0.34f * static_cast<float> (iw);
    const float gap = 0.04f * s;
    const float k = 0.22f * s;
    const float g = 0.1f * h;
    const float mf = static_cast<float> (m);
    const float iwf = static_cast<float> (iw);
    const float ihf = static_cast<float> (ih);

    nameLabel->setFont (SharedTypeface::light (juce::jlimit (0.1f, 10000.0f, 0.9f * g)));
    countLabel->setFont (SharedTypeface::light (juce::jlimit (0.1f, 10000.0f, 0.6f * g)));
    descriptionLabel->setFont (SharedTypeface::light (juce::jlimit (0.1f, 10000.0f, 0.6f * g)));

    auto set = [] (juce::Component& c, float x, float y, float cw, float ch)
    {
        c.setBounds (static_cast<int> (x), static_cast<int> (y), static_cast<int> (cw), static_cast<int> (ch));
    };
    set (*picture, mf + gap, mf + gap, s - 2.0f * gap, s - 2.0f * gap);
    set (*webLinkButton, mf + s - k, mf + s - k, k - 1.2f * gap, k - 1.2f * gap);
    set (*nameLabel, mf + s, mf, iwf - s, s);
    set (*countLabel, mf + s, mf + s - g, iwf - s, g);
    set (*descriptionLabel, mf, mf + s, iwf, ihf - s - 0.1f * ihf - 0.06f * ihf);
}
