#include "HostFixture.h"

#include "support/TestEnvironment.h"

// The latency the headless host tool prints is the one of the settings and rate it was given,
// however late the plug-in's report of it reaches the host. The report comes from the plug-in's
// own message thread (off it, a change waits for the plug-in's timer) to the host's message
// thread; here the host's message thread is held at its next turn once the settings are made, as
// a busy machine holds it, so that the report arrives after any short wait would have ended.
namespace
{
struct ToolLatencyRun
{
    const char* what;
    juce::StringArray arguments;
    int latency;
};

int printedLatency (const juce::String& output)
{
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("latency "))
            return line.fromFirstOccurrenceOf ("latency ", false, false).getIntValue();
    return -1;
}

TEST (HeadlessHostToolLatency, PrintsTheLatencyOfItsSettingsAndRateWhenTheReportComesLate)
{
    ostrel::test::ScopedTempHome home;
    const auto state = home.home().getChildFile ("look-ahead.state").getFullPathName();
    const auto audio = home.home().getChildFile ("render.wav").getFullPathName();

    // 0, 2 and 5 ms in samples, truncated (5 ms in single precision is just under 240 samples at
    // 48 kHz).
    const ToolLatencyRun runs[] = {
        { "44.1 kHz, LookAhead 0", { "--rate", "44100", "--set", "LookAhead=0", "--info" }, 0 },
        { "44.1 kHz, LookAhead 1", { "--rate", "44100", "--set", "LookAhead=1", "--info" }, 88 },
        { "44.1 kHz, LookAhead 2", { "--rate", "44100", "--set", "LookAhead=2", "--info" }, 220 },
        { "48 kHz, LookAhead 0", { "--rate", "48000", "--set", "LookAhead=0", "--info" }, 0 },
        { "48 kHz, LookAhead 1", { "--rate", "48000", "--set", "LookAhead=1", "--info" }, 96 },
        { "48 kHz, LookAhead 2, saved",
          { "--rate", "48000", "--set", "LookAhead=2", "--info", "--save-state", state },
          239 },
        // The saved LookAhead at another rate: no setting changes it here.
        { "44.1 kHz, LookAhead 2 from the saved state", { "--rate", "44100", "--load-state", state, "--info" }, 220 },
        // As the demo does: the settings, a render, then what the host sees.
        { "44.1 kHz, LookAhead 1, after a render",
          { "--rate", "44100", "--set", "LookAhead=1", "--seconds", "0.1", "--render", audio, "--info" },
          88 },
    };
    for (const auto& run : runs)
    {
        SCOPED_TRACE (run.what);
        juce::String output;
        EXPECT_EQ (runHostTool (run.arguments, output, { "OSTREL_HOST_HOLD_MESSAGE_THREAD_MS=300" }), 0) << output;
        EXPECT_EQ (printedLatency (output), run.latency) << output;
    }
}

using SettledLatency = HostFixture;

// The host says whether the plug-in's report has reached it: a bound that has passed before the
// report came leaves the latency the host holds apart from the one the plug-in states, and the
// report, once it comes, brings them together.
TEST_F (SettledLatency, TellsWhetherTheReportHasReachedTheHost)
{
    // Before its first activation the plug-in has taken no latency and its timer is not running,
    // so the report of the activation's latency is the only way the host can hear of it.
    ASSERT_TRUE (host.setParameterText ("LookAhead", "2"));
    const auto early = host.settleLatency (0);
    EXPECT_EQ (early.stated, 239);
    EXPECT_EQ (early.held, 0);
    EXPECT_FALSE (early.heard());

    EXPECT_EQ (reportedLatency (host, 239), 239);
}
} // namespace
