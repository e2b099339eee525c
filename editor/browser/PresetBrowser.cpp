/*
 * Forwards what the user does in the browser to its delegate and shows what the delegate hands
 * back, keeping no preset data itself. List clicks arrive through the two list models,
 * confirmations through the two dialogs and category toggles through the selector, each answered
 * here and passed on only when a delegate is set. A save that needs an overwrite answer waits in
 * pendingOverwrite between confirmOverwrite and confirmed. The whole layout is worked out in
 * resized from the base class's panel.
 */
#include "editor/browser/PresetBrowser.h"

#include "controls/Palette.h"
#include "controls/SharedTypeface.h"
#include "controls/UIMetrics.h"
#include "core/presets/PresetRecords.h"
#include "editor/browser/TruncatedBounds.h"

#include <algorithm>
#include <utility>

// Both dialogs get this browser as their delegate; the browser, like the dialogs, starts hidden.
PresetBrowser::PresetBrowser (const std::vector<juce::String>& names, bool packs)
    : categoriesSelector (std::make_unique<CategoriesSelector>()),
      hasPresetPacks (packs),
      categoryNames (names),
      packPanel (std::make_unique<PresetPackInfoView>()),
      packList (std::make_unique<juce::ListBox>()),
      presetList (std::make_unique<juce::ListBox>()),
      packModel (std::make_unique<BrowserListBoxModel>()),
      presetModel (std::make_unique<BrowserListBoxModel>()),
      searchField (std::make_unique<juce::TextEditor>()),
      saveButton (std::make_unique<juce::TextButton>()),
      saveAsButton (std::make_unique<juce::TextButton>()),
      deleteButton (std::make_unique<juce::TextButton>()),
      doneButton (std::make_unique<juce::TextButton>()),
      confirmDialog (std::make_unique<ConfirmDialog> (this)),
      saveAsDialog (std::make_unique<SaveAsDialog> (this))
{
    opacity = 0.85f;

    if (hasPresetPacks)
        addAndMakeVisible (*packPanel);

    // Without category names the selector gets no delegate and stays hidden, and resized gives the
    // pack list 89 % of the lists' height instead of 57 %. The save-as dialog's selector gets the
    // same names, so both offer the same buttons.
    if (! categoryNames.empty())
    {
        categoriesSelector->delegate = this;
        categoriesSelector->setCategories (categoryNames);
        saveAsDialog->categoriesSelector->setCategories (categoryNames);
        addAndMakeVisible (*categoriesSelector);
    }

    addAndMakeVisible (*searchField);
    searchField->setColour (juce::TextEditor::backgroundColourId, juce::Colour (Palette::backgroundRaised));
    searchField->setColour (juce::TextEditor::outlineColourId, juce::Colour (Palette::background));
    searchField->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (Palette::accent));
    searchField->setTextToShowWhenEmpty ("SEARCH...", juce::Colour (Palette::secondaryText));
    searchField->setSelectAllWhenFocused (true);
    // Fires on every edit, passing the whole current text, not only on return.
    searchField->onTextChange = [this]
    {
        if (delegate != nullptr)
            delegate->searchTextChanged (searchField->getText());
    };

    // Both lists share one model delegate; itemSelected tells them apart by the model's pointer.
    const std::pair<juce::ListBox*, BrowserListBoxModel*> lists[] = { { packList.get(), packModel.get() },
                                                                      { presetList.get(), presetModel.get() } };
    for (auto [list, model] : lists)
    {
        addAndMakeVisible (*list);
        list->setColour (juce::ListBox::backgroundColourId, juce::Colour (Palette::background).withAlpha (0.7f));
        list->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (Palette::accent));
        model->delegate = this;
        list->setModel (model);
    }

    const std::pair<juce::TextButton*, const char*> buttons[] = { { saveButton.get(), "SAVE" },
                                                                  { saveAsButton.get(), "SAVE AS..." },
                                                                  { deleteButton.get(), "DELETE" },
                                                                  { doneButton.get(), "DONE" } };
    for (auto [button, text] : buttons)
    {
        addAndMakeVisible (*button);
        button->setLookAndFeel (&look);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (Palette::backgroundRaised));
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::accent));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (Palette::background));
        button->setButtonText (text);
    }
    // These override the accent text colour the loop gave every button.
    deleteButton->setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::red));
    doneButton->setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::secondaryText));

    saveButton->onClick = [this]
    {
        // Dropping any waiting save makes confirmed fall back to the delegate's saveRequested.
        pendingOverwrite = nullptr;
        confirmDialog->setMode (ConfirmDialog::overwriteMode);
        confirmDialog->setVisible (true);
    };
    saveAsButton->onClick = [this] { saveAsDialog->setVisible (true); };
    deleteButton->onClick = [this]
    {
        // Drops any save still waiting from an earlier overwrite question so it can never run
        // later.
        pendingOverwrite = nullptr;
        confirmDialog->setMode (ConfirmDialog::deleteMode);
        confirmDialog->setVisible (true);
    };
    doneButton->onClick = [this] { setVisible (false); };

    // Only a user preset can be overwritten or deleted; none is selected yet.
    saveButton->setEnabled (false);
    deleteButton->setEnabled (false);

    // Added hidden; they appear only when a button or call makes them visible.
    addChildComponent (*confirmDialog);
    addChildComponent (*saveAsDialog);

    setVisible (false);
}

