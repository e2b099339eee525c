// XML from outside that made the framework's own parser hang or read past its buffer, through the
// parser on its own and through the user preset folder that the processor scans when it is built.
#include "core/platform/SafeXml.h"
#include "core/processor/CompressorProcessor.h"
#include "support/PresetLookup.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
struct HostileXml
{
    const char* what;
    std::string bytes;
    const char* expected; // tag and all text of the document element; null when it is refused
};

const HostileXml hostileDocuments[] = {
    { "processing instruction inside text", "<a>x<?p?>y</a>", "a:xy" },
    { "comment inside text", "<a>x<!--c-->y</a>", "a:xy" },
    { "processing instruction before a number", "<real><?p?>1</real>", "real:1" },
    { "invalid UTF-8 in an unterminated attribute", "<p a=\"\xff", nullptr },
    { "invalid UTF-8 in an attribute", "<p a=\"\xff\"/>", nullptr },
    { "truncated UTF-8 sequence at the end", "<p>\xe2\x82", nullptr },
    { "bare ampersands", "<a>&<b>&#x;", nullptr },
    { "empty character reference", "<a>&#x;</a>", nullptr },
    { "character reference to nothing", "<a>&#0;</a>", nullptr },
    { "undefined entity", "<a>&e;</a>", nullptr },
    { "entity left to an external DTD", "<!DOCTYPE a SYSTEM \"a.dtd\"><a>&e;</a>", nullptr },
    { "repeated attribute", "<PARAM id=\"Knee\" value=\"x\" value=\"-3.0\"/>", nullptr },
    { "unclosed element", "<a><b></b>", nullptr },
    { "text after the document", "<a/>x", nullptr },
    { "predefined entities and CDATA", "<a>&lt;&#x41;<![CDATA[<b>]]></a>", "a:<A<b>" },
    { "property-list DOCTYPE",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><real>2</real></plist>",
      "plist:2" },
    { "UTF-16 with a byte order mark", std::string ("\xff\xfe<\0a\0>\0\xe9\0<\0/\0a\0>\0", 18), "a:\xc3\xa9" },
};

juce::String describe (const juce::XmlElement* element)
{
    return element == nullptr ? juce::String ("refused") : element->getTagName() + ":" + element->getAllSubText();
}

TEST (SafeXml, HostileDocumentsEndWithinTheirBytes)
{
    for (const auto& doc : hostileDocuments)
    {
        SCOPED_TRACE (doc.what);
        // A heap block of exactly the document's size, so that reading past it is caught.
        const auto size = doc.bytes.size();
        const auto exact = std::make_unique<char[]> (size);
        std::copy (doc.bytes.begin(), doc.bytes.end(), exact.get());

        const auto element = SafeXml::parse (exact.get(), size);
        EXPECT_EQ (describe (element.get()),
                   doc.expected != nullptr ? juce::String::fromUTF8 (doc.expected) : "refused");

        if (juce::CharPointer_UTF8::isValidString (doc.bytes.data(), static_cast<int> (size))
            && doc.bytes.find ('\0') == std::string::npos)
        {
            EXPECT_EQ (
                describe (SafeXml::parse (juce::String::fromUTF8 (doc.bytes.data(), static_cast<int> (size))).get()),
                describe (element.get()));
        }
    }
}

