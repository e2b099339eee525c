/*
 * Builds one SliderContainer per envelope parameter, with the main parameter first, and lays them
 * out in equal columns with the ADSRShape over the first four. Moving any of those four sliders
 * calls updateShape, which copies each slider's proportion into the shape and repaints it.
 * attachToState connects every slider and then calls updateShape once. A right click picks a
 * column with columnAt and opens the control editor for that column's parameter through the
 * delegate.
 */
#include "controls/library/more/adsr/ADSRContainer.h"

#include "controls/DisplaySource.h"

ADSRContainer::ADSRContainer (ParameterBase* slot, std::vector<Parameter*> linked, std::string title)
    : UIContainer (slot, std::move (title)),
      shape (std::make_unique<ADSRShape>())
{
    showTitle = false;

    parameters = std::move (linked);
    // The cast yields null when the main slot is not a Parameter. The entry is kept anyway, so
    // that parameter i, slider i and column i always match.
    parameters.insert (parameters.begin(), dynamic_cast<Parameter*> (slot));

    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        auto* p = parameters[i];
        auto slider = std::make_unique<SliderContainer> (p, "", std::vector<std::string> {});
        slider->padLeft = false;
        slider->resized();

        // Only the first four sliders drive the outline. A later slider is titled VELOCITY only
        // when its parameter's name contains that word.
        if (i < envelopeSliders)
        {
            slider->hideTitle();
            // Captures this, so moving any envelope slider redraws the outline straight away.
            slider->slider->onValueChange = [this] { updateShape(); };
        }
        else if (p != nullptr && p->name.find ("Velocity") != std::string::npos)
        {
            slider->setTitle ("VELOCITY");
        }

        addAndMakeVisible (*slider);
        sliders.push_back (std::move (slider));
    }

    addAndMakeVisible (*shape);
}

void ADSRContainer::updateShape()
{
    float* values[envelopeSliders] = { &shape->attack, &shape->decay, &shape->sustain, &shape->release };
    // With fewer than four parameters the missing stages stay at zero.
    for (std::size_t k = 0; k < envelopeSliders && k < sliders.size(); ++k)
    {
        auto& s = *sliders[k]->slider;
        *values[k] = static_cast<float> (s.valueToProportionOfLength (s.getValue()));
    }
    shape->repaint();
}

void ADSRContainer::attachToState (juce::AudioProcessorValueTreeState& state)
{
    // A timer refresh is requested only when a display source exists for the main parameter's
    // index.
    if (! parameters.empty() && parameters.front() != nullptr
        && ! DisplaySource::find (state, parameters.front()->index).isEmpty())
        needsTimerRefresh = true;

    for (auto& s : sliders)
        s->attachToState (state);
    // Attaching sets each slider's range and value, but a value that stays where it was (0 in a
    // range that does not start at 0) reports no change while its proportion does.
    updateShape();
}

void ADSRContainer::refresh()
{
    for (auto& s : sliders)
        s->refresh();
}

void ADSRContainer::setAccentColour (juce::Colour colour)
{
    for (auto& s : sliders)
        s->setAccentColour (colour);
}

void ADSRContainer::paint (juce::Graphics& g)
{
    UIContainer::paint (g);
}

int ADSRContainer::columnAt (float x) const noexcept
{
    // Columns split the full width equally, ignoring padding. With width 400 and 5 sliders, x 150
    // lies in column 1 (80..160). x at or past the width, or no sliders at all, gives -1, and a
    // negative x falls in column 0.
    const auto n = sliders.size();
    const float width = static_cast<float> (getWidth());
    for (std::size_t i = 1; i <= n; ++i)
        if (x < width * static_cast<float> (i) / static_cast<float> (n))
            return static_cast<int> (i - 1);
    return -1;
}

void ADSRContainer::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown() || delegate == nullptr)
        return;

    const int column = columnAt (event.position.x);
    if (column < 0)
        return;
    // parameters and sliders have the same length, so any column returned is a valid index here.
    auto* p = parameters[static_cast<std::size_t> (column)];
    if (p == nullptr)
        return;

    std::vector<ControlEditorEntry> entries;
    entries.emplace_back (juce::String (p->name), p);
    delegate->openControlEditor (std::move (entries));
}

void ADSRContainer::resized()
{
    UIContainer::resized();
    const auto& m = metrics();
    const float P = m.scaledMetric (m.padding);
    const float S = m.scaledStroke();
    const float n = static_cast<float> (sliders.size());
    const float width = static_cast<float> (getWidth());

    const float L = padLeft ? P : 0.0f;
    const float R = padRight ? P : 0.0f;
    const float W = width - L - R;
    const float B = padBottom ? 2.0f * P : 0.0f;
    const float H = static_cast<float> (getHeight()) - B;
    const float y0 = topPadding() + (showTitle ? titleHeight : 0.0f);

    for (std::size_t i = 0; i < sliders.size(); ++i)
    {
        const bool envelope = i < envelopeSliders;
        // Envelope sliders start below the title; the later ones start at the top padding because
        // they carry titles of their own.
        const float y = envelope ? y0 : (padTop ? 2.0f * P : 0.0f);
        // Later sliders are shifted right by e and narrowed by the same amount; with width 400 and
        // 5 sliders, e = 0.075 * 400 / 5 = 6.
        const float e = envelope ? 0.0f : 0.5f * 0.15f * width / n;
        const float x = static_cast<float> (i) * W / n + L + e;
        sliders[i]->setBounds (static_cast<int> (x), static_cast<int> (y), static_cast<int> (W / n - e),
                               static_cast<int> (H - y));
        sliders[i]->resized();
    }

    // The shape spans exactly the first four columns and starts one stroke width below the tops of
    // the sliders.
    shape->setBounds (static_cast<int> (L), static_cast<int> (y0 + S), static_cast<int> (4.0f * W / n),
                      static_cast<int> (H - (y0 + S)));
}