PresetBrowser::~PresetBrowser()
{
    // Runs before the members are destroyed; look is declared after the buttons, so it goes first
    // and must no longer be in use.
    for (auto* b : { saveButton.get(), saveAsButton.get(), deleteButton.get(), doneButton.get() })
        b->setLookAndFeel (nullptr);

    // The lists let go of their models before the models go.
    packList->setModel (nullptr);
    presetList->setModel (nullptr);
}

void PresetBrowser::setPacks (const std::vector<PresetPack*>& packs)
{
    packModel->setItems (std::vector<PresetItem*> (packs.begin(), packs.end()));
    packList->updateContent();
    presetList->updateContent();
    presetList->repaint();
}

void PresetBrowser::setPresets (const std::vector<PresetEntry*>& presets)
{
    presetModel->setItems (std::vector<PresetItem*> (presets.begin(), presets.end()));
    packList->updateContent();
    presetList->updateContent();
    presetList->repaint();
}

void PresetBrowser::refreshLists()
{
    packList->updateContent();
    presetList->updateContent();
    presetList->repaint();
}

void PresetBrowser::selectPreset (int row, PresetEntry* preset)
{
    // Without notification: only a user's click or key in the list chooses (and loads) a preset.
    juce::SparseSet<int> rows;
    // Row -1 or a null preset leaves the set empty, which clears the selection. Row 3 adds the
    // range [3, 4), row 3 alone.
    if (row >= 0 && preset != nullptr)
        rows.addRange ({ row, row + 1 });
    presetList->setSelectedRows (rows, juce::dontSendNotification);
    // Scrolls only when a row really ended up selected.
    if (! presetList->getSelectedRows().isEmpty())
        presetList->scrollToEnsureRowIsOnscreen (row);

    // With no preset the buttons, outlines, pack and save-as fields keep what the last preset set.
    if (preset == nullptr)
        return;

    saveButton->setEnabled (preset->isUser);
    deleteButton->setEnabled (preset->isUser);

    // The selected preset's own categories are outlined in white.
    for (auto& button : categoriesSelector->buttons)
    {
        // Button text is upper case and the preset's categories lower case: "BASS" is looked up as
        // "bass".
        const auto key = button->getButtonText().toLowerCase();
        const auto& own = preset->fileCategories;
        const bool has = std::find (own.begin(), own.end(), key) != own.end();
        // A zero-alpha colour hides the outline of categories the preset lacks.
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (has ? Palette::white : 0x00000000u));
    }

    if (auto* pack = preset->pack)
        packPanel->setPack (pack->displayName, pack->presetCount, pack->description, pack->webLink, pack->image);

    // The default preset leaves the save-as fields as they were. Passing true makes the name field
    // send its change message.
    if (! preset->isDefault)
    {
        saveAsDialog->nameField->setText (preset->name, true);
        saveAsDialog->categoriesSelector->selectCategories (preset->fileCategories);
    }
}

