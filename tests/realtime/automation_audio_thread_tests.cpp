#include "AudioThreadCounters.h"

#include "controls/sliders/SliderContainer.h"
#include "core/params/CompressorParameterList.h"
#include "core/platform/MessageThread.h"
#include "editor/CompressorEditor.h"
#include "support/ControlTestRig.h"
#include "support/DrivenTimers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

// A host automating every parameter on every block, with the window closed and open: the audio
// thread allocates nothing, makes no system call and locks nothing beyond the framework's own
// listener locks of the parameter it changes.
//
// The audio thread here does what JUCE's VST3 wrapper does with a host's parameter changes (the
// last point of each queue, written only when it differs from the parameter's value), then
// processes the block, a zero-length one now and then as hosts send to flush parameters. Only
// that thread counts, and only over the automated blocks; the message thread meanwhile runs its
// loop, so the editor's and the controls' timers pick the values up as they would in a DAW. What
// the message thread shows at the end does not depend on how many of those ticks came: once the
// audio thread has finished, each timer ticks once more, run by the test.
using namespace ostrel::test;

namespace
{
constexpr int blockSize = 64;
constexpr int warmUpBlocks = 100;
constexpr int countedBlocks = 3000;

// The host's value for parameter i at block b, on the host's 0.001 grid.
float automated (int i, int b)
{
    const double v = 0.5 + 0.45 * std::sin (0.05 * b + 1.7 * i);
    return static_cast<float> (std::round (v * 1000.0) / 1000.0);
}

// Counts the reports of a changed latency the host gets from the processor on any other thread
// than the message thread (the host reads the latency there).
class LatencyReports : public juce::AudioProcessorListener
{
public:
    std::atomic<int> offMessageThread { 0 }, onMessageThread { 0 };

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++(isMessageThread() ? onMessageThread : offMessageThread);
    }
};

// True when the mutex lies inside one of the framework's per-parameter objects: the parameter
// itself (its listener lock) or the parameter state's adapter for it (the adapter's listener
// lock, which sits a few members before the value the state hands out for the parameter).
bool isParameterListenerLock (const void* mutex, CompressorProcessor& p)
{
    const auto* m = static_cast<const char*> (mutex);
    for (auto* parameter : p.getParameters())
    {
        const auto* object = reinterpret_cast<const char*> (parameter);
        if (m >= object && m < object + 1024)
            return true;
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto* raw = reinterpret_cast<const char*> (p.parameterState.getRawParameterValue (ranged->paramID));
            if (raw != nullptr && m >= raw - 256 && m < raw + 256)
                return true;
        }
    }
    return false;
}

class AutomatedAudioThread : public ::testing::TestWithParam<bool>
{
protected:
    void openEditor()
    {
        editor = std::make_unique<CompressorEditor> (rig.processor());
        window = std::make_unique<TestWindow> (editor->getWidth(), editor->getHeight());
        window->place (*editor, editor->getBounds().withZeroOrigin());
    }

    void TearDown() override
    {
        if (window != nullptr && editor != nullptr)
            window->removeChildComponent (editor.get());
        editor.reset();
        window.reset();
        rig.processor().removeListener (&latencyReports);
    }

    // Runs the automated blocks on an audio thread while this (message) thread runs its loop.
    void runAutomation()
    {
        auto& p = rig.processor();
        std::vector<juce::AudioProcessorParameter*> parameters;
        for (auto* parameter : p.getParameters())
            parameters.push_back (parameter);

        juce::AudioBuffer<float> buffer (4, blockSize);
        juce::AudioBuffer<float> empty (buffer.getArrayOfWritePointers(), 4, 0);
        juce::MidiBuffer midi;
        std::atomic<bool> done { false };

        std::thread audio (
            [&]
            {
                for (int b = 0; b < warmUpBlocks + countedBlocks; ++b)
                {
                    if (b == warmUpBlocks)
                        counters::start();
                    for (int i = 0; i < static_cast<int> (parameters.size()); ++i)
                    {
                        const float v = automated (i, b);
                        if (parameters[static_cast<std::size_t> (i)]->getValue() != v)
                            parameters[static_cast<std::size_t> (i)]->setValueNotifyingHost (v);
                    }
                    if (b % 16 == 5)
                    {
                        p.processBlock (empty, midi);
                        continue;
                    }
                    for (int c = 0; c < 4; ++c)
                        for (int s = 0; s < blockSize; ++s)
                            buffer.setSample (c, s, 0.5f * std::sin (0.03f * static_cast<float> (b * blockSize + s)));
                    p.processBlock (buffer, midi);
                }
                counters::stop();
                done = true;
            });

        while (! done)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        audio.join();
        catchUpWithTheLastBlock();
    }

