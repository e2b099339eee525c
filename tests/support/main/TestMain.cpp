#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// Every test program runs with JUCE's message manager and a scoped temporary home folder, so that
// presets and settings never touch the user's own files.
#include "support/TestEnvironment.h"

namespace
{
// The cases of a program run one after another in one process (CTest runs the program in a few
// shards, not a process per case). Each case gets a fresh home of its own all the same, so that
// presets and settings one case leaves behind are never what the next one finds.
class FreshHomePerCase : public ::testing::EmptyTestEventListener
{
public:
    void OnTestIterationStart (const ::testing::UnitTest&, int) override
    {
        // GoogleTest has picked this shard's cases (and printed which shard it is) by now. A case
        // that starts this program again as a child of its own, with a filter for the cases it
        // wants, must have them all run there, not that filter's share of this shard.
        ::unsetenv ("GTEST_TOTAL_SHARDS");
        ::unsetenv ("GTEST_SHARD_INDEX");
    }

    void OnTestStart (const ::testing::TestInfo&) override { home = std::make_unique<ostrel::test::ScopedTempHome>(); }
    void OnTestEnd (const ::testing::TestInfo&) override { home.reset(); }

private:
    std::unique_ptr<ostrel::test::ScopedTempHome> home;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc == 3 && std::strcmp (argv[1], ostrel::test::drivenInstanceArgument) == 0)
    {
        if (ostrel::test::drivenInstanceServer == nullptr)
            return 127;
        {
            const juce::ScopedJuceInitialiser_GUI juce;
            ostrel::test::drivenInstanceServer (std::atoi (argv[2]));
        }
        // As a helper that ends by itself: no leak report of the framework's singletons.
        std::_Exit (0);
    }
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new ostrel::test::JuceEnvironment());
    ::testing::UnitTest::GetInstance()->listeners().Append (new FreshHomePerCase());
    return RUN_ALL_TESTS();
}
