#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Parsing XML that comes from outside (preset and pack information files, archive entries, host
// state blobs), which holds whatever was put there. The framework's own XML parser is not made for
// such input (some short documents never return, malformed text makes it read past its buffer), so
// the documents are parsed by expat, a parser made and fuzzed for hostile input, and the
// framework's element tree is built from its events: the callers keep working on juce::XmlElement.
// A document that is too large to be one of ours, nests too deep, holds too many attributes on
// an element or too many names, declares a DTD of its own or an entity, or is not well-formed gives no element (a
// repeated attribute makes it not well-formed).
namespace SafeXml
{
// Presets, pack information files and plug-in states are a few kilobytes; anything larger is not
// one of them.
constexpr juce::int64 maxBytes = 1 << 20;
// A property list nests four levels deep (plist, dict, array, string), a plug-in state two.
constexpr int maxDepth = 32;
// Each attribute costs a search through the ones its element already has, and every distinct name
// becomes one of the framework's pooled identifiers (a sorted array, so each new one costs a move
// of those before it) when the document turns into a value tree: a few attributes per element and
// a few hundred names per document keep both linear in the document's size. Ours carry at most
// four attributes per element and use about a dozen names.
constexpr int maxAttributesPerElement = 64;
constexpr int maxNames = 1024;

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

// True when the framework's writer can put name down as an element or attribute name that this
// reader takes back: ASCII letters, digits and "_:.-", not starting with a digit, "." or "-".
// Expat reads some other names in one encoding (a Latin-1 "X" followed by the byte B5) that it
// refuses once they are written back in UTF-8.
bool isPortableName (const juce::String& name);
// text without the characters an XML document cannot hold (controls other than tab, line feed and
// carriage return, U+FFFE and U+FFFF): the framework's writer puts them down as references that
// this reader refuses.
juce::String writableText (const juce::String& text);
} // namespace SafeXml
