/*
 * Tests the factory presets: the embedded archive, the preset list a fresh processor builds, and
 * what loading each preset sets. factoryTable holds the expected values. Each of the 18 rows gives
 * ten values keyed by position, plus filter and mix values that are the same for every preset
 * except "Reverb finder". The FactoryPresets fixture gives each test a temporary home and a fresh
 * processor. find looks presets up by name through the test support helper. The tests check list
 * and pack order, the archive entries against the source files, the state stored in each entry,
 * and the parameters after each preset is selected.
 */
#include "core/params/CompressorParameterList.h"
#include "core/presets/FactoryArchive.h"
#include "core/processor/CompressorProcessor.h"
#include "support/PresetLookup.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
struct FactoryPreset
{
    const char* fileName;
    std::map<std::string, float> values; // the keys that differ between presets
};

// The factory presets in archive order, with the values they must carry.
const std::vector<FactoryPreset>& factoryTable()
{
    // Built once, on the first call; every later call returns the same table.
    static const std::vector<FactoryPreset> table = []
    {
        // Value i in a row belongs to keys[i], so no row may hold more than ten values.
        const char* keys[] = { "Threshold", "Ratio",  "Knee",       "Attack",     "Release",
                               "LookAhead", "MakeUp", "SourceGain", "OutputGain", "Sidechain" };
        const std::vector<std::pair<const char*, std::vector<float>>> rows = {
            { "Simple sidechain", { -24.578f, 2, 6, 2, 50, 0, 1, 2.8f, 0, 1 } },
            { "Champion", { -37.5061f, 1.80972f, 7.37881f, 1.16465f, 21.916f, 2, 1, 0, 0, 0 } },
            { "Basic", { -14.4182f, 3.65457f, 1.93399f, 7.59892f, 56.0612f, 0, 0, 0, 4.66667f, 0 } },
            { "Leveler", { -12.2594f, 6.51313f, 6.76361f, 800, 1194.19f, 0, 0, 0, 2.13334f, 0 } },
            { "The big wall", { -38.2637f, 60, 2.55242f, 1.07077f, 75.0363f, 2, 1, 0, 7.6f, 0 } },
            { "Supercharger", { -25.5069f, 33.7345f, 2.55242f, 1.07077f, 170.517f, 2, 1, 0, 0, 0 } },
            { "Behind", { -30.4133f, 22.309f, 14.1553f, 0.1f, 33.9284f, 1, 1, 0, 4.8f, 0 } },
            { "Reverb finder", { -32.7685f, 14.121f, 7.1759f, 0.303202f, 141.607f, 1, 1, 8.39999f, 0, 0 } },
            { "Attack boost", { -19.9135f, 14.9894f, 6.76361f, 66.7017f, 136.585f, 0, 1, 0, 0, 0 } },
            { "Hard compressor", { -23.4461f, 12.2042f, 5.55621f, 8.1902f, 104.756f, 0, 1, 0, 0, 0 } },
            { "Light boost", { -14.9089f, 3.30501f, 5.55621f, 2.18051f, 53.405f, 0, 0, 0, 6.4f, 0 } },
            { "Hard sidechain", { -50.8036f, 49.8581f, 3.53121f, 0.653054f, 59.7429f, 0, 1, 0, 0, 1 } },
            { "Coloring", { -30.4133f, 22.309f, 5.55621f, 22.247f, 33.9284f, 0, 1, 0, 0, 0 } },
            { "Radio Broadcast", { -47.2916f, 35.525f, 2.55242f, 17.6592f, 153.81f, 0, 2, 0, 0, 0 } },
            { "Distorded", { -45.6324f, 60, 6, 1.8611f, 80.6769f, 2, 2, 0, 0.799999f, 0 } },
            { "Techno master", { -19.1605f, 16.58f, 7.37881f, 4.76501f, 45.8594f, 1, 1, 0, -4.66667f, 0 } },
            { "Limit", { -5.58653f, 60, 2.55242f, 0.899895f, 9.4711f, 2, 0, 0, 0, 0 } },
            { "Enhancer", { -30.904f, 26.5231f, 6.76361f, 160.241f, 2, 0, 1, 0, -4.80001f, 0 } },
        };

        std::vector<FactoryPreset> t;
        for (const auto& [name, values] : rows)
        {
            FactoryPreset p { name, {} };
            for (std::size_t i = 0; i < values.size(); ++i)
                p.values[keys[i]] = values[i];

            // Only "Reverb finder" turns a filter on and moves the filter settings from their
            // defaults.
            const bool reverbFinder = std::string (name) == "Reverb finder";
            p.values["SourceListen"] = 0;
            p.values["HighPassFilter"] = reverbFinder ? 1.0f : 0.0f;
            p.values["HighPassFilterFrequency"] = reverbFinder ? 1172.06f : 25.0f;
            p.values["HighPassFilterResonance"] = reverbFinder ? -6.12154f : -3.0f;
            p.values["LowPassFilter"] = 0;
            p.values["LowPassFilterFrequency"] = reverbFinder ? 11986.2f : 12000.0f;
            p.values["LowPassFilterResonance"] = reverbFinder ? -3.00693f : -3.0f;
            // The files keep the mix under a key that names no parameter: it stays at 100 %.
            p.values["CompressorParamEnum::DryWet"] = 100.0f;
            t.push_back (p);
        }
        return t;
    }();
    return table;
}

