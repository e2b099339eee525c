#include "core/platform/SafeXml.h"

#include <cstring>
#include <filesystem>

namespace SafeXml
{
namespace
{
bool startsWith (const char* s, std::size_t n, std::size_t at, const char* token)
{
    const auto length = std::strlen (token);
    return at + length <= n && std::memcmp (s + at, token, length) == 0;
}

// Position just past the first occurrence of token at or after from, or npos.
std::size_t skipPast (const char* s, std::size_t n, std::size_t from, const char* token)
{
    for (std::size_t i = from; i < n; ++i)
        if (startsWith (s, n, i, token))
            return i + std::strlen (token);
    return std::string::npos;
}

// Position just past the '>' that closes the markup starting at from, skipping quoted values; sets
// subset when a '[' (an internal DTD subset) comes first.
std::size_t skipMarkup (const char* s, std::size_t n, std::size_t from, bool& subset)
{
    char quote = 0;
    for (std::size_t i = from; i < n; ++i)
    {
        const char c = s[i];
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[')
            subset = true;
        else if (c == '>')
            return i + 1;
    }
    return std::string::npos;
}
} // namespace

bool isSafeToParse (const juce::String& text)
{
    const char* s = text.toRawUTF8();
    const std::size_t n = text.getNumBytesAsUTF8();
    int depth = 0;

    for (std::size_t i = 0; i < n;)
    {
        if (s[i] != '<')
        {
            ++i;
            continue;
        }

        std::size_t next = std::string::npos;
        bool subset = false;

        if (startsWith (s, n, i, "<!--"))
            next = skipPast (s, n, i + 4, "-->");
        else if (startsWith (s, n, i, "<![CDATA["))
            next = skipPast (s, n, i + 9, "]]>");
        else if (startsWith (s, n, i, "<?"))
            next = skipPast (s, n, i + 2, "?>");
        else if (startsWith (s, n, i, "<!"))
        {
            next = skipMarkup (s, n, i + 2, subset);
            if (subset)
                return false;
        }
        else if (startsWith (s, n, i, "</"))
        {
            next = skipMarkup (s, n, i + 2, subset);
            --depth;
        }
        else
        {
            next = skipMarkup (s, n, i + 1, subset);
            const bool selfClosing = next != std::string::npos && next >= 2 && s[next - 2] == '/';
            if (! selfClosing && ++depth > maxDepth)
                return false;
        }

        if (next == std::string::npos)
            break; // unterminated markup: the parser reports it
        i = next;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (text.isEmpty() || static_cast<juce::int64> (text.getNumBytesAsUTF8()) > maxBytes || ! isSafeToParse (text))
        return nullptr;

    // Parsed from text, not from the file: the parser then has no source from which to load an
    // external DTD or entity.
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseStream (juce::InputStream& stream)
{
    const auto total = stream.getTotalLength();
    if (total > maxBytes)
        return nullptr;

    juce::MemoryBlock data;
    stream.readIntoMemoryBlock (data, maxBytes + 1);
    if (static_cast<juce::int64> (data.getSize()) > maxBytes)
        return nullptr;

    return parse (juce::String::createStringFromData (data.getData(), static_cast<int> (data.getSize())));
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    // Only regular files (or links to them): opening a named pipe would wait for a writer, and a
    // device may never end.
    std::error_code error;
    const auto status = std::filesystem::status (file.getFullPathName().toStdString(), error);
    if (error || ! std::filesystem::is_regular_file (status) || file.getSize() > maxBytes)
        return nullptr;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return nullptr;
    return parseStream (stream);
}
} // namespace SafeXml
