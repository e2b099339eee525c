#pragma once

#include "controls/PresetButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The panel at the left of the preset browser that describes the selected preset's pack: its
// picture, its name, the number of presets it holds, its description and a button that opens the
// pack's web page.
class PresetPackInfoView : public juce::Component
{
public:
    PresetPackInfoView();
    ~PresetPackInfoView() override;

    // Shows a pack. A null image hides the picture; an empty link hides the web-link button and
    // keeps the link shown before; a count below 1 shows no count.
    void setPack (const juce::String& name, int presetCount, const juce::String& description, const juce::URL& webLink,
                  const juce::Image& image);

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::unique_ptr<juce::ImageComponent> picture;
    std::unique_ptr<juce::Label> nameLabel;
    std::unique_ptr<juce::Label> countLabel;
    std::unique_ptr<juce::Label> descriptionLabel;
    std::unique_ptr<juce::ImageButton> webLinkButton;
    PresetButtonLookAndFeel look;
    juce::URL link;

private:
    void openLink();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPackInfoView)
};