// Searches the children in order for a matching id. A missing id records a failure and returns 0,
// so the calling loop goes on.
float stateValue (const juce::ValueTree& state, const std::string& id)
{
    for (const auto& child : state)
        if (child.getProperty ("id").toString() == juce::String (id))
            return static_cast<float> (static_cast<double> (child.getProperty ("value")));
    ADD_FAILURE() << "no state child " << id;
    return 0.0f;
}

class FactoryPresets : public ::testing::Test
{
protected:
    ostrel::test::ScopedTempHome home;
    CompressorProcessor processor;

    PresetEntry* find (const juce::String& name) { return ostrel::test::findPreset (processor, name); }
};

TEST_F (FactoryPresets, FreshProcessorListsDefaultThenFactoryPresetsAlphabetically)
{
    // File names are upper-cased and sorted, with DEFAULT in front; names[1] and names[2] confirm
    // the sort.
    std::vector<juce::String> expected;
    for (const auto& p : factoryTable())
        expected.push_back (juce::String (p.fileName).toUpperCase());
    std::sort (expected.begin(), expected.end());
    expected.insert (expected.begin(), "DEFAULT");

    std::vector<juce::String> names;
    for (auto* e : processor.presets.allPresets)
        names.push_back (e->name);
    EXPECT_EQ (names, expected);
    EXPECT_EQ (names[1], "ATTACK BOOST");
    EXPECT_EQ (names[2], "BASIC");

    // Four packs in a fixed order, the last being the archive pack with its 18 presets.
    ASSERT_EQ (processor.presets.packs.size(), 4u);
    EXPECT_EQ (processor.presets.packs[0]->name, "ALL");
    EXPECT_EQ (processor.presets.packs[1]->name, "USER");
    EXPECT_EQ (processor.presets.packs[2]->name, "FAVOURITES");
    EXPECT_EQ (processor.presets.packs[3]->name, "FACTORY");
    EXPECT_EQ (processor.presets.packs[3]->packKind, PresetPack::archive);
    EXPECT_EQ (processor.presets.packs[3]->presetCount, 18);

    auto* defaultEntry = processor.presets.allPresets.front();
    EXPECT_TRUE (defaultEntry->isDefault);
    // The default entry belongs to the ALL pack; every other entry belongs to FACTORY.
    EXPECT_EQ (defaultEntry->pack, processor.presets.packs[0]);

    for (auto* e : processor.presets.allPresets)
    {
        if (e->isDefault)
            continue;
        EXPECT_EQ (e->pack, processor.presets.packs[3]);
        EXPECT_FALSE (e->isUser);
        EXPECT_EQ (e->categories, (std::vector<juce::String> { "ALL", "FACTORY" })) << e->name;
        EXPECT_TRUE (e->fileCategories.empty()) << e->name;
    }

    // "Default" is loaded before any audio block.
    EXPECT_EQ (processor.presets.currentPreset, defaultEntry);
    EXPECT_FALSE (processor.presets.presetModified);
}

