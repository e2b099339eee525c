/*
 * Exercises PresetParser, which turns a parameter state into a property-list document and reads
 * such a document back onto a base state, and SafeXml, which screens text before it is parsed. The
 * fixture builds a processor whose default state and parameter list every read uses. Its read
 * helper wraps dict entries in a plist element and hands the parser the first child, so each test
 * only states key and value pairs. The tests cover the written layout and its round trip, number
 * text that ignores the locale, how keys pair with values, how bad values are held back, pack
 * information, and what SafeXml refuses.
 */
#include "core/params/CompressorParameterList.h"
#include "core/platform/SafeXml.h"
#include "core/presets/PresetParser.h"
#include "core/processor/CompressorProcessor.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>

namespace
{
class PresetFormat : public ::testing::Test
{
protected:
    // Declared before the processor, so by member order it is set up before the processor is built
    // and torn down only after the processor is destroyed.
    ostrel::test::ScopedTempHome home;
    CompressorProcessor processor;
    PresetParser parser;

    // The list belongs to the processor's kernel, so the pointer is valid only while the fixture's
    // processor lives.
    const ParameterList* parameters() const { return processor.kernel->parameterList.get(); }

    // A preset document's dict from the entries of a property list.
    static std::unique_ptr<juce::XmlElement> plist (const juce::String& dictContent)
    {
        return juce::parseXML ("<plist version=\"1.0\"><dict>" + dictContent + "</dict></plist>");
    }

    // A dict that fails to parse is reported but still read: the parser then gets a null dict,
    // which yields a copy of the base state.
    PresetReadResult read (const juce::String& dictContent)
    {
        auto doc = plist (dictContent);
        EXPECT_NE (doc, nullptr) << dictContent;
        return parser.readPreset (processor.presets.defaultState,
                                  doc != nullptr ? doc->getFirstChildElement() : nullptr, parameters());
    }

    // An id that no child carries gives an invalid tree, whose missing property converts to 0, so
    // a misspelt id reads as 0 rather than failing.
    static double value (const juce::ValueTree& state, const char* id)
    {
        return static_cast<double> (state.getChildWithProperty ("id", id).getProperty ("value"));
    }

    static std::vector<juce::String> dictKeys (const juce::XmlElement& plistElement)
    {
        std::vector<juce::String> keys;
        for (auto* e : plistElement.getFirstChildElement()->getChildWithTagNameIterator ("key"))
            keys.push_back (e->getAllSubText());
        return keys;
    }
};

TEST_F (PresetFormat, WrittenPresetReadsBackToEveryValue)
{
    auto state = processor.presets.defaultState.createCopy();
    // Only these ten are set; the other parameters keep their defaults, yet the last loop below
    // checks them too.
    const std::vector<std::pair<const char*, double>> values {
        { "Threshold", -12.345678 },
        { "Ratio", 7.59892 },
        { "Attack", 0.303202 },
        { "Release", 1194.19 },
        { "HighPassFilterFrequency", 1172.06 },
        { "LookAhead", 2 },
        { "MakeUp", 0 },
        { "Sidechain", 1 },
        { "CompressorParamEnum::DryWet", 64 },
        { "OutputGain", -4.80001 },
    };
    for (const auto& [id, v] : values)
        state.getChildWithProperty ("id", id).setProperty ("value", v, nullptr);

    auto written = parser.writePreset (state, parameters(), { "Bass", "LEAD" });
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getTagName(), "plist");
    EXPECT_EQ (written->getStringAttribute ("version"), "1.0");

    // Categories first, in lower case; then every parameter in the state's order.
    const auto keys = dictKeys (*written);
    // 19 is the Categories key plus one key for each of the 18 children of the state.
    ASSERT_EQ (keys.size(), 19u);
    EXPECT_EQ (keys[0], "Categories");
    for (int i = 0; i < state.getNumChildren(); ++i)
        EXPECT_EQ (keys[static_cast<std::size_t> (i) + 1], state.getChild (i).getProperty ("id").toString());
    // -12.345678 kept to six significant digits is -12.3457, so values are rounded when written.
    EXPECT_TRUE (written->toString().contains ("<real>-12.3457</real>"));
    EXPECT_FALSE (written->toString().contains ("DOCTYPE"));

