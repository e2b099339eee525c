/*
 * Converts between parameter-state ValueTrees and plist-style XML dicts for presets, and reads
 * pack information dicts. readPreset and readPackInfo walk the dict's children in order, remember
 * the text of the last `key` element and apply it to the value element that follows. writePreset
 * emits the same layout in reverse. A ParameterList, when given, supplies each parameter's range,
 * unit and text-storage flag; a null list still reads and writes values, just without clamping or
 * text conversion.
 */
#include "core/presets/PresetParser.h"

#include "core/params/ParameterList.h"
#include "core/platform/NumberText.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace
{
// The text of an element: its first child's, the text node the parser makes for character data.
// An element written empty has none.
bool elementText (const juce::XmlElement& e, juce::String& text)
{
    // False when the element is empty or begins with a child element, so such a value counts as
    // absent rather than as an empty text.
    const auto* first = e.getFirstChildElement();
    if (first == nullptr || ! first->isTextElement())
        return false;
    text = first->getText();
    return true;
}

juce::ValueTree findParameterChild (juce::ValueTree& state, const juce::String& id)
{
    // Linear search by the "id" property; an invalid tree means no such parameter, and callers
    // check isValid before writing.
    for (auto child : state)
        if (child.getProperty ("id").toString() == id)
            return child;
    return {};
}

// The value a file's text gives a parameter: the number the framework would read from it, held
// inside the parameter's range; whole-number parameters take the nearest whole number. False when
// the text is no finite number ("nan", "inf", or too large or too small for a double).
bool valueFromText (const juce::String& text, const Parameter* p, double& value)
{
    double v = 0.0;
    if (! NumberText::readFinite (text, v))
        return false;

    value = v;
    if (p != nullptr)
    {
        // E.g. range 0..1 and text "1.5" give 1.0; for an integer parameter with range 0..10,
        // "2.6" is then rounded to 3.
        value = juce::jlimit (static_cast<double> (p->min), static_cast<double> (p->max), value);
        if (p->unit == Unit::integer || p->unit == Unit::onOff)
            value = std::round (value);
        // A value held as a float must stay inside the range as a float too.
        value = static_cast<double> (juce::jlimit (p->min, p->max, static_cast<float> (value)));
    }
    return true;
}

const Parameter* findParameter (const ParameterList* parameters, const juce::String& name)
{
    // With no list every lookup is null, so read values are applied unclamped and nothing is
    // stored as text.
    return parameters != nullptr ? parameters->findByName (name.toStdString()) : nullptr;
}
} // namespace

juce::String PresetParser::formatReal (double value)
{
    std::ostringstream out;
    // The classic locale keeps "." as the decimal point, so files stay readable on hosts whose
    // locale uses ",".
    out.imbue (std::locale::classic());
    // Printing as float limits the output to float precision; e.g. 0.1 becomes "0.1" rather than a
    // long double expansion.
    out << static_cast<float> (value);
    return juce::String (out.str());
}

