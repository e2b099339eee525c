// The plug-in driven by every thread a Linux VST3 host runs, all at once, for ThreadSanitizer to
// watch (scripts/tsan-stress.sh builds and runs it).
//
// - The message thread is the framework's own, as in a plug-in: a thread of this program runs
//   JUCE's dispatch loop, so every timer (the processor's, the editor's, the controls', the
//   parameter state's) runs there. A user on it opens and closes the editor, loads presets, marks
//   favourites, turns parameters, undoes and redoes, and restores saved states.
// - The host's set-up thread (the main thread) constructs the processor, activates it, activates
//   it again at other rates, deactivates it and destroys it, over and over, while the message
//   thread's timers run; as JUCE's VST3 wrapper does, without the framework's message lock.
// - The audio thread automates every parameter on every block as the VST3 wrapper hands a host's
//   changes over, then processes the block under the processor's callback lock.
// - A third host thread saves the state (getStateInformation) over and over.
// - The host deactivates and activates the plug-in again inside every latency change it hears of
//   on the message thread, before the report returns, as the VST3 SDK asks a host to: a report
//   that held a lock across its call out would meet the host's set-up thread, which waits for
//   the host's own lock while it prepares the plug-in.
//
// The threads meet only where a host meets its plug-in: the host stops the audio and the state
// calls before it deactivates or destroys the plug-in, and closes the editor on the message
// thread before it destroys the processor. Whatever else overlaps is the plug-in's to make safe.
//
// Usage: ostrel-thread-stress [--seconds N] [--hang-after S]
//   --seconds N     (default 60) the run ends after the first life of the plug-in that ends past
//                   N seconds. Exits 0 when it ran through; ThreadSanitizer's reports (and their
//                   exit code) come on top.
//   --hang-after S  the audio thread stops for good in its first block past S seconds, holding
//                   the processor's callback lock, as a deadlock in the plug-in would: a rehearsal
//                   of the watchdog that bounds the run (scripts/watchdog.sh), never a real run.

#include "core/presets/PresetStore.h"
#include "core/processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int blockSize = 128;
constexpr double rates[] = { 44100.0, 48000.0, 96000.0, 22050.0 };

// The host's value for parameter i at block b, on the host's 0.001 grid.
float automated (int i, long b)
{
    const double v = 0.5 + 0.45 * std::sin (0.05 * static_cast<double> (b) + 1.7 * i);
    return static_cast<float> (std::round (v * 1000.0) / 1000.0);
}

// A folder of its own for HOME and the XDG folders: presets and settings never touch the user's.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        char pattern[] = "/tmp/ostrel-stress-XXXXXX";
        const char* made = ::mkdtemp (pattern);
        if (made == nullptr)
        {
            std::perror ("mkdtemp");
            std::exit (2);
        }
        folder = made;
        for (const char* sub : { "/Documents", "/.config", "/.local", "/.local/share" })
            (void) std::system (("mkdir -p '" + folder + sub + "'").c_str());
        ::setenv ("HOME", folder.c_str(), 1);
        ::setenv ("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
        ::setenv ("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
        ::setenv ("XDG_DOCUMENTS_DIR", (folder + "/Documents").c_str(), 1);
    }

    ~TemporaryHome() { (void) std::system (("rm -rf '" + folder + "'").c_str()); }

private:
    std::string folder;
};

// The framework's message thread, as a plug-in on Linux has it: JUCE's dispatch loop on a thread
// of its own.
class MessageThread : public juce::Thread
{
public:
    MessageThread() : juce::Thread ("Message thread")
    {
        startThread();
        started.wait (-1);
    }

    ~MessageThread() override
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
        stopThread (10000);
    }

    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        started.signal();
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

private:
    juce::WaitableEvent started;
};

// Runs a function on the message thread and waits for it, as a host's call into its UI thread.
void onMessageThread (std::function<void()> work)
{
    juce::WaitableEvent done;
    juce::MessageManager::callAsync (
        [&]
        {
            work();
            done.signal();
        });
    done.wait (-1);
}

// One host thread that works on the active plug-in when there is one. The host lets it go on
// only between activation and deactivation; pausing waits for the call in progress.
class HostWorker
{
public:
    template <typename Work>
    HostWorker (const char* name, std::chrono::microseconds breath, Work work)
        : pace (breath),
          thread (
              [this, name, work]
              {
                  juce::Thread::setCurrentThreadName (name);
                  long round = 0;
                  for (;;)
                  {
                      {
                          std::unique_lock<std::mutex> lock (mutex);
                          changed.wait (lock, [this] { return quit || processor != nullptr; });
                          if (quit)
                              return;
                          work (*processor, round++);
                      }
                      // A breath between calls, so that the other threads get their turns even on a
                      // small machine (and the host its lock).
                      std::this_thread::sleep_for (pace);
                  }
              })
    {
    }

