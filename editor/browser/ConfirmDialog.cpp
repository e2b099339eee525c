#include "editor/browser/ConfirmDialog.h"

#include "controls/Palette.h"
#include "editor/browser/TruncatedBounds.h"

namespace
{
const char* const deleteQuestion = "Are you sure you want to delete this preset?";
const char* const overwriteQuestion = "Are your sure you want to overwrite this preset?";
} // namespace

ConfirmDialog::ConfirmDialog (ConfirmDialogDelegate* confirmDelegate)
    : delegate (confirmDelegate),
      message (std::make_unique<juce::Label>()),
      confirmButton (std::make_unique<juce::TextButton>()),
      cancelButton (std::make_unique<juce::TextButton>())
{
    addAndMakeVisible (*message);
    message->setLookAndFeel (&look);
    message->setJustificationType (juce::Justification::centred);
    message->setText (deleteQuestion, juce::dontSendNotification);

    cancelButton->setButtonText ("CANCEL");
    confirmButton->setButtonText ("DELETE");

    for (auto* b : { cancelButton.get(), confirmButton.get() })
    {
        addAndMakeVisible (*b);
        styleButton (*b, look);
    }
    confirmButton->setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::red));
    cancelButton->setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::secondaryText));

    cancelButton->onClick = [this] { setVisible (false); };
    confirmButton->onClick = [this] { confirm(); };

    setVisible (false);
}

ConfirmDialog::~ConfirmDialog()
{
    message->setLookAndFeel (nullptr);
    confirmButton->setLookAndFeel (nullptr);
    cancelButton->setLookAndFeel (nullptr);
}

void ConfirmDialog::setMode (int newMode)
{
    mode = newMode;
    cancelButton->setVisible (true);
    resized();
    const bool overwrite = mode == overwriteMode;
    confirmButton->setButtonText (overwrite ? "SAVE" : "DELETE");
    message->setText (overwrite ? overwriteQuestion : deleteQuestion, juce::dontSendNotification);
    confirmButton->setColour (juce::TextButton::textColourOnId,
                              juce::Colour (overwrite ? Palette::accent : Palette::red));
}

void ConfirmDialog::showNotice (const juce::String& text)
{
    mode = noticeMode;
    cancelButton->setVisible (false);
    confirmButton->setButtonText ("OK");
    message->setText (text, juce::dontSendNotification);
    confirmButton->setColour (juce::TextButton::textColourOnId, juce::Colour (Palette::accent));
    resized();
}

void ConfirmDialog::confirm()
{
    if (delegate == nullptr)
        return;

    // Hidden first: what the answer starts may need this dialog again (a failed save says why).
    setVisible (false);
    delegate->confirmed (mode);
}

void ConfirmDialog::visibilityChanged()
{
    if (! isVisible())
        return;

    toFront (true);
    confirmButton->toFront (true);
}

void ConfirmDialog::resized()
{
    // The panel is the middle 40 % of the width and the 20 % of the height below its top 40 %, in
    // whole pixels. It holds two rows of r = panel height / 2. With g = r / 10, the message fills
    // the top row less g / 2 at its foot; the buttons, r - g high, start g below the bottom row's
    // top and are each half the panel's width less g / 2 wide: confirm at the panel's left and
    // cancel g / 2 right of its middle, or a notice's lone OK button in the middle.
    const auto area = getLocalBounds().toFloat();
    panel = truncatedBounds ({ 0.3f * area.getWidth(), 0.4f * area.getHeight(),
                               area.getWidth() - 0.6f * area.getWidth(), area.getHeight() - 0.8f * area.getHeight() })
                .toFloat();

    const float rowHeight = 0.5f * panel.getHeight();
    const float gap = 0.1f * rowHeight;
    const float halfGap = 0.5f * gap;
    const float buttonWidth = 0.5f * panel.getWidth() - halfGap;

    auto rows = panel;
    const auto messageRow = rows.removeFromTop (rowHeight);
    const auto buttonRow = rows.withTrimmedTop (gap).withHeight (rowHeight - gap);

    message->setBounds (truncatedBounds (messageRow.withHeight (rowHeight - halfGap)));
    auto confirmBounds = truncatedBounds (buttonRow.withWidth (buttonWidth));
    if (mode == noticeMode)
        confirmBounds.setX (static_cast<int> (panel.getCentreX()) - static_cast<int> (buttonWidth) / 2);
    confirmButton->setBounds (confirmBounds);
    cancelButton->setBounds (truncatedBounds (buttonRow.withX (panel.getCentreX() + halfGap).withWidth (buttonWidth)));
}