    // Through the text a file holds, as the editor writes it.
    const auto text = written->toString();
    auto reread = SafeXml::parse (text);
    ASSERT_NE (reread, nullptr);
    const auto result =
        parser.readPreset (processor.presets.defaultState, reread->getFirstChildElement(), parameters());
    // The categories were passed as "Bass" and "LEAD" and come back lower-cased, in the order
    // given.
    EXPECT_EQ (result.categories, (std::vector<juce::String> { "bass", "lead" }));
    for (const auto& [id, v] : values)
        EXPECT_NEAR (value (result.state, id), v, std::abs (v) * 1e-5) << id;
    for (const auto& child : state)
    {
        const auto id = child.getProperty ("id").toString();
        // Every parameter, set or not, must read back as the text formatReal gives for its value,
        // compared at float precision.
        EXPECT_FLOAT_EQ (static_cast<float> (value (result.state, id.toRawUTF8())),
                         PresetParser::formatReal (static_cast<double> (child.getProperty ("value"))).getFloatValue())
            << id;
    }
}

TEST_F (PresetFormat, WritingWithoutCategoriesWritesNoCategoriesKey)
{
    auto written = parser.writePreset (processor.presets.defaultState, parameters(), {});
    const auto keys = dictKeys (*written);
    EXPECT_EQ (keys.size(), 18u);
    EXPECT_EQ (std::count (keys.begin(), keys.end(), "Categories"), 0);
}

// A locale whose decimal separator is a comma, as a host running in such a locale sets globally.
struct CommaDecimal : std::numpunct<char>
{
    // Under this facet 0.5 would print as "0,5", so any formatting that followed the global locale
    // would fail the cases below.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST (PresetRealFormat, SixSignificantDigitsInTheClassicLocale)
{
    // The previous global locale is kept and put back at the end; EXPECT failures do not stop the
    // test, so the restore still runs.
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimal));
    // Each case matches printf's %g with six digits: trailing zeros dropped, and exponent form
    // once the exponent is below -4 or at least 6, as 1.0e-5 gives "1e-05" and 1234567 gives
    // "1.23457e+06".
    const std::vector<std::pair<double, const char*>> cases {
        { 0.5, "0.5" },
        { 100.0, "100" },
        { 12000.0, "12000" },
        { 7.598923, "7.59892" },
        { -3.0, "-3" },
        { 1194.19, "1194.19" },
        { -4.80001, "-4.80001" },
        { 0.1, "0.1" },
        { 1.0e-5, "1e-05" },
        { 1234567.0, "1.23457e+06" },
        { 0.0, "0" },
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ (PresetParser::formatReal (v), text) << v;
    std::locale::global (previous);
}

TEST_F (PresetFormat, ReadingFollowsKeysAndIgnoresWhatNamesNoParameter)
{
    // Keys must equal a parameter id: the meter keys and Other name none and are dropped, "DryWet"
    // is not the id, so 64 does not land, and true, date and string elements are not taken as
    // values.
    const auto result = read ("<key>LookAhead</key><integer>1</integer>"
                              "<key>MakeUp</key><real>2.0</real>"
                              "<key>SourceMeter</key><real>5</real><key>OutputMeter</key><real>3</real>"
                              "<key>CompressionMeter</key><real>2</real>"
                              "<key>DryWet</key><real>64</real>"
                              "<key>Sidechain</key><true/>"
                              "<key>Threshold</key><date>2020-01-01</date>"
                              "<key>Knee</key><string>9</string>"
                              "<key>Categories</key><array><string></string></array>"
                              "<key>Other</key><array><string>not a category</string></array>");
    EXPECT_DOUBLE_EQ (value (result.state, "LookAhead"), 1.0);
    EXPECT_DOUBLE_EQ (value (result.state, "MakeUp"), 2.0);
    EXPECT_DOUBLE_EQ (value (result.state, "CompressorParamEnum::DryWet"), 100.0);
    EXPECT_DOUBLE_EQ (value (result.state, "Sidechain"), 0.0);
    EXPECT_DOUBLE_EQ (value (result.state, "Threshold"), 0.0);
    EXPECT_DOUBLE_EQ (value (result.state, "Knee"), 6.0);
    // The only category is an empty string, which is not kept, and an array under any other key is
    // not read as categories.
    EXPECT_TRUE (result.categories.empty());
    EXPECT_TRUE (result.properties.empty());
    // Unknown keys add nothing: no properties and no children beyond the base state's parameters.
    EXPECT_EQ (result.state.getNumChildren(), processor.presets.defaultState.getNumChildren());
}

