#pragma once

#include "editor/design/PluginDesign.h"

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
    juce::XmlElement* getProductLogo() override { return productLogo; }
    juce::XmlElement* getMakerLogo() override { return makerLogo; }

    juce::XmlElement* makerLogo = nullptr;
    juce::XmlElement* productLogo = nullptr;
    Section* sourceSection = nullptr;
    Section* compressorSection = nullptr;
    Section* outputSection = nullptr;
    Page* effectPage = nullptr;
};
