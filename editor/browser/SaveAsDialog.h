#pragma once

#include "editor/browser/CategoriesSelector.h"
#include "editor/browser/Dialog.h"

#include <memory>
#include <vector>

// Told when the user confirms the save-as dialog.
class SaveAsDialogDelegate
{
public:
    virtual ~SaveAsDialogDelegate() = default;
    virtual void saveAsConfirmed (juce::String name, std::vector<juce::String> categories) = 0;
};

// Asks for the name and the categories of a preset saved under a new name. The name becomes a file
// name in the user's preset folder, so characters that would lead out of that folder (path
// separators) or that no file name should hold (control characters) are typed as "_", and a name
// of blanks alone cannot be confirmed.
class SaveAsDialog : public Dialog
{
public:
    explicit SaveAsDialog (SaveAsDialogDelegate* saveDelegate);
    ~SaveAsDialog() override;

    void visibilityChanged() override;
    void resized() override;

    // Reports the name and the chosen categories and hides the dialog; does nothing while there is
    // no delegate or no name.
    void confirm();

    // The name as it may be saved: separators and control characters replaced by "_".
    static juce::String safeName (const juce::String& typed);
    // Whether a name leaves something to name a file with.
    static bool isUsableName (const juce::String& name);

    std::unique_ptr<CategoriesSelector> categoriesSelector;
    SaveAsDialogDelegate* delegate; // not owned
    std::unique_ptr<juce::Label> title;
    std::unique_ptr<juce::TextEditor> nameField;
    std::unique_ptr<juce::TextButton> saveButton;
    std::unique_ptr<juce::TextButton> cancelButton;

private:
    void nameChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveAsDialog)
};
