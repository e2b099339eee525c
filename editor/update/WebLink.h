#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Opening a web address in the desktop's browser. Addresses come from the settings file and from
// preset pack information, so they are outside input: only an http or https address with a host
// is opened, and it reaches the browser launcher as one argument, never through a shell.
namespace WebLink
{
// True for "http://" or "https://" (any letter case) followed by a host name or bracketed IP
// address, an optional port and an optional path, query and fragment, all in plain URL characters.
// Rejected: other schemes (file:, javascript:, ...), local paths, user names before the host,
// blanks and control characters, and the quote, backslash, backtick and dollar characters that
// shells give a meaning.
bool isOpenable (const juce::String& address);

// Starts "xdg-open <address>" from the PATH, detached from this process, when the address is
// openable. Returns whether a launcher was started; it does not wait for the browser.
bool open (const juce::URL& address);
} // namespace WebLink

// A hyperlink button that opens its address through WebLink rather than the framework's launcher,
// which hands the address to a shell.
class WebLinkButton : public juce::HyperlinkButton
{
public:
    using juce::HyperlinkButton::HyperlinkButton;

protected:
    void clicked() override;
};
