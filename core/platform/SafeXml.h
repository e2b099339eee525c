#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Parsing XML that comes from outside (preset and pack information files, archive entries, host
// state blobs), which holds whatever was put there. The framework's own XML parser is not made for
// such input (some short documents never return, malformed text makes it read past its buffer), so
// the documents are parsed by expat, a parser made and fuzzed for hostile input, and the
// framework's element tree is built from its events: the callers keep working on juce::XmlElement.
// A document that is too large to be one of ours, nests too deep, declares a DTD of its own or an
// entity, or is not well-formed gives no element.
namespace SafeXml
{
// Presets, pack information files and plug-in states are a few kilobytes; anything larger is not
// one of them.
constexpr juce::int64 maxBytes = 1 << 20;
// A property list nests four levels deep (plist, dict, array, string), a plug-in state two.
constexpr int maxDepth = 32;

// The document element of text, or null when it does not parse or is refused.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
// The same for raw bytes, in whatever encoding the document declares or its byte order mark
// shows (UTF-8 when neither does).
std::unique_ptr<juce::XmlElement> parse (const void* data, std::size_t size);
// The same for a file's content.
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);
// The same for a stream's content, read to its end.
std::unique_ptr<juce::XmlElement> parseStream (juce::InputStream& stream);

// True when the text parses within the limits above.
bool isSafeToParse (const juce::String& text);
} // namespace SafeXml
