#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class ParameterList;

// What a preset file holds: the parameter state it loads, its "Categories" and named texts.
struct PresetReadResult
{
    juce::ValueTree state;
    std::vector<juce::String> categories;
    std::map<juce::String, juce::String> properties;
};

// What a pack information file ("packInfo.plist") says about its pack.
struct PackInfo
{
    bool isMakerPack = false;
    juce::String name;
    juce::String description;
    juce::URL webLink;
};

// Reads and writes preset files and pack information files: XML property lists (a `plist` holding
// one `dict` of alternating `key` and value elements). It does no file input or output itself; the
// callers parse and write the documents.
class PresetParser
{
public:
    virtual ~PresetParser() = default;

    // Fills a deep copy of baseState from a preset's `dict`: keys missing from the file keep the
    // base values, keys naming no parameter are ignored. A value is applied only when it is a
    // finite number, and then held inside its parameter's range. A null dict reads as an empty one.
    virtual PresetReadResult readPreset (juce::ValueTree baseState, const juce::XmlElement* dict,
                                         const ParameterList* parameters);

    // A new `plist` element describing the state: "Categories" (in lower case, only when there are
    // any), then one key per parameter of the state, in the state's order.
    virtual std::unique_ptr<juce::XmlElement> writePreset (juce::ValueTree state, const ParameterList* parameters,
                                                           std::vector<juce::String> categories);

    // Hook for products that store more than the parameters; called with the new `dict` after the
    // categories and before the parameters.
    virtual void addExtraKeys (juce::XmlElement& dict);

    virtual PackInfo readPackInfo (const juce::XmlElement* dict);

    // A value as a `real` element's text: a 32-bit float with up to 6 significant digits, as a
    // standard stream prints it by default, in the classic locale whatever the host's locale.
    static juce::String formatReal (double value);

    // Keys whose `string` values are kept as named text properties.
    std::vector<juce::String> stringPropertyNames;
};
