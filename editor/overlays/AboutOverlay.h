#pragma once

#include "editor/overlays/Overlay.h"
#include "editor/update/WebLink.h"

#include <memory>

// The about box: the product logo, name and version and a link to the maker's home page, on a
// translucent panel over the editor's content area. The header creates it and shows or hides it;
// a press beside the panel hides it.
class AboutOverlay : public Overlay
{
public:
    // The product logo as SVG (may be null: the about image is shown instead; neither leaves the
    // logo area empty). The overlay keeps no reference to the SVG document.
    AboutOverlay (const juce::XmlElement* productLogoSvg, const juce::Image& aboutPicture);

    void resized() override;

    std::unique_ptr<juce::Component> infoPanel;
    std::unique_ptr<juce::Drawable> productLogo;
    std::unique_ptr<juce::DrawableButton> logoButton;
    std::unique_ptr<juce::ImageComponent> aboutImage;
    std::unique_ptr<juce::Label> nameLabel;
    std::unique_ptr<juce::Label> versionLabel;
    std::unique_ptr<WebLinkButton> link; // opens the home page without a shell

private:
    static void setFontIfChanged (juce::Label& label, const juce::Font& font);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutOverlay)
};