    ~HostWorker()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            quit = true;
        }
        changed.notify_all();
        thread.join();
    }

    void resume (PluginProcessor& p)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            processor = &p;
        }
        changed.notify_all();
    }

    // Returns once no call is in progress; none follows until the next resume.
    void pause()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        processor = nullptr;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    PluginProcessor* processor = nullptr;
    bool quit = false;
    std::chrono::microseconds pace;
    std::thread thread; // last: it starts once the rest is in place
};

// When the audio thread is to hang (--hang-after), the time it does; never otherwise.
Clock::time_point audioHangTime = Clock::time_point::max();

// The rehearsed hang: the audio thread waits for ever with the callback lock held. The host's
// thread then waits for the block to end before it deactivates, and every thread that asks for
// the lock waits behind it.
[[noreturn, gnu::noinline]] void stallTheAudioThreadForGood (PluginProcessor& p)
{
    const juce::ScopedLock lock (p.getCallbackLock());
    std::fprintf (stderr, "ostrel-thread-stress: the audio thread hangs now, on purpose (--hang-after)\n");
    std::mutex never;
    std::condition_variable nothing;
    std::unique_lock<std::mutex> waiting (never);
    for (;;)
        nothing.wait (waiting);
}

// The audio thread's block: a host's automation of every parameter, then the block itself.
void audioBlock (PluginProcessor& p, long block)
{
    if (Clock::now() >= audioHangTime)
        stallTheAudioThreadForGood (p);

    static thread_local juce::AudioBuffer<float> buffer (4, blockSize);
    static thread_local juce::MidiBuffer midi;

    const auto& parameters = p.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        // What JUCE's VST3 wrapper does with the last point of a parameter's queue.
        const float v = automated (i, block);
        if (parameters[i]->getValue() != v)
            parameters[i]->setValueNotifyingHost (v);
    }

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int s = 0; s < blockSize; ++s)
            buffer.setSample (c, s, 0.25f * std::sin (0.01f * static_cast<float> (block * blockSize + s) * (1 + c)));

    const juce::ScopedLock lock (p.getCallbackLock());
    if (p.isSuspended())
        buffer.clear();
    else
        p.processBlock (buffer, midi);
}

// The host saving its project from a thread of its own.
void saveState (PluginProcessor& p, long)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    if (xml == nullptr || ! xml->hasTagName ("Parameters"))
    {
        std::fprintf (stderr, "a saved state did not read back\n");
        std::abort();
    }
}

// The user at the window, on the message thread: one action per tick of its timer.
class User : private juce::Timer
{
public:
    // Message thread.
    void begin (PluginProcessor& p)
    {
        processor = &p;
        p.getStateInformation (savedState);
        startTimer (15);
    }

    // Message thread: closes the editor and lets the processor go.
    void end()
    {
        stopTimer();
        closeEditor();
        processor = nullptr;
    }

    long actions = 0, editorOpenings = 0;

private:
    void closeEditor()
    {
        editor.reset(); // the editor tells the processor itself
    }

    void timerCallback() override
    {
        auto& p = *processor;
        auto& presets = p.presets;
        ++actions;
        switch (random() % 10)
        {
            case 0:
            case 1:
                if (editor == nullptr)
                {
                    editor.reset (p.createEditorIfNeeded());
                    ++editorOpenings;
                }
                else
                {
                    closeEditor();
                }
                break;
            case 2:
                if (! presets.allPresets.empty())
                    presets.loadPreset (static_cast<int> (random() % presets.allPresets.size()), false);
                break;
            case 3: presets.selectPresetByName (random() % 2 == 0 ? "DEFAULT" : "NO SUCH PRESET", false); break;
            case 4:
                if (random() % 3 == 0)
                    p.getStateInformation (savedState);
                else
                    p.setStateInformation (savedState.getData(), static_cast<int> (savedState.getSize()));
                break;
            case 5:
                if (! presets.allPresets.empty())
                {
                    auto* entry = presets.allPresets[random() % presets.allPresets.size()];
                    presets.setFavourite (entry, ! entry->isFavourite);
                }
                break;
            case 6:
            case 7:
            {
                // A turn of a control: one step of the undo history.
                auto* parameter = p.getParameters()[static_cast<int> (random() % p.getParameters().size())];
                p.undoManager.beginNewTransaction();
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (static_cast<float> (random() % 1001) / 1000.0f);
                parameter->endChangeGesture();
                break;
            }
            case 8: p.undoManager.undo(); break;
            default: p.undoManager.redo(); break;
        }
    }

