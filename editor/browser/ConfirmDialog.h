#pragma once

#include "editor/browser/Dialog.h"

#include <memory>

// Told when the user accepts a confirmation.
class ConfirmDialogDelegate
{
public:
    virtual ~ConfirmDialogDelegate() = default;
    // mode: ConfirmDialog::deleteMode or ConfirmDialog::overwriteMode.
    virtual void confirmed (int mode) = 0;
};

// Asks before a preset is deleted or overwritten. Hidden until the browser shows it; hides itself
// when the user answers.
class ConfirmDialog : public Dialog
{
public:
    static constexpr int deleteMode = 0;
    static constexpr int overwriteMode = 1;

    explicit ConfirmDialog (ConfirmDialogDelegate* confirmDelegate);
    ~ConfirmDialog() override;

    // Stores the mode and sets the question, the confirm text and its outline colour for it.
    void setMode (int newMode);

    void visibilityChanged() override;
    void resized() override;

    ConfirmDialogDelegate* delegate; // not owned
    std::unique_ptr<juce::Label> message;
    std::unique_ptr<juce::TextButton> confirmButton;
    std::unique_ptr<juce::TextButton> cancelButton;
    int mode = deleteMode;

private:
    void confirm();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmDialog)
};
