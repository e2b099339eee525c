/*
 * Exercises how PresetStore selects, loads, lists and orders presets, using the built-in presets
 * of a processor made under a temporary home. selectPresetByName and loadPreset move the current
 * and selected preset, and the live parameters only when loading is asked for. getFilteredPresets
 * applies pack, search text and file categories together, all of which must match, and refreshes
 * currentPresetIndex as a position in the filtered list. presetLess and packLess fix the order of
 * presets and packs.
 */
#include "core/processor/CompressorProcessor.h"
#include "support/PresetLookup.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class PresetSelection : public ::testing::Test
{
protected:
    ostrel::test::ScopedTempHome home;
    CompressorProcessor processor;

    PresetEntry* find (const juce::String& name) { return ostrel::test::findPreset (processor, name); }

    std::vector<juce::String> filteredNames()
    {
        std::vector<juce::String> names;
        for (auto* e : processor.presets.getFilteredPresets())
            names.push_back (e->name);
        return names;
    }

    // Linear search by pack name; nullptr when absent, and nullptr in selectedCategory turns the
    // pack filter off.
    PresetPack* pack (const juce::String& name)
    {
        for (auto* p : processor.presets.packs)
            if (p->name == name)
                return p;
        return nullptr;
    }
};

TEST_F (PresetSelection, SelectByNameIgnoresCaseAndLoadsOnlyWhenAsked)
{
    auto* champion = find ("CHAMPION");
    ASSERT_NE (champion, nullptr);

    const float thresholdBefore = processor.parameterState.getRawParameterValue ("Threshold")->load();
    // Lower-case "champion" finds CHAMPION; false as the second argument sets the current and
    // selected preset without loading, as the unchanged Threshold shows.
    EXPECT_TRUE (processor.presets.selectPresetByName ("champion", false));
    EXPECT_EQ (processor.presets.currentPreset, champion);
    EXPECT_EQ (processor.presets.selectedPreset, champion);
    // With no filter active the filtered list holds every preset, so the index equals the entry's
    // position in allPresets.
    EXPECT_EQ (
        processor.presets.currentPresetIndex,
        static_cast<int> (std::find (processor.presets.allPresets.begin(), processor.presets.allPresets.end(), champion)
                          - processor.presets.allPresets.begin()));
    EXPECT_FLOAT_EQ (processor.parameterState.getRawParameterValue ("Threshold")->load(), thresholdBefore);

    EXPECT_TRUE (processor.presets.selectPresetByName ("default", false));
    EXPECT_TRUE (processor.presets.currentPreset->isDefault);

    // An unknown name returns false and leaves DEFAULT current, even with loading asked for.
    EXPECT_FALSE (processor.presets.selectPresetByName ("no such preset", true));
    EXPECT_TRUE (processor.presets.currentPreset->isDefault);
}

TEST_F (PresetSelection, LoadingTheCurrentPresetChangesNothing)
{
    ASSERT_TRUE (processor.presets.selectPresetByName ("Basic", true));
    // 0.2 is a normalised value; changing a parameter after a load sets presetModified.
    processor.parameterState.getParameter ("Threshold")->setValueNotifyingHost (0.2f);
    EXPECT_TRUE (processor.presets.presetModified);

    const int basic = processor.presets.currentPresetIndex;
    // Loading the index already current returns false and keeps the edit; the next entry loads and
    // clears the flag, provided BASIC is not the last entry.
    EXPECT_FALSE (processor.presets.loadPreset (basic, true));
    EXPECT_TRUE (processor.presets.presetModified); // the edit stays

    EXPECT_TRUE (processor.presets.loadPreset (basic + 1, true));
    EXPECT_FALSE (processor.presets.presetModified);
    EXPECT_EQ (processor.presets.currentPreset, processor.presets.selectedPreset);
    EXPECT_EQ (processor.presets.currentPresetIndex, basic + 1);
}

