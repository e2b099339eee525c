// A mark the user made that could not be stored at that moment (the settings file could not be read
// or written) is kept until a save stores it, whatever the preset list shows meanwhile, or until a
// read finds the file holding it already: then it is settled, and what another instance or process
// changes afterwards stands. A deleted preset takes its mark with it, wherever it was deleted. Each
// holds for instances in one process (a host with two tracks) and in processes of their own.
#include "DrivenInstances.h"

#include "core/presets/PresetLocations.h"
#include "core/processor/CompressorProcessor.h"
#include "support/PresetLookup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using ostrel::test::DrivenInstance;
using ostrel::test::makeInstance;

// The favourites a plug-in opened afterwards shows.
juce::String favouritesOfTheNextInstance()
{
    CompressorProcessor next;
    return ostrel::test::favouriteNames (next);
}

const char* whereOf (bool ownProcess)
{
    return ownProcess ? "in_a_process_of_its_own" : "in_the_test_process";
}

// --- A mark on a preset the list does not show at that moment.

struct UnlistedCase
{
    const char* mark;    // "star" or "unstar", clicked on MINE while the file cannot be read
    const char* failure; // what keeps the file from being read
    bool byClosing;      // stored by the last try when the plug-in closes, else by the next star
    const char* kept;
};

void PrintTo (const UnlistedCase& c, std::ostream* os)
{
    *os << c.mark << " during " << c.failure << (c.byClosing ? ", stored when closing" : ", stored by a star");
}

class MarkOnAnUnlistedPreset : public ::testing::TestWithParam<UnlistedCase>
{
};

// The user marks MINE while the settings file cannot be read and deletes another preset, whose
// rescan cannot read MINE's file either, so MINE is not listed when the file can be read again.
TEST_P (MarkOnAnUnlistedPreset, IsStoredOnceTheFileCanBeRead)
{
    const auto& c = GetParam();
    // Descriptors are used up for real only in a process of its own.
    const bool ownProcess = std::string (c.failure) == "out of descriptors";
    {
        const auto a = makeInstance (ownProcess);
        ASSERT_EQ (a->ask ("star BASIC"), "stored");
        ASSERT_EQ (a->ask ("save Mine"), "saved");
        ASSERT_EQ (a->ask ("save Other"), "saved");
        if (std::string (c.mark) == "unstar")
        {
            ASSERT_EQ (a->ask ("star MINE"), "stored");
        }

        ASSERT_EQ (a->ask (c.failure), "done");
        EXPECT_EQ (a->ask (std::string (c.mark) + " MINE"), "not stored");
        EXPECT_EQ (a->ask ("delete OTHER"), "deleted");
        EXPECT_EQ (a->ask ("unstored"), "yes");
        ASSERT_EQ (a->ask (ownProcess ? "descriptors back" : "readable"), "done");

        if (c.byClosing)
            EXPECT_EQ (a->ask ("close"), "done");
        else
        {
            EXPECT_EQ (a->ask ("star CHAMPION"), "stored");
            EXPECT_EQ (a->ask ("unstored"), "no");
        }
    }
    EXPECT_EQ (favouritesOfTheNextInstance(), juce::String (c.kept));
}

INSTANTIATE_TEST_SUITE_P (UnstoredMarks, MarkOnAnUnlistedPreset,
                          ::testing::Values (UnlistedCase { "star", "unreadable", false, "BASIC,CHAMPION,MINE" },
                                             UnlistedCase { "star", "unreadable", true, "BASIC,MINE" },
                                             UnlistedCase { "star", "out of descriptors", false,
                                                            "BASIC,CHAMPION,MINE" },
                                             UnlistedCase { "star", "out of descriptors", true, "BASIC,MINE" },
                                             UnlistedCase { "unstar", "unreadable", false, "BASIC,CHAMPION" },
                                             UnlistedCase { "unstar", "unreadable", true, "BASIC" },
                                             UnlistedCase { "unstar", "out of descriptors", false, "BASIC,CHAMPION" },
                                             UnlistedCase { "unstar", "out of descriptors", true, "BASIC" }),
                          [] (const auto& test)
                          {
                              const auto& c = test.param;
                              return std::string (c.mark) + "_"
                                     + juce::String (c.failure).replaceCharacter (' ', '_').toStdString()
                                     + (c.byClosing ? "_stored_when_closing" : "_stored_by_a_star");
                          });