void PresetBrowser::showFilters (int packRow, const juce::String& search, const std::vector<juce::String>& categories)
{
    // Same rule as in selectPreset: -1 clears the pack selection.
    juce::SparseSet<int> rows;
    if (packRow >= 0)
        rows.addRange ({ packRow, packRow + 1 });
    packList->setSelectedRows (rows, juce::dontSendNotification);
    // No notification, and selectCategories reports nothing, so restoring the filters echoes
    // nothing back to the delegate.
    searchField->setText (search, juce::dontSendNotification);
    categoriesSelector->selectCategories (categories);
}

void PresetBrowser::confirmOverwrite (std::function<void()> save)
{
    // The save-as dialog is hidden so the question is not drawn under it; save waits until the
    // user answers.
    saveAsDialog->setVisible (false);
    pendingOverwrite = std::move (save);
    confirmDialog->setMode (ConfirmDialog::overwriteMode);
    confirmDialog->setVisible (true);
}

void PresetBrowser::showProblem (const juce::String& text)
{
    // A notice carries no save, so any waiting one is dropped.
    pendingOverwrite = nullptr;
    confirmDialog->showNotice (text);
    confirmDialog->setVisible (true);
}

void PresetBrowser::visibilityChanged()
{
    if (! isVisible())
        return;

    // The last call ends in front: save-as over confirm over the preset list.
    presetList->toFront (true);
    confirmDialog->toFront (true);
    saveAsDialog->toFront (true);
}

void PresetBrowser::paint (juce::Graphics& g)
{
    // Alpha 230 of 255 keeps the panel slightly see-through.
    g.setColour (Palette::darker (juce::Colour (Palette::accent), 2.0f).withAlpha (static_cast<juce::uint8> (230)));
    g.fillRoundedRectangle (panel.toFloat(), 0.015f * static_cast<float> (panel.getHeight()));
}

