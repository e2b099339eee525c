#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Parsing XML that comes from outside (preset and pack information files, archive entries, host
// state blobs), which holds whatever was put there. The framework's XML parser descends one call
// per nesting level and expands entities declared in a document's own DTD without limit, so a
// deeply nested document or a self-referencing entity would exhaust the stack: such documents, and
// documents too large to be one of ours, are refused before they reach the parser.
namespace SafeXml
{
// Presets, pack information files and plug-in states are a few kilobytes; anything larger is not
// one of them.
constexpr juce::int64 maxBytes = 1 << 20;
// A property list nests four levels deep (plist, dict, array, string), a plug-in state two.
constexpr int maxDepth = 32;

// The document element of text, or null when it does not parse or is refused.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
// The same for a file's content (any text encoding the framework recognises).
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);
// The same for a stream's content, read to its end.
std::unique_ptr<juce::XmlElement> parseStream (juce::InputStream& stream);

// True when the text nests elements no deeper than maxDepth and declares no DTD of its own (the
// standard property-list DOCTYPE names an external one and passes).
bool isSafeToParse (const juce::String& text);
} // namespace SafeXml
