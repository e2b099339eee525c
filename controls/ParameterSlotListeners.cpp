#include "controls/ParameterSlotListeners.h"

void ParameterSlotListeners::follow (juce::RangedAudioParameter* parameter, int slot)
{
    if (parameter == nullptr)
        return;
    followed.push_back ({ parameter, slot });
    parameter->addListener (this);
}

void ParameterSlotListeners::clear()
{
    for (const auto& f : followed)
        f.parameter->removeListener (this);
    followed.clear();
}

void ParameterSlotListeners::parameterValueChanged (int parameterIndex, float)
{
    for (const auto& f : followed)
        if (f.parameter->getParameterIndex() == parameterIndex)
            callback (f.slot, f.parameter->convertFrom0to1 (f.parameter->getValue()));
}