TEST_F (FactoryPresets, UserPackCarriesItsNameDescriptionAndPicture)
{
    EXPECT_EQ (processor.presets.userPack->displayName, "User Presets");
    EXPECT_EQ (processor.presets.userPack->description, "Your own amazing presets!");
    ASSERT_TRUE (processor.presets.userPack->image.isValid());
    EXPECT_EQ (processor.presets.userPack->image.getWidth(), 480);
    EXPECT_EQ (processor.presets.userPack->image.getHeight(), 480);
}

TEST_F (FactoryPresets, ArchiveListsFoldersFirstThenPresetsInOrder)
{
    // false means the stream does not copy the archive bytes, so factoryArchiveData must stay
    // valid while the stream is read.
    juce::MemoryInputStream stream (factoryArchiveData(), factoryArchiveSize(), false);
    juce::ZipFile zip (stream);

    std::vector<juce::String> expected { "Presets/", "Presets/Factory/" };
    for (const auto& p : factoryTable())
        expected.push_back (juce::String ("Presets/Factory/") + p.fileName + ".zelvk");

    std::vector<juce::String> names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        names.push_back (zip.getEntry (i)->filename);
    EXPECT_EQ (names, expected);

    // Each preset entry is the readable source file in the repository.
    const juce::File sources (juce::String (OSTREL_SOURCE_DIR) + "/resources/presets/Factory");
    // Starts at 2, skipping the two folder entries, and matches each entry to its source file by
    // its last path component.
    for (int i = 2; i < zip.getNumEntries(); ++i)
    {
        std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (i));
        ASSERT_NE (entry, nullptr);
        const auto text = entry->readEntireStreamAsString();
        const auto file = sources.getChildFile (zip.getEntry (i)->filename.fromLastOccurrenceOf ("/", false, false));
        EXPECT_EQ (text, file.loadFileAsString()) << file.getFullPathName();
        EXPECT_TRUE (text.contains ("<!DOCTYPE plist")) << file.getFileName();
    }
}

TEST_F (FactoryPresets, EveryFactoryPresetHoldsItsValues)
{
    for (const auto& preset : factoryTable())
    {
        auto* entry = find (juce::String (preset.fileName).toUpperCase());
        ASSERT_NE (entry, nullptr) << preset.fileName;
        // Each state has 18 children, one for each parameter.
        EXPECT_EQ (entry->state.getNumChildren(), 18) << preset.fileName;
        for (const auto& [id, value] : preset.values)
            EXPECT_NEAR (stateValue (entry->state, id), value, std::abs (value) * 1e-6f + 1e-6f)
                << preset.fileName << " " << id;
    }
}

TEST_F (FactoryPresets, LoadingAFactoryPresetSetsEveryParameter)
{
    for (const auto& preset : factoryTable())
    {
        const auto name = juce::String (preset.fileName).toUpperCase();
        // Selecting a preset leaves it unmodified and makes it the current preset under its
        // upper-case name.
        ASSERT_TRUE (processor.presets.selectPresetByName (name, true)) << name;
        ASSERT_NE (processor.presets.currentPreset, nullptr);
        EXPECT_EQ (processor.presets.currentPreset->name, name);
        EXPECT_FALSE (processor.presets.presetModified);

        for (const auto& [id, value] : preset.values)
        {
            // The host parameter holds the file's value as its range represents it.
            auto* parameter = processor.parameterState.getParameter (juce::String (id));
            ASSERT_NE (parameter, nullptr) << id;
            // The expected value is the file's value passed through the host range, so values the
            // grid cannot hold compare equal.
            const float expected = parameter->convertFrom0to1 (parameter->convertTo0to1 (value));
            EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue (juce::String (id))->load(), expected)
                << name << " " << id;
        }
    }

    // The mix of REVERB FINDER is stored under a key that names no parameter.
    ASSERT_TRUE (processor.presets.selectPresetByName ("Reverb finder", true));
    // The mix keeps its default of 100, while the filter switch the preset turns on reads 1.
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("CompressorParamEnum::DryWet")->load(), 100.0f);
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("HighPassFilter")->load(), 1.0f);
}
} // namespace
