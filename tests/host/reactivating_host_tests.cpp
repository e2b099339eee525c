#include "RawVst3Host.h"
#include "support/DeadlockWatchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

// Through the built VST3, a host that deactivates and reactivates the plug-in inside every
// latency change while its audio thread automates LookAhead: each report returns, and the host
// ends holding the latency of the look-ahead it asked for.

namespace reactivatinghost
{
using rawhost::RawVst3Host;

std::string reactivatingHostModulePath()
{
    return std::string (OSTREL_VST3_BUNDLE) + "/Contents/x86_64-linux/Ostrel Compressor.so";
}

const char* reactivationName (RawVst3Host::Reactivation how)
{
    return how == RawVst3Host::Reactivation::onTheReportingThread ? "on the reporting thread"
                                                                  : "on a thread the host waits for";
}

// LookAhead as the host automates it (normalised: 0, 1 and 2 over 0..1) and the latency each
// gives at 44.1 kHz (0, 2 and 5 ms, truncated).
struct AutomatedLookAhead
{
    double normalised;
    int samples;
};
constexpr AutomatedLookAhead automatedLookAheads[] = {
    { 1.0, 220 }, { 0.5, 88 }, { 0.0, 0 }, { 1.0, 220 }, { 0.0, 0 }
};

class ReactivatingVst3Host : public ::testing::TestWithParam<RawVst3Host::Reactivation>
{
};

TEST_P (ReactivatingVst3Host, EveryLatencyChangeReturnsAndTheLastLatencyHolds)
{
    RawVst3Host host;
    {
        const ostrel::test::DeadlockWatchdog watchdog ("loading and activating the plug-in");
        const auto error = host.load (reactivatingHostModulePath(), GetParam());
        ASSERT_TRUE (error.empty()) << error;
    }
    const auto lookAhead = host.parameterId (u"LookAhead");
    ASSERT_GE (lookAhead, 0) << "no parameter titled LookAhead";

    std::atomic<double> automated { 0.0 };
    std::atomic<bool> playing { true };
    std::thread audio (
        [&]
        {
            while (playing)
            {
                host.processBlock (static_cast<Steinberg::Vst::ParamID> (lookAhead), automated.load());
                // Paced roughly as a host's blocks are, rather than spinning against the
                // plug-in's message thread on a loaded machine.
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

    int changesBefore = host.latencyChanges.load();
    for (const auto& step : automatedLookAheads)
    {
        automated = step.normalised;
        // The plug-in's own message thread finds the automated change and reports it; the host
        // waits for that (its timer is out of a test's reach), bounded by a deadline that only a
        // lost report or a hang reaches.
        const auto deadline = std::chrono::steady_clock::now() + ostrel::test::DeadlockWatchdog::deadline;
        auto settled = [&]
        {
            return host.latencyChanges.load() > changesBefore
                   && host.latencyChangesReturned.load() == host.latencyChanges.load()
                   && host.latencyAfterReactivation.load() == step.samples;
        };
        while (! settled() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        if (host.latencyChangesReturned.load() != host.latencyChanges.load())
        {
            // The plug-in's threads are stuck: nothing can be unloaded or joined. Stop here.
            std::fprintf (stderr,
                          "\nDEADLOCK: restartComponent(kLatencyChanged), reactivating %s, did not return within "
                          "%d s (LookAhead %.1f, %d change(s) begun, %d returned, %d block(s) processed); the "
                          "test program stops here.\n",
                          reactivationName (GetParam()),
                          static_cast<int> (ostrel::test::DeadlockWatchdog::deadline.count()), step.normalised,
                          host.latencyChanges.load(), host.latencyChangesReturned.load(), host.blocks.load());
            std::fflush (stderr);
            std::abort();
        }
        EXPECT_TRUE (settled()) << "LookAhead " << step.normalised << ": " << host.latencyChanges.load()
                                << " latency change(s), latency after the last reactivation "
                                << host.latencyAfterReactivation.load() << ", expected " << step.samples;
        changesBefore = host.latencyChanges.load();
    }

    playing = false;
    audio.join();
    EXPECT_EQ (host.latency(), automatedLookAheads[std::size (automatedLookAheads) - 1].samples);
    EXPECT_GE (host.latencyChanges.load(), static_cast<int> (std::size (automatedLookAheads)));
    EXPECT_EQ (host.reactivations.load(), host.latencyChangesReturned.load())
        << "every latency change the host heard of outside a reactivation reactivated it";
    RecordProperty ("latencyChanges", host.latencyChanges.load());
    RecordProperty ("blocks", host.blocks.load());

    const ostrel::test::DeadlockWatchdog watchdog ("unloading the plug-in");
    host.unload();
}

std::string reactivationCaseName (const ::testing::TestParamInfo<RawVst3Host::Reactivation>& param)
{
    return param.param == RawVst3Host::Reactivation::onTheReportingThread ? "OnTheReportingThread"
                                                                          : "OnAThreadOfItsOwn";
}

INSTANTIATE_TEST_SUITE_P (Reactivation, ReactivatingVst3Host,
                          ::testing::Values (RawVst3Host::Reactivation::onTheReportingThread,
                                             RawVst3Host::Reactivation::onAThreadOfItsOwn),
                          reactivationCaseName);
} // namespace reactivatinghost
