#pragma once

#include "editor/design/PluginDesign.h"

#include <memory>

class Page;
class Section;

// The compressor's window: one page, EFFECT, with the sections SOURCE (detector filter,
// sidechain, source gain, listen), COMPRESSOR (attack, release, look-ahead, source meter,
// threshold, transfer curve with knee, ratio, gain-reduction meter) and OUTPUT (output meter,
// make-up, output gain, dry/wet), at 830 x 330 pixels, resizable from 0.8 to 1.5 times that.
class CompressorDesign : public PluginDesign
{
public:
    CompressorDesign();
    ~CompressorDesign() override;

    std::vector<Page*> getPages() override;
    std::map<int, ControlDescription> getControlDescriptions() override;
    juce::XmlElement* getProductLogo() override { return productLogo.get(); }
    juce::XmlElement* getMakerLogo() override { return makerLogo.get(); }

    std::unique_ptr<juce::XmlElement> makerLogo;
    std::unique_ptr<juce::XmlElement> productLogo;
    // The page after the sections it shows, so that it goes before them.
    std::unique_ptr<Section> sourceSection;
    std::unique_ptr<Section> compressorSection;
    std::unique_ptr<Section> outputSection;
    std::unique_ptr<Page> effectPage;
};
