#pragma once

#include "controls/PresetButtonLookAndFeel.h"
#include "editor/browser/BrowserListBoxModel.h"
#include "editor/browser/CategoriesSelector.h"
#include "editor/browser/ConfirmDialog.h"
#include "editor/browser/PresetBrowserDelegate.h"
#include "editor/browser/PresetPackInfoView.h"
#include "editor/browser/SaveAsDialog.h"
#include "editor/overlays/Overlay.h"

#include <functional>
#include <memory>
#include <vector>

struct PresetEntry;
struct PresetPack;

// The panel in which the user picks, finds, saves and deletes presets: the pack information (when
// the product has packs), the list of packs and categories with the search field and the category
// buttons beneath, the list of presets, and the buttons SAVE, SAVE AS..., DELETE and DONE. It keeps
// no preset data of its own: the editor gives it the packs and, through the header, the filtered
// presets, and it reports every user action to its delegate.
class PresetBrowser : public Overlay,
                      public BrowserListBoxModelDelegate,
                      public ConfirmDialogDelegate,
                      public SaveAsDialogDelegate,
                      public CategoriesSelectorDelegate
{
public:
    PresetBrowser (const std::vector<juce::String>& categoryNames, bool hasPresetPacks);
    ~PresetBrowser() override;

    void setPacks (const std::vector<PresetPack*>& packs);
    void setPresets (const std::vector<PresetEntry*>& presets);
    void refreshLists();
    // Marks a row of the preset list as the selected preset and shows what belongs to it: SAVE and
    // DELETE for a user preset, its categories outlined, its pack, its name in the save-as dialog.
    // Row -1 marks none. Marking is not a choice: it reports nothing to the delegate.
    void selectPreset (int row, PresetEntry* preset);
    // Shows the filters the list is under: the pack row (-1 none), the search text, the categories.
    void showFilters (int packRow, const juce::String& search, const std::vector<juce::String>& categories);
    // Asks whether to overwrite an existing preset; save runs only when the user agrees.
    void confirmOverwrite (std::function<void()> save);
    // Tells the user what went wrong, in the browser's own dialog.
    void showProblem (const juce::String& text);

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void itemSelected (BrowserListBoxModel* model, PresetItem* item, int row) override;
    void favouriteToggled (PresetItem* item) override;
    void confirmed (int mode) override;
    void saveAsConfirmed (juce::String name, std::vector<juce::String> categories) override;
    void categoriesChanged (std::vector<juce::String> categories) override;

    std::unique_ptr<CategoriesSelector> categoriesSelector;
    PresetBrowserDelegate* delegate = nullptr; // not owned
    bool hasPresetPacks;
    std::vector<juce::String> categoryNames;
    std::unique_ptr<PresetPackInfoView> packPanel;
    std::unique_ptr<juce::ListBox> packList;
    std::unique_ptr<juce::ListBox> presetList;
    std::unique_ptr<BrowserListBoxModel> packModel;
    std::unique_ptr<BrowserListBoxModel> presetModel;
    std::unique_ptr<juce::TextEditor> searchField;
    std::unique_ptr<juce::TextButton> saveButton;
    std::unique_ptr<juce::TextButton> saveAsButton;
    std::unique_ptr<juce::TextButton> deleteButton;
    std::unique_ptr<juce::TextButton> doneButton;
    PresetButtonLookAndFeel look;
    std::unique_ptr<ConfirmDialog> confirmDialog;
    std::unique_ptr<SaveAsDialog> saveAsDialog;

private:
    // The save waiting for an answer to the overwrite question; none for the SAVE button's own.
    std::function<void()> pendingOverwrite;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