TEST_F (PresetFormat, ReadsTheStandardPropertyListDoctype)
{
    // A full header with a public DOCTYPE passes screening, unlike the entity-declaring DOCTYPE
    // refused further down.
    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                              "<plist version=\"1.0\"><dict><key>Categories</key><array><string>drums</string>"
                              "<string>bass</string></array><key>Ratio</key><real>4</real></dict></plist>";
    auto doc = SafeXml::parse (text);
    ASSERT_NE (doc, nullptr);
    const auto result = parser.readPreset (processor.presets.defaultState, doc->getFirstChildElement(), parameters());
    // Categories keep the file's order, drums before bass; they are not sorted.
    EXPECT_EQ (result.categories, (std::vector<juce::String> { "drums", "bass" }));
    EXPECT_DOUBLE_EQ (value (result.state, "Ratio"), 4.0);
}

// Values a file may hold, and what reaches the state: never a non-finite or out-of-range value.
struct ValueCase
{
    // Dict entries only; read adds the surrounding plist and dict elements.
    const char* dict;
    const char* id;
    double expected; // NaN: the base value stays
};

// NaN marks a case whose parameter must keep the default state's value; the loop swaps it for that
// value, since NaN compares unequal to everything.
constexpr double keepsBase = std::numeric_limits<double>::quiet_NaN();

TEST_F (PresetFormat, ValuesAreHeldFiniteAndInsideTheirRange)
{
    // Worked values: Ratio 1e30 is held at its maximum 60, "abc" reads as 0 and is raised to
    // Ratio's minimum 1, LookAhead 1.4 rounds to 1 and 7 is held at 2, and Sidechain 0.7 rounds to
    // 1.
    const std::vector<ValueCase> cases {
        { "<key>Threshold</key><real>nan</real>", "Threshold", keepsBase },
        { "<key>Threshold</key><real>NaN</real>", "Threshold", keepsBase },
        { "<key>Ratio</key><real>inf</real>", "Ratio", keepsBase },
        { "<key>Ratio</key><real>-inf</real>", "Ratio", keepsBase },
        { "<key>Ratio</key><real>1e999</real>", "Ratio", keepsBase },
        // Exponents past what an int holds: the framework's reader overflows on them.
        { "<key>Knee</key><real>1e4294967297</real>", "Knee", keepsBase },
        { "<key>Knee</key><real>1e9999999999</real>", "Knee", keepsBase },
        { "<key>Knee</key><real>1e-9999999999</real>", "Knee", keepsBase },
        { "<key>Ratio</key><real>1e30</real>", "Ratio", 60.0 }, // held at the maximum
        { "<key>Attack</key><real>-5</real>", "Attack", 0.1f }, // held at the minimum
        { "<key>Threshold</key><real>12</real>", "Threshold", 0.01f },
        { "<key>Ratio</key><real>abc</real>", "Ratio", 1.0 }, // reads as 0, held at 1
        { "<key>LookAhead</key><real>7</real>", "LookAhead", 2.0 },
        { "<key>LookAhead</key><real>1.4</real>", "LookAhead", 1.0 },
        { "<key>Sidechain</key><real>0.7</real>", "Sidechain", 1.0 },
        { "<key>Release</key><real> 75 </real>", "Release", 75.0 },
        { "<key>Release</key><real/>", "Release", keepsBase },                // an empty value is skipped
        { "<real>3</real><key>Release</key>", "Release", keepsBase },         // a value before any key
        { "<key>Knee</key><real>3</real><key/><real>9</real>", "Knee", 3.0 }, // an empty key names nothing
        { "<key>threshold</key><real>-20</real>", "Threshold", keepsBase },   // keys compare with case
    };

    for (const auto& c : cases)
    {
        const auto result = read (c.dict);
        const double expected = std::isnan (c.expected) ? value (processor.presets.defaultState, c.id) : c.expected;
        // 0.1f and 0.01f are float literals, off their decimal values by about 1e-9, well inside
        // the 1e-6 tolerance.
        EXPECT_NEAR (value (result.state, c.id), expected, 1e-6) << c.dict;
        // Besides the parameter under test, every child of the result must carry a known id and a
        // finite value within that parameter's min and max.
        for (const auto& child : result.state)
        {
            const auto id = child.getProperty ("id").toString().toStdString();
            const auto* p = parameters()->findByName (id);
            ASSERT_NE (p, nullptr) << id;
            const double v = child.getProperty ("value");
            EXPECT_TRUE (std::isfinite (v) && v >= p->min && v <= p->max) << c.dict << " " << id << " " << v;
        }
    }
}