void PresetBrowser::resized()
{
    // The base layout runs before anything here reads panel.
    Overlay::resized();

    // With g = 3 % of the panel's height, each part stays g / 2 inside its slice's sides and top.
    // The pack information takes the panel's left 30 % (g / 2 inside it all round); the lists area
    // is the rest, or the whole panel without packs. Its top b = 89 % holds the preset list in
    // the right 65 % and, in the left 35 %, the pack list (89 % of b, 57 % with categories), the
    // search field (11 % of b) and the category buttons (the rest of b). Below b, g / 2 clear above
    // and below, four buttons start at the quarters of the area's whole-pixel width, each a whole
    // quarter less the scaled padding and g / 4 wide.
    const auto panelArea = panel.toFloat();
    const float gap = 0.03f * panelArea.getHeight();
    const float halfGap = 0.5f * gap;
    const float packWidth = 0.3f * panelArea.getWidth();

    packPanel->setBounds (truncatedBounds (panelArea.withWidth (packWidth).reduced (halfGap)));

    auto area = panelArea;
    if (hasPresetPacks)
        area.removeFromLeft (packWidth);

    // With a panel 600 high: gap 18, halfGap 9, listsHeight 534; with categories the pack list
    // gets 0.57 × 534 = 304.38, search 58.74 and categories 0.32 × 534 = 170.88.
    const float listsHeight = 0.89f * area.getHeight();
    const float packListShare = categoryNames.empty() ? 0.89f : 0.57f;
    const float searchShare = 0.11f;
    const float categoriesShare = 1.0f - packListShare - searchShare;

    auto buttonRow = area;
    auto leftColumn = buttonRow.removeFromTop (listsHeight);
    const auto rightColumn = leftColumn.removeFromRight (0.65f * area.getWidth());

    // The part of a column from `from` to `from + share` of the lists' height.
    auto band = [listsHeight, halfGap] (juce::Rectangle<float> column, float from, float share)
    {
        // Each band starts halfGap below its share's top and ends at the share's bottom: the
        // search band above starts 304.38 + 9 = 313.38 below the column top and is 58.74 − 9 =
        // 49.74 high.
        return truncatedBounds (column.reduced (halfGap, 0.0f)
                                    .withY (column.getY() + from * listsHeight + halfGap)
                                    .withHeight (share * listsHeight - halfGap));
    };
    packList->setBounds (band (leftColumn, 0.0f, packListShare));
    searchField->setBounds (band (leftColumn, packListShare, searchShare));
    categoriesSelector->setBounds (band (leftColumn, packListShare + searchShare, categoriesShare));
    presetList->setBounds (band (rightColumn, 0.0f, 1.0f));

    // Three quarters of the search slice; jlimit keeps the font height between 0.1 and 10000, so a
    // zero-sized layout still gives a valid font.
    searchField->applyFontToAllText (
        SharedTypeface::light (juce::jlimit (0.1f, 10000.0f, 0.75f * searchShare * listsHeight)));

    // A tenth of the lists' height, at least one pixel: 534 gives rows 53 high.
    const int rowHeight = std::max (1, static_cast<int> (0.1f * listsHeight));
    packList->setRowHeight (rowHeight);
    presetList->setRowHeight (rowHeight);

    const auto& metrics = UIMetrics::forComponent (this);
    const float padding = metrics.scaledMetric (metrics.padding);
    const int areaWidth = static_cast<int> (area.getWidth());
    // Integer division: an area 1001 wide gives 250 − padding − gap / 4.
    const float buttonWidth = static_cast<float> (areaWidth / 4) - padding - 0.25f * gap;
    const auto buttonStrip = buttonRow.reduced (0.0f, halfGap);
    juce::TextButton* const buttons[] = { saveButton.get(), saveAsButton.get(), deleteButton.get(), doneButton.get() };
    for (int quarter = 0; quarter < 4; ++quarter)
    {
        // Quarter 2 of a 1001-pixel area starts 2 × 1001 / 4 = 500 pixels in, plus halfGap.
        const float left = buttonStrip.getX() + static_cast<float> (quarter * areaWidth / 4) + halfGap;
        buttons[quarter]->setBounds (truncatedBounds (buttonStrip.withX (left).withWidth (buttonWidth)));
    }

    // The dialogs cover only the panel, so their backdrop dims just the panel.
    confirmDialog->setBounds (panel);
    saveAsDialog->setBounds (panel);
}

void PresetBrowser::itemSelected (BrowserListBoxModel* model, PresetItem* item, int row)
{
    if (delegate == nullptr)
        return;

    if (model == packModel.get())
    {
        // Choosing a pack clears the preset row before the delegate hears of it.
        presetList->deselectAllRows();
        delegate->packSelected (item, row);
    }
    else if (model == presetModel.get())
    {
        delegate->presetSelected (row);
    }
}

void PresetBrowser::favouriteToggled (PresetItem*)
{
    if (delegate != nullptr)
        delegate->favouritesChanged();
}

// A notice's OK reaches here too but does nothing further; the dialog has already hidden itself.
void PresetBrowser::confirmed (int mode)
{
    if (delegate == nullptr)
        return;

    if (mode == ConfirmDialog::deleteMode)
    {
        // The row is deselected before the delegate deletes the preset.
        presetList->deselectAllRows();
        delegate->deleteRequested();
    }
    else if (mode == ConfirmDialog::overwriteMode)
    {
        // std::exchange empties the slot before the save runs, so it runs once, and a save that
        // asks again through confirmOverwrite keeps its new callback.
        if (auto save = std::exchange (pendingOverwrite, nullptr))
            save();
        else
            delegate->saveRequested();
    }
}

void PresetBrowser::saveAsConfirmed (juce::String name, std::vector<juce::String> categories)
{
    if (delegate != nullptr)
        delegate->saveAsRequested (name, categories);
}

void PresetBrowser::categoriesChanged (std::vector<juce::String> categories)
{
    if (delegate != nullptr)
        delegate->categoriesSelected (categories);
}
