#include "editor/browser/SaveAsDialog.h"

#include "controls/Palette.h"
#include "controls/SharedTypeface.h"
#include "editor/browser/TruncatedBounds.h"

namespace
{
bool isUnsafe (juce::juce_wchar c) noexcept
{
    return c == '/' || c == '\\' || c < 0x20 || c == 0x7f;
}

// Typed and pasted text passes through here before it reaches the name field.
class PresetNameFilter : public juce::TextEditor::InputFilter
{
public:
    juce::String filterNewText (juce::TextEditor&, const juce::String& newInput) override
    {
        return SaveAsDialog::safeName (newInput);
    }
};
} // namespace

juce::String SaveAsDialog::safeName (const juce::String& typed)
{
    juce::String result;
    result.preallocateBytes (typed.getNumBytesAsUTF8());
    for (auto p = typed.getCharPointer(); ! p.isEmpty(); ++p)
        result += isUnsafe (*p) ? static_cast<juce::juce_wchar> ('_') : *p;
    return result;
}

bool SaveAsDialog::isUsableName (const juce::String& name)
{
    return name.trim().isNotEmpty();
}

SaveAsDialog::SaveAsDialog (SaveAsDialogDelegate* saveDelegate)
    : categoriesSelector (std::make_unique<CategoriesSelector>()),
      delegate (saveDelegate),
      title (std::make_unique<juce::Label>()),
      nameField (std::make_unique<juce::TextEditor>()),
      saveButton (std::make_unique<juce::TextButton>()),
      cancelButton (std::make_unique<juce::TextButton>())
{
    categoriesSelector->singleRow = true;
    addAndMakeVisible (*title);
    addAndMakeVisible (*nameField);
    addAndMakeVisible (*categoriesSelector);

    title->setLookAndFeel (&look);
    title->setText ("Save preset as...", juce::dontSendNotification);
    title->setJustificationType (juce::Justification::centred);
    cancelButton->setButtonText ("CANCEL");
    saveButton->setButtonText ("SAVE");

    for (auto* b : { cancelButton.get(), saveButton.get() })
    {
        addAndMakeVisible (*b);
        styleButton (*b, look);
    }
    cancelButton->setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::secondaryText));

    nameField->setColour (juce::TextEditor::backgroundColourId, juce::Colour (Palette::backgroundRaised));
    nameField->setColour (juce::TextEditor::outlineColourId, juce::Colour (Palette::white));
    nameField->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (Palette::accent));
    nameField->setTextToShowWhenEmpty ("ENTER PRESET NAME...", juce::Colour (Palette::secondaryText));
    nameField->setSelectAllWhenFocused (true);
    nameField->setInputFilter (new PresetNameFilter(), true);

    cancelButton->onClick = [this] { setVisible (false); };
    saveButton->onClick = [this] { confirm(); };
    nameField->onTextChange = [this] { nameChanged(); };
    nameField->onReturnKey = [this] { confirm(); };

    saveButton->setEnabled (isUsableName (nameField->getText()));
    setVisible (false);
}

SaveAsDialog::~SaveAsDialog()
{
    title->setLookAndFeel (nullptr);
    saveButton->setLookAndFeel (nullptr);
    cancelButton->setLookAndFeel (nullptr);
    cancelButton.reset();
    saveButton.reset();
    nameField.reset();
    title.reset();
    categoriesSelector.reset();
}

void SaveAsDialog::nameChanged()
{
    saveButton->setEnabled (isUsableName (nameField->getText()));
}

void SaveAsDialog::confirm()
{
    // Text set from outside (a selected preset's name) does not pass the input filter.
    const auto name = safeName (nameField->getText());
    if (delegate == nullptr || ! isUsableName (name))
        return;

    delegate->saveAsConfirmed (name, categoriesSelector->selected);
    setVisible (false);
}

void SaveAsDialog::visibilityChanged()
{
    if (! isVisible())
        return;

    toFront (true);
    nameField->toFront (true);
}

void SaveAsDialog::resized()
{
    // The panel is the middle half of the width and the 40 % of the height below its top 30 %, in
    // whole pixels. It holds four rows of r = panel height / 4: title, name, categories, buttons.
    // With g = r / 10, each control is r - g high, g / 2 below its row's top (the title's row
    // starts at the unrounded 30 %); the categories keep 3 g / 2 clear above and below; the two
    // buttons share their row with g between them.
    const auto area = getLocalBounds().toFloat();
    const float top = 0.3f * area.getHeight();
    auto whole = [] (float v) { return static_cast<float> (static_cast<int> (v)); };
    panel = { whole (0.25f * area.getWidth()), whole (top), whole (area.getWidth() - 0.5f * area.getWidth()),
              whole (area.getHeight() - 0.6f * area.getHeight()) };

    const float rowHeight = 0.25f * panel.getHeight();
    const float gap = 0.1f * rowHeight;
    const float halfGap = 0.5f * gap;

    auto rows = panel;
    const auto titleRow = rows.removeFromTop (rowHeight).withY (top);
    const auto nameRow = rows.removeFromTop (rowHeight);
    const auto categoriesRow = rows.removeFromTop (rowHeight);
    auto buttonRow = rows.removeFromTop (rowHeight).reduced (0.0f, halfGap);
    const float buttonWidth = 0.5f * panel.getWidth() - halfGap;

    title->setBounds (truncatedBounds (titleRow.reduced (0.0f, halfGap)));
    nameField->setBounds (truncatedBounds (nameRow.reduced (0.0f, halfGap)));
    categoriesSelector->setBounds (truncatedBounds (categoriesRow.reduced (0.0f, 1.5f * gap)));
    saveButton->setBounds (truncatedBounds (buttonRow.removeFromLeft (buttonWidth)));
    cancelButton->setBounds (truncatedBounds (buttonRow.removeFromRight (buttonWidth)));

    nameField->applyFontToAllText (SharedTypeface::light (juce::jlimit (0.1f, 10000.0f, 0.75f * rowHeight)));
}
