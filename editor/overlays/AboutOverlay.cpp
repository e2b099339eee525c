/*
 * Builds the about box's parts once and places them relative to panel, which Overlay::resized
 * computes. The logo area holds the logo button when the SVG yields a drawable, and otherwise the
 * about picture. Only one of the two becomes a child, though both get bounds. Fonts scale with the
 * overlay's height and are applied only when they change.
 */
#include "editor/overlays/AboutOverlay.h"

#include "controls/Palette.h"
#include "controls/SharedTypeface.h"
#include "core/product/ProductInfo.h"
#include "editor/update/MakerSite.h"

AboutOverlay::AboutOverlay (const juce::XmlElement* productLogoSvg, const juce::Image& aboutPicture)
{
    opacity = 0.85f;

    infoPanel = std::make_unique<juce::Component>();
    logoButton = std::make_unique<juce::DrawableButton> ("APP", juce::DrawableButton::ImageStretched);
    aboutImage = std::make_unique<juce::ImageComponent>();
    aboutImage->setImagePlacement (juce::RectanglePlacement::centred);
    nameLabel = std::make_unique<juce::Label>();
    versionLabel = std::make_unique<juce::Label>();
    link = std::make_unique<WebLinkButton> (MakerSite::homePageText(), MakerSite::homePage());

    // A null or unusable SVG leaves productLogo null, which selects the picture below.
    if (productLogoSvg != nullptr)
        productLogo = juce::Drawable::createFromSVG (*productLogoSvg);

    if (productLogo != nullptr)
    {
        logoButton->setImages (productLogo.get());
        infoPanel->addAndMakeVisible (*logoButton);
    }
    else
    {
        aboutImage->setImage (aboutPicture);
        infoPanel->addAndMakeVisible (*aboutImage);
    }

    // The name and version labels live inside infoPanel, so their bounds are in its coordinates.
    addAndMakeVisible (*infoPanel);
    infoPanel->addAndMakeVisible (*nameLabel);
    infoPanel->addAndMakeVisible (*versionLabel);
    addAndMakeVisible (*link);

    versionLabel->setColour (juce::Label::textColourId, juce::Colour (Palette::accent));
    versionLabel->setText (juce::String ("version ") + ProductInfo::version, juce::dontSendNotification);
    versionLabel->setJustificationType (juce::Justification::centred);

    link->setColour (juce::HyperlinkButton::textColourId, juce::Colour (Palette::accent));
    link->setJustificationType (juce::Justification::centred);

    nameLabel->setColour (juce::Label::textColourId, juce::Colour (Palette::white));
    nameLabel->setText (ProductInfo::name, juce::dontSendNotification);
    nameLabel->setJustificationType (juce::Justification::centred);
}

// Comparing fonts first means a resize that keeps the same height causes no extra repaint.
void AboutOverlay::setFontIfChanged (juce::Label& label, const juce::Font& font)
{
    if (label.getFont() != font)
    {
        label.setFont (font);
        label.repaint();
    }
}

void AboutOverlay::resized()
{
    // Sets panel, which every bound below is measured from.
    Overlay::resized();

    const float H = static_cast<float> (getHeight());
    const int px = panel.getX(), py = panel.getY(), pw = panel.getWidth(), ph = panel.getHeight();

    // The link is one ninth of the panel height and sits 0.7 of its height above ph. With ph 450,
    // it is 50 pixels tall at y 415.
    const int linkHeight = ph / 9;
    link->setBounds (px, static_cast<int> (static_cast<float> (ph) - 0.7f * static_cast<float> (linkHeight)), pw,
                     linkHeight);

    infoPanel->setBounds (px, py, pw, ph / 2);

    // The logo is a square of 18% of the overlay height, starting half its size left of the info
    // panel's centre. At a height of 500, it is a 90-pixel square starting 45 pixels left of the
    // centre.
    const int N = static_cast<int> (0.18f * H);
    const float half = 0.09f * H;
    const juce::Rectangle<int> logoArea (static_cast<int> (static_cast<float> (infoPanel->getWidth() / 2) - half), 0, N,
                                         N);
    aboutImage->setBounds (logoArea);
    logoButton->setBounds (logoArea);

    nameLabel->setBounds (0, aboutImage->getBottom(), pw, ph / 8);
    // The version label starts 8 pixels above the name label's bottom, so the two overlap.
    versionLabel->setBounds (0, nameLabel->getBottom() - 8, pw, ph / 16);

    // The name font is 0.55 of this base and the version and link fonts 0.4, so at a height of 500
    // they are 49.5 and 36.
    const float F = 0.18f * H;
    setFontIfChanged (*versionLabel, SharedTypeface::light (0.4f * F));
    link->setFont (SharedTypeface::light (0.4f * F), true, juce::Justification::horizontallyCentred);
    setFontIfChanged (*nameLabel, SharedTypeface::bold (0.55f * F));
}