TEST_F (PresetFormat, MissingDictReadsAsEmpty)
{
    // A null dict reads as nothing: the result matches the base in content.
    const auto result = parser.readPreset (processor.presets.defaultState, nullptr, parameters());
    EXPECT_TRUE (result.state.isEquivalentTo (processor.presets.defaultState));
    // ValueTree's == is true only when both refer to the same shared tree, so this shows the
    // result is a separate copy.
    EXPECT_FALSE (result.state == processor.presets.defaultState); // a copy, not the base itself
}

TEST (PackInformation, ReadsNameDescriptionLinkAndMakerMark)
{
    PresetParser parser;
    auto read = [&parser] (const juce::String& content)
    {
        auto doc = juce::parseXML ("<plist version=\"1.0\"><dict>" + content + "</dict></plist>");
        return parser.readPackInfo (doc->getFirstChildElement());
    };

    auto info = read ("<key>PackName</key><string>Drum Pack</string>"
                      "<key>PackDescription_desktop</key><string>desktop</string>"
                      "<key>PackDescription</key><string>plain</string>"
                      "<key>WebURL</key><string>https://example.com/packs/drums</string>");
    EXPECT_EQ (info.name, "Drum Pack");
    EXPECT_EQ (info.description, "desktop");
    // toString (false) leaves out any URL parameters, so the link is compared as written.
    EXPECT_EQ (info.webLink.toString (false), "https://example.com/packs/drums");
    EXPECT_FALSE (info.isMakerPack);

    info = read ("<key>PackDescription</key><string>plain</string>"
                 "<key>PackDescription_desktop</key><string>desktop</string>"
                 "<key>OstrelPack</key><false/>");
    // The desktop description wins here even though it comes after the plain one.
    EXPECT_EQ (info.description, "desktop");
    // The maker key marks a maker pack by being present; its value here is false.
    EXPECT_TRUE (info.isMakerPack);

    info = read ("<key>PackDescription</key><string>plain</string>");
    EXPECT_EQ (info.description, "plain");
    EXPECT_FALSE (parser.readPackInfo (nullptr).isMakerPack);
}

// Documents the parser is never handed: too deep, declaring their own entities, or too large.
TEST (SafeXml, RefusesWhatWouldExhaustTheParser)
{
    auto repeat = [] (const std::string& s, int n)
    {
        std::string r;
        for (int i = 0; i < n; ++i)
            r += s;
        return juce::String (r);
    };

    // 100000 opening tags that never close are refused outright, with no element returned.
    EXPECT_EQ (SafeXml::parse (repeat ("<a>", 100000)), nullptr);
    // 40 nested elements are refused and 20 accepted, so the depth limit lies between them.
    EXPECT_FALSE (SafeXml::isSafeToParse (repeat ("<a>", 40) + repeat ("</a>", 40)));
    EXPECT_TRUE (SafeXml::isSafeToParse (repeat ("<a>", 20) + repeat ("</a>", 20)));

    // Markup that looks like nesting inside comments, character data and self-closed elements.
    const auto flat = "<plist>"
                      + repeat ("<key>k</key><real>1</real><array/><!-- <a><a><a> --><![CDATA[<b><b>]]>", 10000)
                      + "</plist>";
    EXPECT_TRUE (SafeXml::isSafeToParse (flat));
    EXPECT_NE (SafeXml::parse (flat), nullptr);

    // The entity refers to itself twice, so its expansion would never end; a document that
    // declares entities is refused.
    const char* entity = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"&a;&a;\">]>"
                         "<plist><dict><key>&a;</key></dict></plist>";
    EXPECT_EQ (SafeXml::parse (entity), nullptr);

    std::string huge = "<plist><dict>";
    // Grows one key and value pair at a time until just past maxBytes, so the text exceeds the
    // limit by less than one pair.
    while (static_cast<juce::int64> (huge.size()) <= SafeXml::maxBytes)
        huge += "<key>Threshold</key><real>-10</real>";
    huge += "</dict></plist>";
    EXPECT_EQ (SafeXml::parse (juce::String (huge)), nullptr);

    // Empty text and text cut off inside a key give null, not a partial tree.
    EXPECT_EQ (SafeXml::parse (""), nullptr);
    EXPECT_EQ (SafeXml::parse ("<plist><dict><key>Ra"), nullptr);
}
} // namespace