TEST_F (PresetSelection, IndexesOutsideTheListLoadNothing)
{
    PresetEntry* before = processor.presets.currentPreset;
    const int size = static_cast<int> (processor.presets.allPresets.size());
    // -1 and any index from the list's size up are refused whether or not loading is asked for.
    for (const int index : { -1, size, size + 5 })
    {
        EXPECT_FALSE (processor.presets.loadPreset (index, false)) << index;
        EXPECT_FALSE (processor.presets.loadPreset (index, true)) << index;
    }

    processor.presets.searchText = "matches nothing";
    // Search text matching nothing empties the filtered list, the index falls to -1, and index 0
    // is then refused because indexes count into the filtered list.
    EXPECT_TRUE (processor.presets.getFilteredPresets().empty());
    EXPECT_EQ (processor.presets.currentPresetIndex, -1);
    EXPECT_FALSE (processor.presets.loadPreset (0, true));
    EXPECT_EQ (processor.presets.currentPreset, before);
}

TEST_F (PresetSelection, FiltersByCategorySearchAndFileCategories)
{
    // Every preset by default.
    EXPECT_EQ (filteredNames().size(), processor.presets.allPresets.size());

    // Only favourites under the FAVOURITES pack.
    find ("LIMIT")->setFavourite (true);
    find ("BEHIND")->setFavourite (true);
    processor.presets.selectedCategory = pack ("FAVOURITES");
    // Favourites come out in name order, not the order they were marked in.
    EXPECT_EQ (filteredNames(), (std::vector<juce::String> { "BEHIND", "LIMIT" }));

    processor.presets.selectedCategory = pack ("FACTORY");
    EXPECT_EQ (filteredNames().size(), 18u);
    processor.presets.selectedCategory = pack ("USER");
    EXPECT_TRUE (filteredNames().empty());
    processor.presets.selectedCategory = nullptr;

    // The search ignores case.
    for (const char* text : { "big", "BIG WALL", "bIg w" })
    {
        // Matching ignores case and finds the text anywhere in a name, as "wall" finds THE BIG
        // WALL further down.
        processor.presets.searchText = text;
        EXPECT_EQ (filteredNames(), (std::vector<juce::String> { "THE BIG WALL" })) << text;
    }
    processor.presets.searchText = "hard";
    EXPECT_EQ (filteredNames(), (std::vector<juce::String> { "HARD COMPRESSOR", "HARD SIDECHAIN" }));
    processor.presets.searchText = {};

    // A category filter lists only presets whose file carries one of its texts.
    find ("CHAMPION")->fileCategories = { "bass", "drums" };
    find ("BASIC")->fileCategories = { "vocals" };
    // A preset passes when any of its file categories is in the filter, so "vocals" or "bass"
    // admits both BASIC and CHAMPION.
    processor.presets.categoryFilter = { "drums" };
    EXPECT_EQ (filteredNames(), (std::vector<juce::String> { "CHAMPION" }));
    processor.presets.categoryFilter = { "vocals", "bass" };
    EXPECT_EQ (filteredNames(), (std::vector<juce::String> { "BASIC", "CHAMPION" }));

    // All three tests together.
    processor.presets.selectedCategory = pack ("FAVOURITES");
    // Neither CHAMPION nor BASIC is a favourite, so adding the FAVOURITES pack leaves nothing.
    EXPECT_TRUE (filteredNames().empty());
}

TEST_F (PresetSelection, CurrentIndexFollowsTheSelectedPresetInTheFilteredList)
{
    ASSERT_TRUE (processor.presets.selectPresetByName ("LIMIT", true));
    processor.presets.searchText = "li";
    EXPECT_EQ (filteredNames(), (std::vector<juce::String> { "LIGHT BOOST", "LIMIT" }));
    // LIMIT is the second of the two names containing "li", so its index in the filtered list is
    // 1.
    EXPECT_EQ (processor.presets.currentPresetIndex, 1);

    processor.presets.searchText = "wall";
    // The result is discarded; the call is made for the index it refreshes, -1 here since LIMIT
    // does not contain "wall".
    processor.presets.getFilteredPresets();
    EXPECT_EQ (processor.presets.currentPresetIndex, -1);

    processor.presets.searchText = {};
    // With no filter call made, the index is refreshed explicitly, and in the full list it points
    // at LIMIT again.
    processor.presets.updateCurrentPresetIndex();
    EXPECT_EQ (processor.presets.allPresets[static_cast<std::size_t> (processor.presets.currentPresetIndex)]->name,
               "LIMIT");
}

