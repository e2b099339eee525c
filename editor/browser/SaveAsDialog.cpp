#include "editor/browser/SaveAsDialog.h"

#include "controls/Palette.h"
#include "controls/SharedTypeface.h"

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
        result += isUnsafe (*p) ? juce::juce_wchar ('_') : *p;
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
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    panel = { static_cast<float> (static_cast<int> (0.25f * w)), static_cast<float> (static_cast<int> (0.3f * h)),
              static_cast<float> (static_cast<int> (w - 0.5f * w)), static_cast<float> (static_cast<int> (h - 0.6f * h)) };

    const float f = 0.25f * panel.getHeight();
    const float g = 0.1f * f;
    const float hh = 0.5f * g;
    const float px = panel.getX(), py = panel.getY(), pw = panel.getWidth();

    auto set = [] (juce::Component& c, float x, float y, float cw, float ch)
    {
        c.setBounds (static_cast<int> (x), static_cast<int> (y), static_cast<int> (cw), static_cast<int> (ch));
    };
    set (*title, 0.25f * w, 0.3f * h + hh, w - 0.5f * w, f - g);
    set (*nameField, px, py + f + hh, pw, f - g);
    set (*categoriesSelector, px, py + 2.0f * f + 1.5f * g, pw, f - 3.0f * g);
    set (*saveButton, px, py + 3.0f * f + hh, 0.5f * pw - hh, f - g);
    set (*cancelButton, px + 0.5f * pw + hh, py + 3.0f * f + hh, 0.5f * pw - hh, f - g);

    nameField->applyFontToAllText (SharedTypeface::light (juce::jlimit (0.1f, 10000.0f, 0.75f * f)));
}
