#include "editor/browser/ConfirmDialog.h"

#include "controls/Palette.h"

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
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    panel = { static_cast<float> (static_cast<int> (0.3f * w)), static_cast<float> (static_cast<int> (0.4f * h)),
              static_cast<float> (static_cast<int> (w - 0.6f * w)),
              static_cast<float> (static_cast<int> (h - 0.8f * h)) };

    const float e = 0.5f * panel.getHeight();
    const float f = 0.1f * e;
    const float g = 0.5f * f;

    message->setBounds (static_cast<int> (0.3f * w), static_cast<int> (0.4f * h), static_cast<int> (w - 0.6f * w),
                        static_cast<int> (e - g));
    const int top = static_cast<int> (panel.getY() + e + f);
    const int bw = static_cast<int> (0.5f * panel.getWidth() - g);
    const int bh = static_cast<int> (e - f);
    // A notice has only its OK button, in the middle.
    const int confirmX =
        mode == noticeMode ? static_cast<int> (panel.getCentreX()) - bw / 2 : static_cast<int> (panel.getX());
    confirmButton->setBounds (confirmX, top, bw, bh);
    cancelButton->setBounds (static_cast<int> (panel.getX() + 0.5f * panel.getWidth() + g), top, bw, bh);
}
