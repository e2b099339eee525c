/*
 * Restyles a few controls after the base Editor has built them all from the compressor's design.
 * Each control is looked up by its parameter index. It is changed only when it was built and is of
 * the expected container type. After the change it is repainted or laid out again.
 */
#include "editor/CompressorEditor.h"

#include "controls/ContainerBuilder.h"
#include "controls/meter/PeakMeterContainer.h"
#include "controls/sliders/SliderContainer.h"
#include "controls/switches/OnOffContainer.h"
#include "core/params/CompressorParameterList.h"
#include "core/processor/CompressorProcessor.h"
#include "editor/design/CompressorDesign.h"

namespace
{
// Gives null both when no control was built for the index and when the built one is of another
// container type, so each styling step below is skipped rather than applied to the wrong control.
template <typename T>
T* controlAt (const std::map<int, std::unique_ptr<UIContainer>>& containers, int index)
{
    const auto found = containers.find (index);
    return found != containers.end() ? dynamic_cast<T*> (found->second.get()) : nullptr;
}
} // namespace

CompressorEditor::CompressorEditor (CompressorProcessor& owner)
    : Editor (owner, std::make_unique<CompressorDesign>(), std::make_unique<ContainerBuilder>())
{
    for (const int index :
         { static_cast<int> (CompressorParam::Sidechain), static_cast<int> (CompressorParam::SourceListen) })
        if (auto* control = controlAt<OnOffContainer> (containers, index))
        {
            control->look.squareButton = true;
            control->repaint();
        }

    if (auto* knee = controlAt<SliderContainer> (containers, CompressorParam::Knee))
    {
        knee->slider->setSliderStyle (juce::Slider::LinearHorizontal);
        // Lays the container out again so that the slider's new style takes effect within its
        // current bounds.
        knee->resized();
    }

    for (const int index :
         { static_cast<int> (CompressorParam::SourceMeter), static_cast<int> (CompressorParam::OutputMeter) })
        if (auto* meter = controlAt<PeakMeterContainer> (containers, index))
        {
            meter->view->twoChannels = true;
            meter->view->narrowBars = true;
            meter->view->fromBottom = true;
            meter->view->repaint();
        }

    for (const int index : { static_cast<int> (CompressorParam::Threshold), static_cast<int> (CompressorParam::Ratio) })
        if (auto* slider = controlAt<SliderContainer> (containers, index))
        {
            slider->narrowTrack = true;
            // Laid out again so that the narrower track is placed within the container's current
            // bounds.
            slider->resized();
        }
}

CompressorEditor::~CompressorEditor() = default;
