#include "editor/design/PluginDesign.h"

#include "editor/header/PluginHeader.h"

PluginDesign::~PluginDesign()
{
    delete header;
    header = nullptr;
}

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

    jassert (makerLogo != nullptr);
    auto* previous = header;
    header = new PluginHeader (productLogo, logoImage, aboutImage, makerLogo, categories, packs,
                               std::move (productIdentifier));
    delete previous;
}

ControlDescription PluginDesign::descriptionAt (int index) const
{
    const auto found = controlDescriptions.find (index);
    return found != controlDescriptions.end() ? found->second : ControlDescription();
}
