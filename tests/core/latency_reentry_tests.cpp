#include "core/processor/CompressorProcessor.h"

#include "ProcessorRig.h"
#include "support/DeadlockWatchdog.h"
#include "support/DrivenTimers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A VST3 host is told to deactivate and reactivate the plug-in when its latency changes, and may
// do so before it returns from the report: on the reporting thread, or on a thread of its own that
// it waits for. Every way the processor reports its latency must come back from such a host, with
// the host left holding the latency the look-ahead asks for.

namespace latencyreentry
{
constexpr double reentryRate = 44100.0;
constexpr int reentryBlock = 512;

// The look-ahead choices and the latency each gives at 44.1 kHz (0, 2 and 5 ms, truncated).
struct LookAheadLatency
{
    float choice;
    int samples;
};
constexpr LookAheadLatency reentryLookAheads[] = { { 2.0f, 220 }, { 1.0f, 88 }, { 0.0f, 0 }, { 2.0f, 220 } };

// Factory presets with each look-ahead choice, so that a load changes the latency.
const char* presetWithLookAhead (float choice)
{
    return choice == 0.0f ? "BASIC" : choice == 1.0f ? "BEHIND" : "LIMIT";
}

enum class Reactivation
{
    onTheReportingThread,
    onAThreadTheHostWaitsFor
};

// Records every latency report as the host reads it: the processor's latency when told.
class HeardLatencies final : public juce::AudioProcessorListener
{
public:
    explicit HeardLatencies (CompressorProcessor& p) : processor (p) { processor.addListener (this); }
    ~HeardLatencies() override { processor.removeListener (this); }

    std::vector<int> heard() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return latencies;
    }

    // Called with each report after it was recorded, on the reporting thread.
    std::function<void()> answer;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.latencyChanged)
            return;
        {
            const std::lock_guard<std::mutex> guard (lock);
            latencies.push_back (processor.getLatencySamples());
        }
        if (answer)
            answer();
    }

    CompressorProcessor& processor;
    mutable std::mutex lock;
    std::vector<int> latencies;
};

// The host: told of a new latency, it reads it, then deactivates and prepares the processor again
// before it returns. Counts how many times it did.
std::shared_ptr<std::atomic<int>> reactivateInEachReport (HeardLatencies& host, CompressorProcessor& processor,
                                                          Reactivation reactivation)
{
    auto reactivated = std::make_shared<std::atomic<int>> (0);
    host.answer = [&processor, reactivation, reactivated]
    {
        auto reactivate = [&processor]
        {
            processor.releaseResources();
            processor.prepareToPlay (reentryRate, reentryBlock);
        };
        if (reactivation == Reactivation::onTheReportingThread)
            reactivate();
        else
            std::thread (reactivate).join();
        ++*reactivated;
    };
    return reactivated;
}

// Sets LookAhead as a host's automation does, off the message thread: the kernel takes the new
// look-ahead at once, and the report is left to the processor's timer or its next preparation.
void setLookAheadOffTheMessageThread (CompressorProcessor& p, float choice)
{
    std::thread ([&p, choice] { dsptest::setReal (p, "LookAhead", choice); }).join();
}

// The ways a latency reaches the host.
enum class ReportPath
{
    timer,       // the audio thread's change, found by the message thread's timer
    editor,      // a change on the message thread, as a control or the randomiser makes it
    presetLoad,  // a preset loaded on the message thread (under the parameter state's lock)
    undo,        // an undo on the message thread (through the parameter state's tree)
    preparation, // a preparation after the audio thread's change
    rateChange,  // a preparation at another rate
};

const char* reportPathName (ReportPath path)
{
    switch (path)
    {
        case ReportPath::timer: return "the timer";
        case ReportPath::editor: return "a change on the message thread";
        case ReportPath::presetLoad: return "a preset load";
        case ReportPath::undo: return "an undo";
        case ReportPath::preparation: return "a preparation";
        case ReportPath::rateChange: return "a preparation at a new rate";
    }
    return "?";
}

