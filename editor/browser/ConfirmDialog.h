#pragma once

#include "editor/browser/Dialog.h"

#include <memory>

// Told when the user accepts a confirmation.
class ConfirmDialogDelegate
{
public:
    virtual ~ConfirmDialogDelegate() = default;
    // mode: ConfirmDialog::deleteMode, ConfirmDialog::overwriteMode or ConfirmDialog::noticeMode.
    virtual void confirmed (int mode) = 0;
};

// Asks before a preset is deleted or overwritten, or tells the user why something failed (with only
// an OK button). Hidden until the browser shows it; hides itself when the user answers.
class ConfirmDialog : public Dialog
{
public:
    static constexpr int deleteMode = 0;
    static constexpr int overwriteMode = 1;
    static constexpr int noticeMode = 2;

    explicit ConfirmDialog (ConfirmDialogDelegate* confirmDelegate);
    ~ConfirmDialog() override;

    // Stores the mode and sets the question, the confirm text and its outline colour for it.
    void setMode (int newMode);
    // Switches to noticeMode with this text.
    void showNotice (const juce::String& text);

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