// --- A mark the file catches up with.

struct CaughtUpCase
{
    const char* what;
    const char* startStored; // starred (and stored) by B before A's click, or nothing
    const char* aMark;       // A's click on LIMIT while it cannot read the file
    const char* bFirst;      // B's click on LIMIT, which puts the file where A wants it
    const char* shownByA;    // A's browser opened then
    const char* bThen;       // B's later click on LIMIT, the user's last word on it
    const char* shownThen;   // A's browser opened again
    const char* kept;        // once A stars CHAMPION
};

void PrintTo (const CaughtUpCase& c, std::ostream* os)
{
    *os << c.what;
}

class MarkTheFileCaughtUpWith : public ::testing::TestWithParam<std::tuple<CaughtUpCase, bool>>
{
};

TEST_P (MarkTheFileCaughtUpWith, IsSettledAndLeavesTheOtherInstancesLaterClickStanding)
{
    const auto& [c, ownProcess] = GetParam();
    {
        const auto a = makeInstance (ownProcess);
        const auto b = makeInstance (false);
        if (*c.startStored != 0)
        {
            ASSERT_EQ (b->ask (std::string ("star ") + c.startStored), "stored");
        }
        a->ask ("open");

        ASSERT_EQ (a->ask ("out of descriptors"), "done");
        EXPECT_EQ (a->ask (std::string (c.aMark) + " LIMIT"), "not stored");
        ASSERT_EQ (a->ask ("descriptors back"), "done");

        EXPECT_EQ (b->ask (std::string (c.bFirst) + " LIMIT"), "stored");
        EXPECT_EQ (a->ask ("open"), std::string (c.shownByA));
        EXPECT_EQ (a->ask ("unstored"), "no") << "the file already holds the mark";

        EXPECT_EQ (b->ask (std::string (c.bThen) + " LIMIT"), "stored");
        EXPECT_EQ (a->ask ("open"), std::string (c.shownThen));
        EXPECT_EQ (a->ask ("star CHAMPION"), "stored");
    }
    EXPECT_EQ (favouritesOfTheNextInstance(), juce::String (c.kept));
}

INSTANTIATE_TEST_SUITE_P (
    UnstoredMarks, MarkTheFileCaughtUpWith,
    ::testing::Combine (::testing::Values (CaughtUpCase { "a star the other instance stored too", "", "star", "star",
                                                          "LIMIT", "unstar", "", "CHAMPION" },
                                           CaughtUpCase { "an unstar the other instance stored too", "LIMIT", "unstar",
                                                          "unstar", "", "star", "LIMIT", "CHAMPION,LIMIT" }),
                        ::testing::Bool()),
    [] (const auto& test)
    {
        return juce::String (std::get<0> (test.param).what).replaceCharacter (' ', '_').toStdString()
               + "_then_undone_by_it_" + whereOf (std::get<1> (test.param));
    });

// --- A mark the file holds already, found by something other than the browser's reread.

// What instance A does while the file holds the mark it could not store: each reads the file and
// must settle that mark.
struct FoundCase
{
    const char* what;
    std::vector<std::pair<std::string, std::string>> steps; // requests to A and their answers
    const char* kept;                                       // once A stars CHAMPION
};

void PrintTo (const FoundCase& c, std::ostream* os)
{
    *os << c.what;
}

class MarkFoundInTheFile : public ::testing::TestWithParam<std::tuple<FoundCase, bool>>
{
};

TEST_P (MarkFoundInTheFile, IsSettledAndLeavesTheOtherInstancesLaterClickStanding)
{
    const auto& [c, ownProcess] = GetParam();
    {
        const auto a = makeInstance (ownProcess);
        const auto b = makeInstance (false);
        ASSERT_EQ (a->ask ("out of descriptors"), "done");
        EXPECT_EQ (a->ask ("star LIMIT"), "not stored");
        ASSERT_EQ (a->ask ("descriptors back"), "done");
        EXPECT_EQ (b->ask ("star LIMIT"), "stored");

        for (const auto& [request, answer] : c.steps)
        {
            EXPECT_EQ (a->ask (request), answer) << request;
        }

        // The user's last word on LIMIT, which A's old star must not undo.
        EXPECT_EQ (b->ask ("unstar LIMIT"), "stored");
        EXPECT_EQ (a->ask ("star CHAMPION"), "stored");
    }
    EXPECT_EQ (favouritesOfTheNextInstance(), juce::String (c.kept));
}

