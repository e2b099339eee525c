#pragma once

#include "editor/design/ControlDescription.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class Page;
class PluginHeader;

// One product's editor window as data: the control of each parameter index, the pages and their
// sections, the reference size and scale limits, the header's logos and pictures, the preset
// categories, the rules and the refresh rate. The editor owns the design and reads it while it
// builds the window; the design owns the header it builds and, in its concrete form, the pages,
// the logos and the rule records.
class PluginDesign
{
public:
    PluginDesign();
    virtual ~PluginDesign();

    // The design's own rule records, the same ones on every call; the editor updates their values.
    virtual std::vector<EnableRule*> getEnableRules() { return {}; }
    virtual std::vector<VisibilityRule*> getVisibilityRules() { return {}; }
    // Timer calls per second of the editor; below 1 the timer does not run.
    virtual int getRefreshRate() { return 60; }
    virtual std::vector<Page*> getPages() = 0;
    virtual std::map<int, ControlDescription> getControlDescriptions() = 0;
    virtual juce::Image getLogoImage() { return {}; }
    virtual juce::Image getAboutImage() { return {}; }
    // SVG documents; owned by the design.
    virtual juce::XmlElement* getProductLogo() { return nullptr; }
    virtual juce::XmlElement* getMakerLogo() = 0;
    virtual std::vector<juce::String> getPresetCategories() { return {}; }
    virtual bool hasPresetPacks() { return false; }

    // Takes the pages and control descriptions and creates the header. Called once by the editor.
    void buildHeader (std::string productIdentifier);

    // The stored description of an index, or a default one (no control) when the design has none.
    ControlDescription descriptionAt (int index) const;

    std::vector<Page*> pages; // owned by the concrete design
    std::map<int, ControlDescription> controlDescriptions;
    std::unique_ptr<PluginHeader> header;
    int designWidth = 830;
    int designHeight = 330;
    float minScale = 0.8f;
    float maxScale = 1.5f;

private:
    JUCE_DECLARE_NON_COPYABLE (PluginDesign)
};
