#pragma once

#include "editor/design/PluginDesign.h"

#include <map>
#include <memory>
#include <string>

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

    // The parameter slots the window has no control for, each with the reason. Every slot of the
    // parameter list is either shown (its description and its cell in a section of the page, or
    // linked by a control so shown) or named here; a test checks it, so that a parameter added to
    // the list cannot be left out of the window unnoticed.
    static std::map<int, std::string> slotsNotShown();

    std::unique_ptr<juce::XmlElement> makerLogo;
    std::unique_ptr<juce::XmlElement> productLogo;
    // The page after the sections it shows, so that it goes before them.
    std::unique_ptr<Section> sourceSection;
    std::unique_ptr<Section> compressorSection;
    std::unique_ptr<Section> outputSection;
    std::unique_ptr<Page> effectPage;
};
