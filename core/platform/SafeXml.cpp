#include "core/platform/SafeXml.h"

#include "core/platform/BoundedFile.h"

#include <expat.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace SafeXml
{
namespace
{
// Builds the framework's element tree from expat's events the way the framework's own parser
// shapes it: character data becomes text elements, runs of only whitespace are dropped, text
// interrupted by a comment or a processing instruction stays one run, and each CDATA section is a
// text element of its own.
class TreeBuilder
{
public:
    explicit TreeBuilder (const XML_Char* encoding) : parser (XML_ParserCreate (encoding))
    {
        if (parser == nullptr)
            return;
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetCharacterDataHandler (parser, characterData);
        XML_SetCdataSectionHandler (parser, startCdata, endCdata);
        XML_SetStartDoctypeDeclHandler (parser, startDoctype);
        XML_SetEntityDeclHandler (parser, entityDeclaration);
        XML_SetSkippedEntityHandler (parser, skippedEntity);
        // Never read a DTD, inside the document or outside it.
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    ~TreeBuilder()
    {
        if (parser != nullptr)
            XML_ParserFree (parser);
    }

    TreeBuilder (const TreeBuilder&) = delete;
    TreeBuilder& operator= (const TreeBuilder&) = delete;

    std::unique_ptr<juce::XmlElement> run (const char* data, std::size_t size)
    {
        if (parser == nullptr || data == nullptr || size == 0 || static_cast<juce::int64> (size) > maxBytes)
            return nullptr;

        const auto status = XML_Parse (parser, data, static_cast<int> (size), XML_TRUE);
        if (status != XML_STATUS_OK || refused || ! open.empty())
            return nullptr;
        return std::move (root);
    }

private:
    static TreeBuilder& of (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    // False once the document uses more distinct names than it may.
    bool knowName (const XML_Char* name)
    {
        if (names.size() < static_cast<std::size_t> (maxNames))
        {
            names.emplace (name);
            return true;
        }
        return names.count (name) > 0;
    }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    void addChild (std::unique_ptr<juce::XmlElement> child)
    {
        if (! open.empty())
            open.back().children.push_back (std::move (child));
    }

    void flushText()
    {
        if (! open.empty() && ! text.empty())
        {
            const auto content = juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
            if (content.containsNonWhitespaceChars())
                addChild (std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (content)));
        }
        text.clear();
    }

    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = of (userData);
        if (self.refused)
            return;
        if (static_cast<int> (self.open.size()) >= maxDepth)
            return self.refuse();

        // Expat has already refused a repeated attribute; counted first, so that the framework's
        // search for an existing one stays short.
        int count = 0;
        while (attributes[2 * count] != nullptr)
            ++count;
        if (count > maxAttributesPerElement || ! self.knowName (name))
            return self.refuse();
        for (int i = 0; i < count; ++i)
            if (! self.knowName (attributes[2 * i]))
                return self.refuse();

        self.flushText();
        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        for (auto** a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2)
            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (a[0])), juce::String::fromUTF8 (a[1]));

        self.open.push_back ({ element.get(), {} });
        if (self.open.size() == 1)
            self.root = std::move (element);
        else
            self.open[self.open.size() - 2].children.push_back (std::move (element));
    }

    static void XMLCALL endElement (void* userData, const XML_Char*)
    {
        auto& self = of (userData);
        if (self.refused || self.open.empty())
            return;
        self.flushText();
        // Linked in at the close, front to back: appending one by one walks the list each time.
        auto& closing = self.open.back();
        for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
            closing.element->prependChildElement (child->release());
        self.open.pop_back();
    }

    static void XMLCALL characterData (void* userData, const XML_Char* s, int length)
    {
        auto& self = of (userData);
        if (self.refused)
            return;
        (self.inCdata ? self.cdata : self.text).append (s, static_cast<std::size_t> (length));
    }

    static void XMLCALL startCdata (void* userData)
    {
        auto& self = of (userData);
        self.flushText();
        self.inCdata = true;
        self.cdata.clear();
    }

    static void XMLCALL endCdata (void* userData)
    {
        auto& self = of (userData);
        self.inCdata = false;
        if (! self.refused)
            self.addChild (std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (
                juce::String::fromUTF8 (self.cdata.data(), static_cast<int> (self.cdata.size())))));
        self.cdata.clear();
    }

    // A DOCTYPE that only names an external DTD (the property-list one) is harmless, as that DTD is
    // never read; one with declarations of its own is refused.
    static void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*,
                                      int hasInternalSubset)
    {
        if (hasInternalSubset != 0)
            of (userData).refuse();
    }

    static void XMLCALL entityDeclaration (void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                           const XML_Char*, const XML_Char*, const XML_Char*)
    {
        of (userData).refuse();
    }

    // A reference to an entity that only an unread DTD could define.
    static void XMLCALL skippedEntity (void* userData, const XML_Char*, int) { of (userData).refuse(); }

    XML_Parser parser;
    std::unique_ptr<juce::XmlElement> root;
    // The elements not yet closed, outermost first, each with the children read so far. An element
    // is owned by its parent's list (the root by root) until it is linked in.
    struct OpenElement
    {
        juce::XmlElement* element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };
    std::vector<OpenElement> open;
    std::string text, cdata;
    std::unordered_set<std::string> names;
    bool inCdata = false;
    bool refused = false;
};
} // namespace

std::unique_ptr<juce::XmlElement> parse (const void* data, std::size_t size)
{
    return TreeBuilder (nullptr).run (static_cast<const char*> (data), size);
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    // The text is already decoded: whatever encoding its declaration names, its bytes are UTF-8.
    return TreeBuilder ("UTF-8").run (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool isSafeToParse (const juce::String& text)
{
    return parse (text) != nullptr;
}

bool isPortableName (const juce::String& name)
{
    if (name.isEmpty())
        return false;
    bool first = true;
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        const bool other = (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (! (letter || (! first && other)))
            return false;
        first = false;
    }
    return true;
}

juce::String writableText (const juce::String& text)
{
    const auto allowed = [] (juce::juce_wchar c)
    {
        return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') && c != 0xfffe && c != 0xffff
               && (c < 0xd800 || c > 0xdfff) && c <= 0x10ffff;
    };

    bool clean = true;
    for (auto p = text.getCharPointer(); ! p.isEmpty() && clean; ++p)
        clean = allowed (*p);
    if (clean)
        return text;

    juce::String result;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (allowed (*p))
            result += *p;
    return result;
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

    return parse (data.getData(), data.getSize());
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    juce::MemoryBlock data;
    if (readBoundedFile (file, maxBytes, data) != BoundedRead::read)
        return nullptr;
    return parse (data.getData(), data.getSize());
}
} // namespace SafeXml