// Makes the processor's latency the one of `choice` through `path` and lets the report happen.
void changeLatencyThrough (CompressorProcessor& p, ReportPath path, float choice)
{
    using namespace ostrel::test;
    switch (path)
    {
        case ReportPath::timer:
            setLookAheadOffTheMessageThread (p, choice);
            tickTimer (p.latencyReport);
            break;
        case ReportPath::editor:
            dsptest::setReal (p, "LookAhead", choice);
            deliverPostedMessages();
            break;
        case ReportPath::presetLoad:
            ASSERT_TRUE (p.presets.selectPresetByName (presetWithLookAhead (choice), true));
            deliverPostedMessages();
            break;
        case ReportPath::undo:
            // The choice becomes an undo step; another step follows, and the undo brings it back.
            p.undoManager.beginNewTransaction();
            dsptest::setReal (p, "LookAhead", choice);
            deliverPostedMessages();
            p.undoManager.beginNewTransaction();
            dsptest::setReal (p, "LookAhead", choice == 1.0f ? 0.0f : 1.0f);
            deliverPostedMessages();
            ASSERT_TRUE (p.undoManager.undo());
            deliverPostedMessages();
            break;
        case ReportPath::preparation:
            setLookAheadOffTheMessageThread (p, choice);
            p.prepareToPlay (reentryRate, reentryBlock);
            break;
        case ReportPath::rateChange:
            // Prepared at 48 kHz first (the report of that comes back too), then at 44.1 kHz again.
            setLookAheadOffTheMessageThread (p, choice);
            p.prepareToPlay (48000.0, reentryBlock);
            p.prepareToPlay (reentryRate, reentryBlock);
            break;
    }
}

class LatencyReentry : public ::testing::TestWithParam<std::tuple<ReportPath, Reactivation>>
{
};

// Each report comes back from a host that prepares the processor again inside it, and the host is
// left holding the latency of the look-ahead asked for last.
TEST_P (LatencyReentry, AHostThatReactivatesInsideTheReportGetsItBack)
{
    const auto [path, reactivation] = GetParam();
    CompressorProcessor p;
    p.prepareToPlay (reentryRate, reentryBlock);
    ASSERT_EQ (p.getLatencySamples(), 0);
    HeardLatencies host (p);
    const auto reactivations = reactivateInEachReport (host, p, reactivation);

    std::size_t heardBefore = 0;
    for (const auto& step : reentryLookAheads)
    {
        const std::string where = std::string ("a latency report through ") + reportPathName (path)
                                  + " to a host that reactivates "
                                  + (reactivation == Reactivation::onTheReportingThread ? "on the reporting thread"
                                                                                        : "on a thread it waits for")
                                  + ", look-ahead " + std::to_string (static_cast<int> (step.choice));
        SCOPED_TRACE (where);
        {
            const ostrel::test::DeadlockWatchdog watchdog (where);
            changeLatencyThrough (p, path, step.choice);
        }
        EXPECT_EQ (p.getLatencySamples(), step.samples);
        EXPECT_EQ (p.kernel->latencySamples(), step.samples);
        const auto heard = host.heard();
        ASSERT_GT (heard.size(), heardBefore) << "the host heard of no new latency";
        EXPECT_EQ (heard.back(), step.samples) << "the last latency the host heard of";
        heardBefore = heard.size();
    }
    EXPECT_EQ (reactivations->load(), static_cast<int> (host.heard().size()));
}

std::string reentryCaseName (const ::testing::TestParamInfo<std::tuple<ReportPath, Reactivation>>& param)
{
    static const char* const pathNames[] = { "Timer", "MessageThreadChange", "PresetLoad",
                                             "Undo",  "Preparation",         "RateChange" };
    return std::string (pathNames[static_cast<int> (std::get<0> (param.param))])
           + (std::get<1> (param.param) == Reactivation::onTheReportingThread ? "OnTheReportingThread"
                                                                              : "OnAThreadItWaitsFor");
}

INSTANTIATE_TEST_SUITE_P (
    Paths, LatencyReentry,
    ::testing::Combine (::testing::Values (ReportPath::timer, ReportPath::editor, ReportPath::presetLoad,
                                           ReportPath::undo, ReportPath::preparation, ReportPath::rateChange),
                        ::testing::Values (Reactivation::onTheReportingThread, Reactivation::onAThreadTheHostWaitsFor)),
    reentryCaseName);

// A host that, inside the first report, has another thread change the look-ahead and ask for a
// report of its own, and waits for it: a report that waited for the one in progress would never
// come back, and one made beside it could leave the host holding the older value.
class LateChangeListener final : public juce::AudioProcessorListener
{
public:
    explicit LateChangeListener (CompressorProcessor& p) : processor (p) { processor.addListener (this); }
    ~LateChangeListener() override { processor.removeListener (this); }

    std::vector<int> heard;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.latencyChanged)
            return;
        heard.push_back (processor.getLatencySamples());
        if (heard.size() != 1)
            return;
        std::thread (
            [this]
            {
                dsptest::setReal (processor, "LookAhead", 1.0f);
                processor.updateLatency();
            })
            .join();
    }

    CompressorProcessor& processor;
};