PresetReadResult PresetParser::readPreset (juce::ValueTree baseState, const juce::XmlElement* dict,
                                           const ParameterList* parameters)
{
    PresetReadResult result;
    // Deep copy: the caller's base state is never modified by the values read.
    result.state = baseState.createCopy();
    if (dict == nullptr)
        return result;

    juce::String key;
    for (const auto* element : dict->getChildIterator())
    {
        juce::String text;

        if (element->hasTagName ("key"))
        {
            // A `key` with no text resets the key instead of keeping the previous one, so the next
            // value is not applied to the earlier parameter.
            key = elementText (*element, text) ? text : juce::String();
        }
        else if (element->hasTagName ("real") || element->hasTagName ("integer"))
        {
            // `real` and `integer` values are treated the same; the unit, not the tag, decides
            // rounding.
            auto child = findParameterChild (result.state, key);
            double value = 0.0;
            if (child.isValid() && elementText (*element, text)
                && valueFromText (text, findParameter (parameters, key), value))
                child.setProperty ("value", value, nullptr);
        }
        else if (element->hasTagName ("array"))
        {
            // Arrays under any other key are skipped whole.
            if (key != "Categories")
                continue;
            for (const auto* item : element->getChildIterator())
                if (elementText (*item, text) && text.isNotEmpty())
                    result.categories.push_back (text);
        }
        else if (element->hasTagName ("string"))
        {
            if (! elementText (*element, text) || text.isEmpty())
                continue;

            // A named text property is recorded even when the key also names a parameter, which is
            // then handled below.
            if (std::find (stringPropertyNames.begin(), stringPropertyNames.end(), key) != stringPropertyNames.end())
                result.properties[key] = text;

            const auto* p = findParameter (parameters, key);
            if (p == nullptr || (p->flags & ParameterFlags::storeAsText) == 0)
                continue;

            // The value whose text the file holds; 0 when none matches.
            int found = 0;
            // Searches whole values from min to max for one whose display text equals the file's
            // text; with no match the value is 0, even when 0 lies outside the range.
            const auto first = static_cast<int> (p->min);
            const auto last = static_cast<int> (p->max);
            for (int i = first; i <= last; ++i)
            {
                if (juce::String (p->getText (static_cast<float> (i))) == text)
                {
                    found = i;
                    break;
                }
            }

            auto child = findParameterChild (result.state, key);
            if (child.isValid())
                child.setProperty ("value", found, nullptr);
        }
    }

    return result;
}

std::unique_ptr<juce::XmlElement> PresetParser::writePreset (juce::ValueTree state, const ParameterList* parameters,
                                                             std::vector<juce::String> categories)
{
    auto plist = std::make_unique<juce::XmlElement> ("plist");
    plist->setAttribute ("version", "1.0");
    auto* dict = plist->createNewChildElement ("dict");

    // The "Categories" key is left out entirely when there are none, rather than written with an
    // empty array.
    if (! categories.empty())
    {
        dict->createNewChildElement ("key")->addTextElement ("Categories");
        auto* array = dict->createNewChildElement ("array");
        for (const auto& category : categories)
            array->createNewChildElement ("string")->addTextElement (category.toLowerCase());
    }

    addExtraKeys (*dict);

    for (const auto& child : state)
    {
        const auto id = child.getProperty ("id").toString();
        // Read as double and narrowed to float, matching what formatReal prints.
        const auto v = static_cast<float> (static_cast<double> (child.getProperty ("value")));

        dict->createNewChildElement ("key")->addTextElement (id);

        const auto* p = findParameter (parameters, id);
        if (p != nullptr && (p->flags & ParameterFlags::storeAsText) != 0)
            dict->createNewChildElement ("string")->addTextElement (
                p->getText (static_cast<float> (static_cast<int> (v))));
        else
            dict->createNewChildElement ("real")->addTextElement (formatReal (v));
    }

    return plist;
}

void PresetParser::addExtraKeys (juce::XmlElement&) {}

PackInfo PresetParser::readPackInfo (const juce::XmlElement* dict)
{
    PackInfo info;
    if (dict == nullptr)
        return info;

    juce::String key;
    bool desktopDescriptionRead = false;

    for (const auto* element : dict->getChildIterator())
    {
        juce::String text;

        if (element->hasTagName ("key"))
        {
            key = elementText (*element, text) ? text : juce::String();
            // This key marks the pack whatever value follows it.
            if (key == "OstrelPack")
                info.isMakerPack = true;
        }
        else if (element->hasTagName ("string"))
        {
            // The text stays empty when the element has none, so an empty `string` still
            // overwrites the field.
            elementText (*element, text);
            if (key == "PackName")
                info.name = text;
            else if (key == "PackDescription_desktop")
            {
                info.description = text;
                desktopDescriptionRead = true;
            }
            else if (key == "PackDescription")
            {
                // The desktop description wins whichever order the two keys appear in; the plain
                // one fills in only until the desktop one is read.
                if (! desktopDescriptionRead)
                    info.description = text;
            }
            else if (key == "WebURL")
                info.webLink = juce::URL (text);
        }
    }

    return info;
}