TEST (PresetOrder, DefaultFirstThenCharacterCodeOrder)
{
    const juce::ValueTree state ("Parameters");
    PresetPack pack ("FACTORY", PresetPack::archive);
    auto make = [&] (const char* name) { return PresetEntry (name, state, &pack, false, {}, {}, {}); };

    // The two-argument constructor makes the default entry, named DEFAULT.
    PresetEntry defaultEntry (state, &pack);
    auto attackBoost = make ("ATTACK BOOST");
    auto basic = make ("BASIC");
    auto digits = make ("80S SQUASH");
    auto lower = make ("aaa");
    auto zzz = make ("ZZZ");

    std::vector<PresetEntry*> list { &zzz, &basic, &lower, &attackBoost, &defaultEntry, &digits };
    std::sort (list.begin(), list.end(), presetLess);
    std::vector<juce::String> names;
    for (auto* e : list)
        names.push_back (e->name);
    // DEFAULT leads; the rest follow character codes, so digits come before capitals and "aaa"
    // after "ZZZ".
    EXPECT_EQ (names, (std::vector<juce::String> { "DEFAULT", "80S SQUASH", "ATTACK BOOST", "BASIC", "ZZZ", "aaa" }));

    PresetPack all ("ALL", PresetPack::all), user ("USER", PresetPack::user),
        favourites ("FAVOURITES", PresetPack::favourites), maker ("MAKER", PresetPack::maker),
        other ("OTHER", PresetPack::archive), another ("ANOTHER", PresetPack::archive);
    std::vector<PresetPack*> packs { &other, &favourites, &maker, &another, &user, &all };
    std::sort (packs.begin(), packs.end(), packLess);
    std::vector<juce::String> packNames;
    for (auto* p : packs)
        packNames.push_back (p->name);
    // ALL, USER, FAVOURITES and MAKER come first in that fixed order; archive packs follow by
    // name.
    EXPECT_EQ (packNames, (std::vector<juce::String> { "ALL", "USER", "FAVOURITES", "MAKER", "ANOTHER", "OTHER" }));
}

TEST (PresetOrder, FavouriteMarksAddAndRemoveTheCategory)
{
    PresetPack pack ("FACTORY", PresetPack::archive);
    // The constructor puts ALL ahead of the categories it is given.
    PresetEntry entry ("X", juce::ValueTree ("Parameters"), &pack, false, { "FACTORY" }, {}, {});

    entry.setFavourite (true);
    entry.setFavourite (true);
    EXPECT_TRUE (entry.isFavourite);
    // Each mark appends FAVOURITES, so marking twice leaves two copies while isFavourite is only a
    // flag; unmarking below removes every copy.
    EXPECT_EQ (entry.categories, (std::vector<juce::String> { "ALL", "FACTORY", "FAVOURITES", "FAVOURITES" }));

    entry.setFavourite (false);
    EXPECT_FALSE (entry.isFavourite);
    EXPECT_EQ (entry.categories, (std::vector<juce::String> { "ALL", "FACTORY" }));
}

TEST (PresetOrder, EntryStateIsADeepCopy)
{
    juce::ValueTree state ("Parameters");
    juce::ValueTree child ("PARAM");
    child.setProperty ("id", "Threshold", nullptr).setProperty ("value", -10.0, nullptr);
    state.appendChild (child, nullptr);

    PresetEntry entry ("X", state, nullptr, false, {}, {}, {});
    // Changed after the entry was made; the entry's own tree still holds -10.
    child.setProperty ("value", -30.0, nullptr);
    EXPECT_DOUBLE_EQ (static_cast<double> (entry.state.getChild (0).getProperty ("value")), -10.0);
}
} // namespace