TEST (LatencyReport, AChangeReportedFromAnotherThreadDuringAReportEndsAsTheLastValue)
{
    CompressorProcessor p;
    p.prepareToPlay (reentryRate, reentryBlock);
    LateChangeListener host (p);
    setLookAheadOffTheMessageThread (p, 2.0f);
    {
        const ostrel::test::DeadlockWatchdog watchdog ("a timer report during which another thread reports");
        ostrel::test::tickTimer (p.latencyReport);
        EXPECT_EQ (p.getLatencySamples(), 88) << "the processor holds the other thread's latency once it returned";
        // The other thread's report reaches the host on the message thread's next turn.
        ostrel::test::deliverPostedMessages();
    }
    EXPECT_EQ (host.heard, (std::vector<int> { 220, 88 }));
    EXPECT_EQ (p.getLatencySamples(), 88);
}

// Two threads reporting side by side, one through the timer and one as a preparation does, while
// a third changes the look-ahead: whatever order they run in, each reporter's last report comes
// after the last change, and the host is left holding that change's latency, the last value it
// heard of. (A value worked out before the change and reported after the other's would stay.)
TEST (LatencyReport, ReportsSideBySideLeaveTheLastLatency)
{
    CompressorProcessor p;
    p.prepareToPlay (reentryRate, reentryBlock);
    ostrel::test::stopTimerOf (p.latencyReport);

    HeardLatencies recorder (p);

    constexpr int rounds = 400;
    {
        const ostrel::test::DeadlockWatchdog watchdog ("reports side by side");
        std::atomic<bool> changing { true };
        std::thread automation (
            [&]
            {
                for (int i = 0; i < rounds; ++i)
                    dsptest::setReal (p, "LookAhead", static_cast<float> (i % 3));
                dsptest::setReal (p, "LookAhead", 1.0f);
                changing = false;
            });
        std::thread otherReporter (
            [&]
            {
                while (changing)
                    p.updateLatency();
                p.updateLatency();
            });
        while (changing)
            ostrel::test::tickTimer (p.latencyReport);
        ostrel::test::tickTimer (p.latencyReport);
        automation.join();
        otherReporter.join();
        ostrel::test::deliverPostedMessages();
    }
    EXPECT_EQ (p.getLatencySamples(), 88);
    const auto heard = recorder.heard();
    ASSERT_FALSE (heard.empty());
    EXPECT_EQ (heard.back(), 88);
}
// A host that takes its time to answer the message thread's report: meanwhile a thread of its own
// prepares the processor at another rate and reads the latency as soon as that returns, as a VST3
// host does right after it activates the plug-in. The preparation holds its own latency then,
// whatever the report under way is doing, and the host hears of it too.
TEST (LatencyReport, APreparationReturnsHoldingItsLatencyWhileTheMessageThreadReports)
{
    CompressorProcessor p;
    p.prepareToPlay (reentryRate, reentryBlock);
    HeardLatencies host (p);

    std::promise<int> readAfterPreparing;
    auto read = readAfterPreparing.get_future();
    std::thread preparer;
    bool prepared = false;
    host.answer = [&]
    {
        if (std::exchange (prepared, true))
            return;
        preparer = std::thread (
            [&]
            {
                p.releaseResources();
                p.prepareToPlay (96000.0, reentryBlock);
                readAfterPreparing.set_value (p.getLatencySamples());
            });
        // The answer takes as long as the other thread's preparation, however long that is.
        read.wait_for (ostrel::test::DeadlockWatchdog::deadline);
    };

    setLookAheadOffTheMessageThread (p, 2.0f);
    {
        const ostrel::test::DeadlockWatchdog watchdog ("a slow host's report with a preparation beside it");
        ostrel::test::tickTimer (p.latencyReport);
        preparer.join();
        EXPECT_EQ (read.get(), 479) << "the latency read right after a preparation at 96 kHz (5 ms)";
        ostrel::test::deliverPostedMessages();
    }
    EXPECT_EQ (host.heard(), (std::vector<int> { 220, 479 })) << "the host hears of the prepared latency too";
    EXPECT_EQ (p.getLatencySamples(), 479);
}

