// What joins the layers into the plug-in: the processor the host gets, which makes the editor, and
// the function the framework's wrapper calls to create it. The processor lives in the core and the
// editor above the controls; only this file sees both.

#include "core/processor/CompressorProcessor.h"
#include "editor/CompressorEditor.h"

namespace
{
class CompressorPlugin final : public CompressorProcessor
{
public:
    juce::AudioProcessorEditor* createEditor() override { return new CompressorEditor (*this); }
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CompressorPlugin();
}
