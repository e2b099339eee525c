#include "RawVst3Host.h"
#include "support/DeadlockWatchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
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

// Loads and activates the plug-in, bounded by the deadlock's deadline: empty when loaded, else
// what failed.
std::string loadUnderWatchdog (RawVst3Host& host, RawVst3Host::Reactivation how)
{
    const ostrel::test::DeadlockWatchdog watchdog ("loading and activating the plug-in");
    return host.load (reactivatingHostModulePath(), how);
}

const char* reactivationName (RawVst3Host::Reactivation how)
{
    switch (how)
    {
        case RawVst3Host::Reactivation::onTheReportingThread: return "on the reporting thread";
        case RawVst3Host::Reactivation::onAThreadOfItsOwn: return "on a thread the host waits for";
        case RawVst3Host::Reactivation::elsewhere: return "on the host's own thread, after it answered";
    }
    return "?";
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
        const auto error = loadUnderWatchdog (host, GetParam());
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
// A host that reactivates the plug-in at other rates on a thread of its own, as its rate changes,
// while its audio thread automates LookAhead and the plug-in's message thread reports each change
// to it: it reads the latency right after every activation, and it is the one the activation
// prepared, whether the host answers the report slowly, reactivates inside it or on a thread it
// waits for there. The host ends holding the latency of its last LookAhead at its last rate.
struct ActivatingHostCase
{
    RawVst3Host::Reactivation inTheReport;
    int answerMilliseconds;
};

// The latency of each LookAhead choice (0, 2 and 5 ms, truncated) at the rates the host picks.
struct RateLatencies
{
    double rate;
    int32_t samples[3];
};
constexpr RateLatencies rateLatencies[] = {
    { 22050.0, { 0, 44, 110 } },  { 44100.0, { 0, 88, 220 } },  { 48000.0, { 0, 96, 239 } },
    { 88200.0, { 0, 176, 440 } }, { 96000.0, { 0, 192, 479 } },
};

int32_t latencyAt (double lookAhead, double rate)
{
    const auto choice = static_cast<std::size_t> (std::lround (lookAhead * 2.0));
    for (const auto& entry : rateLatencies)
        if (entry.rate == rate)
            return entry.samples[choice];
    return -1;
}

class ActivatingVst3Host : public ::testing::TestWithParam<ActivatingHostCase>
{
};

TEST_P (ActivatingVst3Host, EveryActivationReadsThePreparedLatency)
{
    const auto hostCase = GetParam();
    RawVst3Host host;
    host.answerTime = std::chrono::milliseconds (hostCase.answerMilliseconds);
    {
        const auto error = loadUnderWatchdog (host, hostCase.inTheReport);
        ASSERT_TRUE (error.empty()) << error;
    }
    const auto lookAhead = host.parameterId (u"LookAhead");
    ASSERT_GE (lookAhead, 0) << "no parameter titled LookAhead";
    host.expectedLatency = latencyAt;

    constexpr int activations = 150;
    std::atomic<bool> playing { true };
    std::thread audio (
        [&]
        {
            std::minstd_rand draw (7);
            while (playing)
            {
                const double automated = 0.5 * static_cast<double> (draw() % 3);
                host.processBlock (static_cast<Steinberg::Vst::ParamID> (lookAhead), automated);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
    {
        const ostrel::test::DeadlockWatchdog watchdog (std::string ("activations beside reports reactivating ")
                                                       + reactivationName (hostCase.inTheReport));
        while (host.blocks.load() == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        std::minstd_rand draw (11);
        for (int i = 0; i < activations; ++i)
        {
            host.reactivateAt (rateLatencies[draw() % std::size (rateLatencies)].rate);
            std::this_thread::sleep_for (std::chrono::milliseconds (4 + static_cast<int> (draw() % 11)));
        }
        playing = false;
        audio.join();

        // The last change's report reaches the host, and every report returns. (The plug-in's own
        // message thread reports it, out of the test's reach: the wait ends well before the
        // deadlock's deadline, so that a report that never comes fails here with the figures.)
        const auto lastLatency = latencyAt (host.lastLookAheadProcessed(), host.rateNow());
        auto settled = [&]
        {
            return host.latency() == lastLatency && host.believedLatency.load() == lastLatency
                   && host.latencyChangesReturned.load() == host.latencyChanges.load();
        };
        const auto deadline = std::chrono::steady_clock::now() + ostrel::test::DeadlockWatchdog::deadline / 2;
        while (! settled() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        EXPECT_EQ (host.latency(), lastLatency);
        EXPECT_EQ (host.believedLatency.load(), lastLatency) << "the latency the host believes at the end";
    }
    EXPECT_GE (host.activationsChecked.load(), activations);
    EXPECT_EQ (host.staleActivations.load(), 0)
        << "of " << host.activationsChecked.load() << " activations; the first: " << host.firstStaleActivation;
    RecordProperty ("activationsChecked", host.activationsChecked.load());
    RecordProperty ("latencyChanges", host.latencyChanges.load());

    const ostrel::test::DeadlockWatchdog watchdog ("unloading the plug-in");
    host.unload();
}

std::string activatingCaseName (const ::testing::TestParamInfo<ActivatingHostCase>& param)
{
    switch (param.param.inTheReport)
    {
        case RawVst3Host::Reactivation::onTheReportingThread: return "ReactivatingOnTheReportingThread";
        case RawVst3Host::Reactivation::onAThreadOfItsOwn: return "ReactivatingOnAThreadItWaitsFor";
        case RawVst3Host::Reactivation::elsewhere: return "AnsweringSlowly";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P (Hosts, ActivatingVst3Host,
                          ::testing::Values (ActivatingHostCase { RawVst3Host::Reactivation::elsewhere, 20 },
                                             ActivatingHostCase { RawVst3Host::Reactivation::onTheReportingThread, 0 },
                                             ActivatingHostCase { RawVst3Host::Reactivation::onAThreadOfItsOwn, 0 }),
                          activatingCaseName);

// Waits a while for done: the plug-in's own message thread reports, out of the test's reach.
template <typename Done>
bool waitFor (Done&& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (3);
    while (! done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return done();
}

// The plug-in holds the latency, the host believes it, and every report has returned.
bool settledAt (RawVst3Host& host, int32_t latency)
{
    return host.believedLatency.load() == latency && host.latency() == latency
           && host.latencyChangesReturned.load() == host.latencyChanges.load();
}

// A host that reactivates inside a report reads the latency of its activation then, while the
// framework's wrapper holds the value it reported last and tells the host of a change only when
// the latency differs from that one. When the latency goes back to the reported value after the
// host read another one, the host must still hear of it: a host that believes a latency the
// plug-in no longer has compensates its delay wrongly for good.
TEST (LatencyBelievedByTheHost, ALatencyThatGoesBackToTheLastReportedOneAfterAReactivationReachesTheHost)
{
    RawVst3Host host;
    {
        const auto error = loadUnderWatchdog (host, RawVst3Host::Reactivation::onTheReportingThread);
        ASSERT_TRUE (error.empty()) << error;
    }
    const auto lookAhead = static_cast<Steinberg::Vst::ParamID> (host.parameterId (u"LookAhead"));

    // LookAhead 5 ms at 44.1 kHz: the host hears of 220.
    host.processBlock (lookAhead, 1.0);
    ASSERT_TRUE (waitFor ([&] { return settledAt (host, 220); })) << "believed " << host.believedLatency.load();

    // Inside the next report (of 0), the host's audio thread runs a block at LookAhead 2 ms before
    // the host reactivates (it reads 88 after activating) and one at LookAhead 0 after it.
    std::atomic<int> inReport { 0 };
    host.beforeReactivationInRestart = [&]
    {
        if (inReport == 0)
            std::thread ([&] { host.processBlock (lookAhead, 0.5); }).join();
    };
    host.afterReactivationInRestart = [&]
    {
        if (inReport++ == 0)
            std::thread ([&] { host.processBlock (lookAhead, 0.0); }).join();
    };
    {
        const ostrel::test::DeadlockWatchdog watchdog ("a report with blocks on either side of a reactivation");
        host.processBlock (lookAhead, 0.0);
        ASSERT_TRUE (waitFor ([&] { return inReport.load() > 0; })) << "no report of LookAhead 0";
        const bool settled = waitFor ([&] { return settledAt (host, 0); });
        EXPECT_TRUE (settled) << "the plug-in's latency is " << host.latency() << ", the host believes "
                              << host.believedLatency.load() << " (read " << host.latencyAfterReactivation.load()
                              << " after its reactivation inside the report; " << host.latencyChanges.load()
                              << " latency change(s) heard)";
    }
    host.beforeReactivationInRestart = nullptr;
    host.afterReactivationInRestart = nullptr;
    const ostrel::test::DeadlockWatchdog watchdog ("unloading the plug-in");
    host.unload();
}

// The same with a host that answers the report slowly and meanwhile changes its rate on a thread
// of its own (it reads 96 after activating at 48 kHz), its audio thread bringing LookAhead back
// to 0 before the report returns.
TEST (LatencyBelievedByTheHost, ALatencyThatGoesBackToTheLastReportedOneAfterARateChangeReachesASlowHost)
{
    RawVst3Host host;
    host.answerTime = std::chrono::milliseconds (300);
    {
        const auto error = loadUnderWatchdog (host, RawVst3Host::Reactivation::elsewhere);
        ASSERT_TRUE (error.empty()) << error;
    }
    const auto lookAhead = static_cast<Steinberg::Vst::ParamID> (host.parameterId (u"LookAhead"));

    host.processBlock (lookAhead, 1.0);
    ASSERT_TRUE (waitFor ([&] { return settledAt (host, 220); })) << "believed " << host.believedLatency.load();

    const ostrel::test::DeadlockWatchdog watchdog ("a slow report beside a rate change");
    const int changesBefore = host.latencyChanges.load();
    host.processBlock (lookAhead, 0.0);
    // The report of 0 is under way (the host takes its time to answer it).
    ASSERT_TRUE (waitFor ([&] { return host.latencyChanges.load() > changesBefore; })) << "no report of LookAhead 0";
    host.processBlock (lookAhead, 0.5);
    host.reactivateAt (48000.0);
    const int32_t readAfterActivating = host.latencyAfterReactivation.load();
    host.processBlock (lookAhead, 0.0);
    ASSERT_LT (host.latencyChangesReturned.load(), host.latencyChanges.load()) << "the report returned too soon";

    const bool settled = waitFor ([&] { return settledAt (host, 0); });
    EXPECT_TRUE (settled) << "the plug-in's latency is " << host.latency() << ", the host believes "
                          << host.believedLatency.load() << " (read " << readAfterActivating
                          << " after activating at 48 kHz; " << host.latencyChanges.load()
                          << " latency change(s) heard)";
    host.unload();
}
} // namespace reactivatinghost