// A host that changes the latency again inside every report (it reactivates, and its first block
// carries the next look-ahead) gets one report per turn of the message thread: the editor paints
// and the timers tick between them. Each next value still reaches it, on the turns that follow.
TEST (LatencyReport, AHostThatChangesTheLatencyInEveryReportGetsOneReportPerTurn)
{
    CompressorProcessor p;
    p.prepareToPlay (reentryRate, reentryBlock);
    ostrel::test::stopTimerOf (p.latencyReport);
    HeardLatencies host (p);

    constexpr int changesInReports = 40;
    int changesMade = 0;
    host.answer = [&]
    {
        if (changesMade == changesInReports)
            return;
        ++changesMade;
        p.releaseResources();
        setLookAheadOffTheMessageThread (p, static_cast<float> (changesMade % 3));
        p.prepareToPlay (reentryRate, reentryBlock);
    };

    setLookAheadOffTheMessageThread (p, 2.0f);
    const ostrel::test::DeadlockWatchdog watchdog ("reports to a host that changes the latency in each");
    ostrel::test::tickTimer (p.latencyReport);
    EXPECT_EQ (host.heard().size(), 1u) << "reports in one turn of the message thread";

    for (int turn = 0; turn < 4 * changesInReports && changesMade < changesInReports; ++turn)
        ostrel::test::deliverPostedMessages();
    ostrel::test::deliverPostedMessages();
    EXPECT_EQ (changesMade, changesInReports) << "each next latency reached the host";
    const auto heard = host.heard();
    ASSERT_FALSE (heard.empty());
    EXPECT_EQ (heard.back(), p.kernel->latencySamples());
    EXPECT_EQ (p.getLatencySamples(), p.kernel->latencySamples());
}

// A change made on the message thread reaches the host once the thread is out of it. The framework
// tells the processor of the change under the parameter's listener lock, and a host may wait in
// the report for its audio thread, whose automation of the same parameter takes that lock.
TEST (LatencyReport, AChangeOnTheMessageThreadIsReportedOutsideTheParameterLock)
{
    CompressorProcessor p;
    p.prepareToPlay (reentryRate, reentryBlock);
    HeardLatencies host (p);

    // Generous beside the microseconds an automated change takes, far below the deadlock's deadline.
    constexpr auto automationBound = std::chrono::seconds (1);
    std::vector<bool> automationWaitedFor;
    std::vector<std::thread> automations;
    host.answer = [&]
    {
        auto done = std::make_shared<std::promise<void>>();
        auto automated = done->get_future();
        automations.emplace_back (
            [&p, done]
            {
                dsptest::setReal (p, "LookAhead", 2.0f);
                done->set_value();
            });
        automationWaitedFor.push_back (automated.wait_for (automationBound) != std::future_status::ready);
    };

    {
        const ostrel::test::DeadlockWatchdog watchdog ("a report whose host waits for its audio thread's automation");
        dsptest::setReal (p, "LookAhead", 1.0f);
        ostrel::test::deliverPostedMessages();
        // Out of the change the parameter's lock is free, and any automation held on it goes on.
        for (auto& automation : automations)
            automation.join();
    }
    ASSERT_FALSE (automationWaitedFor.empty()) << "the host heard of no latency";
    EXPECT_FALSE (automationWaitedFor.front()) << "the host's audio thread waited on a lock the report held";
    EXPECT_EQ (host.heard().front(), 88);
}

// A report held at each moment of its way to the host while another thread prepares the processor
// for a newer value: the preparation returns with its value held, the host hears of it, and no
// older value follows.
class HeldReport : public ::testing::TestWithParam<LatencyReport::Moment>
{
};

TEST_P (HeldReport, ANewerValueReportedMeanwhileIsTheLastTheHostHears)
{
    const auto moment = GetParam();
    CompressorProcessor p;
    p.prepareToPlay (reentryRate, reentryBlock);
    ostrel::test::stopTimerOf (p.latencyReport);
    HeardLatencies host (p);

    int heldAfterTheOtherReport = -1;
    bool held = false;
    p.latencyReport.holdAt = [&] (LatencyReport::Moment reached)
    {
        if (reached != moment || held || ! juce::MessageManager::existsAndIsCurrentThread())
            return;
        held = true;
        std::thread (
            [&]
            {
                dsptest::setReal (p, "LookAhead", 1.0f);
                p.releaseResources();
                p.prepareToPlay (reentryRate, reentryBlock);
                heldAfterTheOtherReport = p.getLatencySamples();
            })
            .join();
    };

    setLookAheadOffTheMessageThread (p, 2.0f);
    {
        const ostrel::test::DeadlockWatchdog watchdog ("a held report beside another");
        ostrel::test::tickTimer (p.latencyReport);
        ostrel::test::deliverPostedMessages();
    }
    ASSERT_TRUE (held) << "the report never reached the moment";
    EXPECT_EQ (heldAfterTheOtherReport, 88) << "the latency the other reporter returned with";
    const auto heard = host.heard();
    ASSERT_FALSE (heard.empty());
    EXPECT_EQ (heard.back(), 88) << "the last latency the host heard of";
    EXPECT_EQ (p.getLatencySamples(), 88);
}

