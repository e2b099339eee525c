/*
 * Builds the header from the values that the concrete design's overrides return, and looks up
 * control descriptions by parameter index.
 */
#include "editor/design/PluginDesign.h"

#include "editor/header/PluginHeader.h"

// Out of line: the header's type is complete only here.
PluginDesign::PluginDesign() = default;
PluginDesign::~PluginDesign() = default;

// The overrides are called here rather than in the constructor so that they dispatch to the
// concrete design. The results are cached, so later changes to them go unseen.
void PluginDesign::buildHeader (std::string productIdentifier)
{
    pages = getPages();
    controlDescriptions = getControlDescriptions();

    const bool packs = hasPresetPacks();
    auto* makerLogo = getMakerLogo();
    auto* productLogo = getProductLogo();
    const auto categories = getPresetCategories();
    const auto aboutImage = getAboutImage();
    const auto logoImage = getLogoImage();

    // The check applies only in debug builds; release builds pass a null maker logo on.
    jassert (makerLogo != nullptr);
    header = std::make_unique<PluginHeader> (productLogo, logoImage, aboutImage, makerLogo, categories, packs,
                                             std::move (productIdentifier));
}

ControlDescription PluginDesign::descriptionAt (int index) const
{
    const auto found = controlDescriptions.find (index);
    // Returns a copy, so callers cannot alter the stored map through it.
    return found != controlDescriptions.end() ? found->second : ControlDescription();
}