INSTANTIATE_TEST_SUITE_P (
    UnstoredMarks, MarkFoundInTheFile,
    ::testing::Combine (::testing::Values (
                            // The write fails, but the file was read first.
                            FoundCase {
                                "a save whose write failed",
                                { { "disk full", "done" }, { "star BASIC", "not stored" }, { "room back", "done" } },
                                "BASIC,CHAMPION" },
                            FoundCase { "a rescan of the user folder", { { "save Other", "saved" } }, "CHAMPION" }),
                        ::testing::Bool()),
    [] (const auto& test)
    {
        return juce::String (std::get<0> (test.param).what).replaceCharacter (' ', '_').toStdString() + "_"
               + whereOf (std::get<1> (test.param));
    });

// --- A preset deleted elsewhere while its mark was not stored.

struct DeletedElsewhereCase
{
    const char* failure; // what keeps A's star from being stored, or nothing
    const char* back;    // what ends it
    bool ownProcess;     // A in a process of its own
};

void PrintTo (const DeletedElsewhereCase& c, std::ostream* os)
{
    *os << (*c.failure != 0 ? c.failure : "no failure") << ", " << whereOf (c.ownProcess);
}

class MarkOnAPresetDeletedElsewhere : public ::testing::TestWithParam<DeletedElsewhereCase>
{
};

// A stars MINE, stored or not; another instance deletes MINE; A rescans, with every read working,
// and stores its marks. A new MINE saved afterwards is not a favourite.
TEST_P (MarkOnAPresetDeletedElsewhere, GoesWithThePreset)
{
    const auto& c = GetParam();
    const bool failing = *c.failure != 0;
    {
        const auto a = makeInstance (c.ownProcess);
        ASSERT_EQ (a->ask ("save Mine"), "saved");
        // Opened once MINE exists, so that it lists MINE and can delete it.
        const auto b = makeInstance (false);
        if (failing)
        {
            ASSERT_EQ (a->ask (c.failure), "done");
        }
        EXPECT_EQ (a->ask ("star MINE"), failing ? "not stored" : "stored");
        if (failing)
        {
            ASSERT_EQ (a->ask (c.back), "done");
        }

        EXPECT_EQ (b->ask ("delete MINE"), "deleted");
        EXPECT_EQ (a->ask ("save Other"), "saved"); // the rescan finds MINE gone
        EXPECT_EQ (a->ask ("unstored"), "no") << "the star of the deleted MINE is still to be stored";
        EXPECT_EQ (a->ask ("star CHAMPION"), "stored");
    }
    {
        CompressorProcessor saver;
        ASSERT_TRUE (saver.presets.savePreset ("Mine", {}).saved);
        EXPECT_EQ (ostrel::test::favouriteNames (saver), juce::String ("CHAMPION"));
    }
    EXPECT_EQ (favouritesOfTheNextInstance(), juce::String ("CHAMPION"))
        << "the new MINE is a favourite in the next instance";
}

INSTANTIATE_TEST_SUITE_P (UnstoredMarks, MarkOnAPresetDeletedElsewhere,
                          ::testing::Values (DeletedElsewhereCase { "input/output errors", "readable", true },
                                             DeletedElsewhereCase { "out of descriptors", "descriptors back", true },
                                             DeletedElsewhereCase { "input/output errors", "readable", false },
                                             DeletedElsewhereCase { "", "", true },
                                             DeletedElsewhereCase { "", "", false }),
                          [] (const auto& test)
                          {
                              const auto& c = test.param;
                              const juce::String failure (*c.failure != 0 ? c.failure : "no failure");
                              return failure.replaceCharacters (" /", "__").toStdString() + "_"
                                     + whereOf (c.ownProcess);
                          });