    std::minstd_rand random { 17 };
    PluginProcessor* processor = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::MemoryBlock savedState;
};

void activate (PluginProcessor& p, double rate)
{
    // What JUCE's VST3 wrapper does in setActive (true).
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);
}

// What the host does to the plug-in's activation, under the host's own lock: its set-up thread
// (de)activates it, and a latency change heard on the message thread reactivates it there, the
// audio stopped meanwhile, before the report returns.
class ReactivatingHost final : private juce::AudioProcessorListener
{
public:
    explicit ReactivatingHost (HostWorker& audioWorker) : audio (audioWorker) {}

    // The host's set-up thread: the plug-in's life begins (activated, the audio running). The
    // listener stays until the processor goes, as the VST3 wrapper's does: the framework reads
    // the number of listeners without its lock wherever it tells them of a change, so adding or
    // removing one while the message thread may do so is a race of the host's making.
    void begin (PluginProcessor& p, double rate)
    {
        p.addListener (this);
        const std::lock_guard<std::mutex> lock (engine);
        activate (p, rate);
        processor = &p;
        audio.resume (p);
    }

    // The host's set-up thread: activated again at another rate.
    void reactivate (double rate)
    {
        const std::lock_guard<std::mutex> lock (engine);
        restartAt (rate);
    }

    // The host's set-up thread: the audio stopped and the plug-in deactivated for good.
    void end()
    {
        PluginProcessor* p = nullptr;
        {
            const std::lock_guard<std::mutex> lock (engine);
            audio.pause();
            std::swap (p, processor);
        }
        p->releaseResources();
    }

    std::atomic<long> reactivations { 0 };

private:
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // A change reported while the set-up thread prepares the plug-in is the host's own doing
        // (it reads the latency once that returns); the message thread's reports are the ones a
        // host answers by reactivating.
        if (! details.latencyChanged || ! juce::MessageManager::existsAndIsCurrentThread())
            return;
        const std::lock_guard<std::mutex> lock (engine);
        if (processor == nullptr)
            return;
        restartAt (processor->getSampleRate());
        ++reactivations;
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    // Under the engine lock: the audio stopped, the plug-in deactivated and activated at rate, the
    // audio going again.
    void restartAt (double rate)
    {
        audio.pause();
        processor->releaseResources();
        activate (*processor, rate);
        audio.resume (*processor);
    }

    HostWorker& audio;
    std::mutex engine;
    PluginProcessor* processor = nullptr;
};

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}
} // namespace

int main (int argc, char** argv)
{
    double seconds = 60.0;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atof (argv[++i]);
        else if (std::strcmp (argv[i], "--hang-after") == 0 && i + 1 < argc)
            audioHangTime = Clock::now()
                            + std::chrono::duration_cast<Clock::duration> (
                                std::chrono::duration<double> (std::max (0.0, std::atof (argv[++i]))));
        else
        {
            std::fprintf (stderr, "usage: %s [--seconds N] [--hang-after S]\n", argv[0]);
            return 2;
        }
    }

    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI framework;
    {
        MessageThread messageThread;
        User user;
        HostWorker audioThread ("Audio thread", std::chrono::microseconds (300), audioBlock);
        HostWorker stateThread ("Host state thread", std::chrono::microseconds (2000), saveState);
        ReactivatingHost host (audioThread);

        const auto start = Clock::now();
        long lives = 0, activations = 0;
        std::minstd_rand random (5);
        while (lives == 0 || secondsSince (start) < seconds)
        {
            // Constructed on the host's thread while the message thread's timers run.
            std::unique_ptr<PluginProcessor> p (dynamic_cast<PluginProcessor*> (createPluginFilter()));
            if (p == nullptr)
                return 3;
            host.begin (*p, rates[random() % std::size (rates)]);
            ++activations;
            onMessageThread ([&] { user.begin (*p); });
            stateThread.resume (*p);

            // Activated again at another rate now and then, the audio stopped meanwhile as a
            // host stops it.
            const auto lifeStart = Clock::now();
            const double life = 1.5 + static_cast<double> (random() % 1000) / 1000.0;
            while (secondsSince (lifeStart) < life)
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (100 + random() % 200));
                host.reactivate (rates[random() % std::size (rates)]);
                ++activations;
            }

            stateThread.pause();
            host.end();
            onMessageThread ([&] { user.end(); });
            // Destroyed on the host's thread while the message thread's timers run.
            p.reset();
            ++lives;
        }

        std::printf ("%ld lives, %ld activations, %ld reactivations on a latency change, %ld user actions, %ld editor "
                     "openings in %.1f s\n",
                     lives, activations, host.reactivations.load(), user.actions, user.editorOpenings,
                     secondsSince (start));
    }
    return 0;
}