INSTANTIATE_TEST_SUITE_P (Moments, HeldReport,
                          ::testing::Values (LatencyReport::Moment::valueTaken, LatencyReport::Moment::hostTold),
                          [] (const ::testing::TestParamInfo<LatencyReport::Moment>& param)
                          {
                              return std::string (param.param == LatencyReport::Moment::valueTaken
                                                      ? "AfterTheValueWasTaken"
                                                      : "AfterTheHostWasTold");
                          });
// A host told of a latency only when it differs from the one it was told last, as the framework's
// VST3 wrapper tells it, and which also reads the latency right after each preparation, as a VST3
// host does after activating the plug-in: the latency it believes is the last it read.
class BelievingHost final : public juce::AudioProcessorListener
{
public:
    explicit BelievingHost (CompressorProcessor& p) : processor (p)
    {
        told = believed = processor.getLatencySamples();
        processor.addListener (this);
    }
    ~BelievingHost() override { processor.removeListener (this); }

    void prepare (double rate)
    {
        processor.releaseResources();
        processor.prepareToPlay (rate, reentryBlock);
        believed = processor.getLatencySamples();
    }

    std::atomic<int> believed { -1 };
    std::function<void()> answer; // inside each report the host hears, after it read the latency

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.latencyChanged || processor.getLatencySamples() == told)
            return;
        told = believed = processor.getLatencySamples();
        if (answer)
            std::exchange (answer, nullptr)();
    }

    CompressorProcessor& processor;
    int told = 0; // by the reporting thread, one at a time
};

// Inside a report of 0 the host prepares the processor while its look-ahead asks for 2 ms and reads
// that latency; then its audio takes the look-ahead back to 0, the value it was told last. It hears
// that the latency it read is gone.
enum class PreparedDuringTheReport
{
    onTheReportingThread,
    atAnotherRateOnAThreadOfTheHost
};

class LatencyBackToTheOneTold : public ::testing::TestWithParam<PreparedDuringTheReport>
{
};

TEST_P (LatencyBackToTheOneTold, TheHostHearsThatTheLatencyItReadIsGone)
{
    CompressorProcessor p;
    p.prepareToPlay (reentryRate, reentryBlock);
    ostrel::test::stopTimerOf (p.latencyReport);
    BelievingHost host (p);
    setLookAheadOffTheMessageThread (p, 2.0f);
    ostrel::test::tickTimer (p.latencyReport);
    ASSERT_EQ (host.believed.load(), 220);

    const bool atAnotherRate = GetParam() == PreparedDuringTheReport::atAnotherRateOnAThreadOfTheHost;
    host.answer = [&]
    {
        auto prepareAndPlay = [&]
        {
            setLookAheadOffTheMessageThread (p, 1.0f);
            host.prepare (atAnotherRate ? 48000.0 : reentryRate);
            setLookAheadOffTheMessageThread (p, 0.0f);
        };
        if (atAnotherRate)
            std::thread (prepareAndPlay).join();
        else
            prepareAndPlay();
    };
    setLookAheadOffTheMessageThread (p, 0.0f);
    {
        const ostrel::test::DeadlockWatchdog watchdog ("a latency going back to the one told");
        ostrel::test::tickTimer (p.latencyReport);
        ASSERT_EQ (host.believed.load(), atAnotherRate ? 96 : 88) << "read after the preparation";
        for (int turn = 0; turn < 4; ++turn)
        {
            ostrel::test::deliverPostedMessages();
            ostrel::test::tickTimer (p.latencyReport);
        }
    }
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (host.believed.load(), 0) << "the latency the host believes";
}

INSTANTIATE_TEST_SUITE_P (Preparations, LatencyBackToTheOneTold,
                          ::testing::Values (PreparedDuringTheReport::onTheReportingThread,
                                             PreparedDuringTheReport::atAnotherRateOnAThreadOfTheHost),
                          [] (const ::testing::TestParamInfo<PreparedDuringTheReport>& param)
                          {
                              return std::string (param.param == PreparedDuringTheReport::onTheReportingThread
                                                      ? "OnTheReportingThread"
                                                      : "AtAnotherRateOnAThreadOfTheHost");
                          });
} // namespace latencyreentry