// A document's cost is linear in its size: each attribute is looked up among its element's, and
// every distinct name becomes a pooled identifier once the document is a value tree. Documents
// past the bounds on attributes per element and on names are refused; those at the bounds, and
// any number of elements and attributes under a few names, still read.
TEST (SafeXml, DocumentsPastTheBoundsOnAttributesAndNamesAreRefused)
{
    // count elements under the root "r", each named by name (i) and holding attributes (i) of its
    // own names "a0", "a1", ...
    const auto document = [] (int count, const std::function<std::string (int)>& name, int attributes)
    {
        std::string d = "<r>";
        for (int i = 0; i < count; ++i)
        {
            d += "<" + name (i);
            for (int a = 0; a < attributes; ++a)
                d += " a" + std::to_string (a) + "=\"1\"";
            d += "/>";
        }
        return d + "</r>";
    };
    const auto same = [] (int) { return std::string ("e"); };
    const auto own = [] (int i) { return "e" + std::to_string (i); };
    const int perElement = SafeXml::maxAttributesPerElement;

    const struct
    {
        const char* what;
        std::string text;
        bool read;
    } cases[] = {
        { "attributes on one element at the bound", document (1, same, perElement), true },
        { "one attribute more", document (1, same, perElement + 1), false },
        { "87,000 attributes on one element", document (1, same, 87000), false },
        // The root's name and one name per element.
        { "names at the bound", document (SafeXml::maxNames - 1, own, 0), true },
        { "one name more", document (SafeXml::maxNames, own, 0), false },
        { "50,000 elements of one name with two attributes", document (50000, same, 2), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (SafeXml::parse (c.text.data(), c.text.size()) != nullptr, c.read);
    }
}

// A folder's files are each bounded, and so is the folder: files past the bound are not read.
TEST (SafeXml, TheUserFolderIsReadUpToItsBound)
{
    ostrel::test::ScopedTempHome home;
    const auto folder = home.documents().getChildFile ("Ostrel").getChildFile ("Ostrel Compressor");
    ASSERT_TRUE (folder.createDirectory());
    const std::string preset = "<plist version=\"1.0\"><dict><key>Knee</key><real>3</real></dict></plist>";
    const int files = PresetStore::maxUserPresetFiles + 20;
    for (int i = 0; i < files; ++i)
        ASSERT_TRUE (
            folder.getChildFile ("P" + juce::String (i) + ".zelvk").replaceWithData (preset.data(), preset.size()));

    CompressorProcessor processor;
    int users = 0;
    for (const auto* entry : processor.presets.allPresets)
        users += entry->isUser ? 1 : 0;
    EXPECT_EQ (users, PresetStore::maxUserPresetFiles);
}

// What the processor reads from the user folder when it is built: a preset whose number follows a
// processing instruction is read, presets that are not well-formed are skipped and the others
// still come in.
TEST (SafeXml, HostilePresetFilesInTheUserFolderAreReadOrSkippedAtConstruction)
{
    ostrel::test::ScopedTempHome home;
    const auto folder = home.documents().getChildFile ("Ostrel").getChildFile ("Ostrel Compressor");
    ASSERT_TRUE (folder.createDirectory());

    auto preset = [] (const std::string& thresholdElement)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Threshold</key>"
               + thresholdElement + "</dict></plist>";
    };
    const std::pair<const char*, std::string> files[] = {
        { "Instruction", preset ("<real><?p?>-20</real>") },
        { "Bad bytes", "<p a=\"\xff" },
        { "Ampersand", preset ("<real>&<b>&#x;") },
        { "Plain", preset ("<real>-30</real>") },
    };
    for (const auto& [name, content] : files)
        ASSERT_TRUE (
            folder.getChildFile (juce::String (name) + ".zelvk").replaceWithData (content.data(), content.size()));

    CompressorProcessor processor;

    EXPECT_EQ (ostrel::test::findPreset (processor, "BAD BYTES"), nullptr);
    EXPECT_EQ (ostrel::test::findPreset (processor, "AMPERSAND"), nullptr);
    for (const auto& [name, threshold] :
         { std::pair<const char*, float> { "INSTRUCTION", -20.0f }, { "PLAIN", -30.0f } })
    {
        SCOPED_TRACE (name);
        ASSERT_NE (ostrel::test::findPreset (processor, name), nullptr);
        ASSERT_TRUE (processor.presets.selectPresetByName (name, true));
        EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("Threshold")->load(), threshold);
    }
}
} // namespace
