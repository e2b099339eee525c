#pragma once

#include "controls/UIContainer.h"
#include "controls/library/more/adsr/ADSRShape.h"
#include "controls/sliders/SliderContainer.h"

#include <memory>
#include <string>
#include <vector>

// An envelope control: one slider per parameter in a row, the first four (attack, decay,
// sustain, release) untitled with the envelope's outline drawn over them, any further ones
// titled to their right. Each slider edits its parameter as a slider control does (one undo
// transaction and one host gesture per drag); a right click edits the parameter of the column
// under the pointer.
class ADSRContainer : public UIContainer
{
public:
    // The envelope needs four parameters: the main one and at least three linked ones.
    ADSRContainer (ParameterBase* slot, std::vector<Parameter*> linked, std::string title);

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void attachToState (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void refresh() override;

    // The column (0-based) at x, or -1 outside every column.
    int columnAt (float x) const noexcept;

    static constexpr std::size_t envelopeSliders = 4;

    std::vector<Parameter*> parameters; // not owned; the main parameter first
    std::unique_ptr<ADSRShape> shape;   // declared before the sliders, whose value changes redraw it
    std::vector<std::unique_ptr<SliderContainer>> sliders;

private:
    void updateShape();
};