    // The message thread's timers tick once after the last block: the latency report's,
    // the controls' (values changed on another thread) and the editor's.
    void catchUpWithTheLastBlock()
    {
        deliverPostedMessages();
        rig.processor().updateLatency();
        if (editor == nullptr)
            return;
        for (auto& [index, control] : editor->containers)
            if (auto* slider = dynamic_cast<SliderContainer*> (control.get()); slider != nullptr && slider->attachment)
                tickTimer (slider->attachment->connection());
        editor->timerCallback();
    }

    TestProcessorRig rig { true, 48000.0, blockSize };
    ScopedSharedMetrics savedMetrics;
    LatencyReports latencyReports;
    std::unique_ptr<CompressorEditor> editor;
    std::unique_ptr<TestWindow> window;
};

// The counters see what they count, on the counting thread only.
TEST (AudioThreadCounters, CountAllocationsLocksAndSystemCallsOfTheCountingThread)
{
    counters::reset();
    std::mutex mutex;
    counters::start();
    {
        auto text = std::make_unique<std::string> (100, 'x');
        const std::lock_guard<std::mutex> lock (mutex);
        std::thread ([] { delete new int (1); }).join(); // another thread: starting it counts, its work not
        ASSERT_EQ (::write (-1, text->data(), 1), -1);
    }
    counters::stop();
    delete new int (2);

    const auto counts = counters::counted();
    EXPECT_GE (counts.allocations, 2u);
    EXPECT_GE (counts.locks, 1u);
    EXPECT_GE (counts.systemCalls, 1u);
    const auto mutexes = counters::lockedMutexes();
    EXPECT_NE (std::find (mutexes.begin(), mutexes.end(), static_cast<const void*> (mutex.native_handle())),
               mutexes.end());
}

TEST_P (AutomatedAudioThread, HostAutomationCostsTheAudioThreadNothingOfOurs)
{
    const bool withEditor = GetParam();
    auto& p = rig.processor();
    p.addListener (&latencyReports);
    if (withEditor)
        openEditor();

    const int latencyBefore = p.getLatencySamples();
    counters::reset();
    runAutomation();
    const auto counts = counters::counted();
    // Then a report is due at the end, whether or not a tick came during the blocks.
    ASSERT_NE (p.kernel->latencySamples(), latencyBefore) << "the automation ends on the look-ahead it began with";

    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.systemCalls, 0u);

    // Each change takes the parameter's own listener lock and its state adapter's; nothing else.
    std::size_t foreignLocks = 0;
    for (const auto* mutex : counters::lockedMutexes())
        if (! isParameterListenerLock (mutex, p))
            ++foreignLocks;
    EXPECT_EQ (foreignLocks, 0u) << counts.locks << " locks in all";
    EXPECT_GT (counts.locks, 0u) << "the framework's own listener locks are counted too";
    RecordProperty ("locks", static_cast<int> (counts.locks));

    // The latency reached the host, from the message thread only.
    EXPECT_EQ (latencyReports.offMessageThread.load(), 0);
    EXPECT_GT (latencyReports.onMessageThread.load(), 0);
    EXPECT_EQ (p.getLatencySamples(), p.kernel->latencySamples());

    if (withEditor)
    {
        // The controls followed the automation to its last values.
        for (const int index : { CompressorParam::Threshold, CompressorParam::Attack, CompressorParam::OutputGain })
        {
            const auto found = editor->containers.find (index);
            ASSERT_NE (found, editor->containers.end()) << index;
            auto* slider = dynamic_cast<SliderContainer*> (found->second.get());
            ASSERT_NE (slider, nullptr) << index;
            auto* host = rig.hostParameter (index);
            EXPECT_NEAR (slider->slider->getValue(), host->convertFrom0to1 (host->getValue()), 1e-3) << index;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Editor, AutomatedAudioThread, ::testing::Values (false, true),
                          [] (const auto& test) { return test.param ? "Open" : "Closed"; });
} // namespace
