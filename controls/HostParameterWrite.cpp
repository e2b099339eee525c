/*
 * Writes real-unit values to host parameters and brackets change gestures over a set of
 * parameters, which must be ended before another set begins.
 */
#include "controls/HostParameterWrite.h"

#include <cmath>

namespace HostParameterWrite
{
bool setReal (juce::RangedAudioParameter& parameter, float value)
{
    // A NaN or infinity is rejected before conversion.
    if (! std::isfinite (value))
        return false;

    const float normalised = parameter.convertTo0to1 (value); // snapped and limited by the range
    if (normalised == parameter.getValue())
        return false;

    parameter.setValueNotifyingHost (normalised);
    return true;
}

float realValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}
} // namespace HostParameterWrite

void ChangeGesture::begin (std::initializer_list<juce::RangedAudioParameter*> parameters)
{
    // Any gesture still open is ended first, so gestures never nest. Null entries are skipped and
    // never reach end.
    end();
    for (auto* p : parameters)
    {
        if (p == nullptr)
            continue;
        p->beginChangeGesture();
        open.push_back (p);
    }
}

void ChangeGesture::end()
{
    for (auto* p : open)
        p->endChangeGesture();
    open.clear();
}
