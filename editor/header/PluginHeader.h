#pragma once

#include "controls/PresetButtonLookAndFeel.h"
#include "editor/browser/PresetBrowserDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class AboutOverlay;
class UpdateCheck;
class IconPath;
class PluginHeaderDelegate;
class PluginProcessor;
class PresetBrowser;
struct PresetEntry;

// The bar along the top of the editor window: the product logo, the product name and version
// (covered by the new-version notice when the maker has published a newer version), the loaded
// preset's name between a previous and a next arrow, the randomise, undo and redo buttons, and the
// maker logo. Clicking the preset name opens or closes the preset browser; the product logo and
// the version text open or close the about box; the maker logo and the notice open the maker's
// home page.
//
// The header owns the preset browser and the about box but does not show them itself: the editor
// adds them to its window and gives them their bounds. It forwards what the browser reports to
// the editor's PluginHeaderDelegate.
class PluginHeader : public juce::Component, public PresetBrowserDelegate
{
public:
    // The constructor ends by starting the update check in the background when a server is set;
    // its result shows the new-version notice later, on the message thread.
    PluginHeader (const juce::XmlElement* productLogoSvg, const juce::Image& logoImage, const juce::Image& aboutImage,
                  const juce::XmlElement* makerLogoSvg, const std::vector<juce::String>& presetCategories,
                  bool hasPresetPacks, const std::string& productIdentifier);
    ~PluginHeader() override;

    // Keeps the list and gives the browser a copy.
    void setPresetList (std::vector<PresetEntry*> presets);
    // Marks the row in the browser (none for -1) and shows the loaded preset's name; marking a row
    // never chooses it.
    void showPreset (int row);
    // Shows a name that names no preset (a restored state's preset that does not exist here).
    void setPresetName (const juce::String& name);
    // The button shows the name, with "*" directly before it while the preset is modified.
    void updatePresetName();

    // An icon rendered white into a size x size image, stroked size / 30 x thickness wide.
    static juce::Image renderIcon (const IconPath& icon, float size, float thicknessFactor);
    static juce::Image renderIcon (const juce::Path& path, float size, float thicknessFactor);

    void resized() override;

    // PresetBrowserDelegate
    void packSelected (PresetItem* pack, int row) override;
    void presetSelected (int row) override;
    void saveRequested() override;
    void saveAsRequested (juce::String name, std::vector<juce::String> categories) override;
    void deleteRequested() override;
    void categoriesSelected (std::vector<juce::String> categories) override;
    void searchTextChanged (juce::String text) override;
    void favouritesChanged() override;

    static juce::String versionText();       // "Ostrel Compressor  v1.0.1": the product name and version
    static const char* const newVersionText; // "NEW VERSION AVAILABLE!"

    PluginProcessor* processor = nullptr;     // not owned
    PluginHeaderDelegate* delegate = nullptr; // not owned
    juce::Image logoImage;
    std::unique_ptr<juce::Drawable> productLogo;
    std::unique_ptr<juce::Drawable> makerLogo;
    std::unique_ptr<juce::ImageButton> bitmapLogoButton;
    std::unique_ptr<juce::DrawableButton> productLogoButton;
    std::unique_ptr<juce::DrawableButton> makerLogoButton;
    std::unique_ptr<juce::TextButton> versionButton;
    std::unique_ptr<juce::TextButton> newVersionNotice;
    std::unique_ptr<juce::ImageButton> randomiseButton;
    std::unique_ptr<juce::ImageButton> undoButton;
    std::unique_ptr<juce::ImageButton> redoButton;
    std::unique_ptr<juce::Component> presetHolder;
    std::unique_ptr<juce::TextButton> presetNameButton;
    PresetButtonLookAndFeel look;
    std::unique_ptr<juce::ArrowButton> previousButton;
    std::unique_ptr<juce::ArrowButton> nextButton;
    std::vector<PresetEntry*> presetList;
    juce::String shownName { "DEFAULT" };
    // The overlays go before the header's own parts, and the about box before the browser.
    std::unique_ptr<PresetBrowser> browser;
    std::unique_ptr<AboutOverlay> aboutOverlay;
    std::unique_ptr<UpdateCheck> updateCheck; // pending until its result has shown or hidden the notice

private:
    void togglePresetBrowser();
    void toggleAboutOverlay();
    static void openHomePage();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHeader)
};