// A star another instance stored for a preset this one never listed (saved there after this one
// last read the folder) is no gone preset's: a rescan here that does not find its file leaves it.
TEST (UnstoredMarks, AStarOnAPresetThisInstanceNeverListedStays)
{
    {
        const auto a = makeInstance (false);
        const auto b = makeInstance (false);
        ASSERT_EQ (b->ask ("save New"), "saved");
        ASSERT_EQ (b->ask ("star NEW"), "stored");
        EXPECT_EQ (a->ask ("open"), "") << "A has read the star, and does not list NEW";
        ASSERT_TRUE (PresetLocations::userPresetFolder()
                         .getChildFile ("New.zelvk")
                         .moveFileTo (PresetLocations::userPresetFolder().getSiblingFile ("New.zelvk")));
        EXPECT_EQ (a->ask ("save Other"), "saved");
        EXPECT_EQ (a->ask ("star CHAMPION"), "stored");
        ASSERT_TRUE (PresetLocations::userPresetFolder()
                         .getSiblingFile ("New.zelvk")
                         .moveFileTo (PresetLocations::userPresetFolder().getChildFile ("New.zelvk")));
    }
    EXPECT_EQ (favouritesOfTheNextInstance(), juce::String ("CHAMPION,NEW"));
}

// --- A deleted preset's mark.

// Who saves a new MINE once the old one is deleted.
enum class Resaver
{
    sameInstance,
    anotherInstanceHere,
    anotherProcess,
};

const char* nameOf (Resaver r)
{
    switch (r)
    {
        case Resaver::sameInstance: return "the same instance";
        case Resaver::anotherInstanceHere: return "another instance in the process";
        case Resaver::anotherProcess: return "an instance in another process";
    }
    return "";
}

// What keeps the removal of the mark from being stored at once, or nothing.
using DeletedCase = std::tuple<const char*, Resaver>;

class DeletedFavourite : public ::testing::TestWithParam<DeletedCase>
{
};

// Save MINE, star it, delete it, save a new MINE: the new preset is not a favourite.
TEST_P (DeletedFavourite, TakesItsMarkWithIt)
{
    const auto& [fault, resaverKind] = GetParam();
    const bool inTheWay = *fault != 0;
    const bool sameInstance = resaverKind == Resaver::sameInstance;
    {
        // The other instance is opened before MINE exists: its list does not hold MINE.
        const auto a = makeInstance (false);
        const auto other = sameInstance ? nullptr : makeInstance (resaverKind == Resaver::anotherProcess);
        ASSERT_EQ (a->ask ("save Mine"), "saved");
        ASSERT_EQ (a->ask ("star MINE"), "stored");
        if (other != nullptr)
        {
            EXPECT_EQ (other->ask ("open"), "");
        }

        if (inTheWay)
        {
            ASSERT_EQ (a->ask (fault), "done");
        }
        EXPECT_EQ (a->ask ("delete MINE"), "deleted");
        EXPECT_EQ (a->ask ("unstored"), inTheWay ? "yes" : "no");
        EXPECT_EQ (a->ask ("shown"), "");
        a->ask ("room back");
        a->ask ("readable");

        auto& resaver = sameInstance ? *a : *other;
        EXPECT_EQ (resaver.ask ("save Mine"), "saved");
        // Until the removal is stored, another instance reads the mark still in the file.
        if (! inTheWay || sameInstance)
        {
            EXPECT_EQ (resaver.ask ("shown"), "") << "the new MINE shows as a favourite";
            EXPECT_EQ (resaver.ask ("open"), "") << "the new MINE shows as a favourite";
        }
    }
    CompressorProcessor next;
    ASSERT_NE (ostrel::test::findPreset (next, "MINE"), nullptr);
    EXPECT_EQ (ostrel::test::favouriteNames (next), juce::String())
        << "the new MINE is a favourite in the next instance";
}

INSTANTIATE_TEST_SUITE_P (UnstoredMarks, DeletedFavourite,
                          ::testing::Combine (::testing::Values ("", "disk full", "unreadable"),
                                              ::testing::Values (Resaver::sameInstance, Resaver::anotherInstanceHere,
                                                                 Resaver::anotherProcess)),
                          [] (const auto& test)
                          {
                              const char* fault = std::get<0> (test.param);
                              return (juce::String (*fault != 0 ? fault : "stored at once") + " saved again by "
                                      + nameOf (std::get<1> (test.param)))
                                  .replaceCharacter (' ', '_')
                                  .toStdString();
                          });
} // namespace
