#include "HostFixture.h"

namespace
{
using EditorAsHostSeesIt = HostFixture;

// A DAW opens the plug-in's own window through the hosted instance; it needs an X display, which
// the test command provides.
TEST_F (EditorAsHostSeesIt, OpensTheWindowAtItsReferenceProportions)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    host.prepare (48000.0, 512);
    ASSERT_TRUE (host.plugin()->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (host.plugin()->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_GT (editor->getWidth(), 0);
    EXPECT_NEAR (static_cast<double> (editor->getWidth()) / editor->getHeight(), 830.0 / 330.0, 0.02);

    // audio keeps running with the window open, and the window can close and reopen
    const auto in = SignalGenerator::sine (1000.0, -6.0f, 48000.0, 4800);
    host.render (in, nullptr, 512);
    editor.reset();
    editor.reset (host.plugin()->createEditorIfNeeded());
    EXPECT_NE (editor, nullptr);
}
} // namespace
