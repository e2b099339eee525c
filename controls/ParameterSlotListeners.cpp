#include "controls/ParameterSlotListeners.h"

ParameterSlotListeners::ParameterSlotListeners (std::size_t capacity, Callback onChange)
    : callback (std::move (onChange)),
      followed (capacity)
{
}

void ParameterSlotListeners::follow (juce::RangedAudioParameter* parameter, int slot)
{
    const auto n = count.load (std::memory_order_relaxed);
    if (parameter == nullptr || n >= followed.size())
        return;
    // The entry is written while no reader can see it; the count then shows it, and only then
    // does the parameter call in.
    followed[n] = { parameter, slot };
    count.store (n + 1, std::memory_order_release);
    parameter->addListener (this);
}

void ParameterSlotListeners::clear()
{
    // Once removed (under each parameter's listener lock), no parameter calls in any more, and
    // the entries are free to be written again.
    const auto n = count.load (std::memory_order_relaxed);
    for (std::size_t i = 0; i < n; ++i)
        followed[i].parameter->removeListener (this);
    count.store (0, std::memory_order_relaxed);
}

void ParameterSlotListeners::parameterValueChanged (int parameterIndex, float)
{
    const auto n = count.load (std::memory_order_acquire);
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto& f = followed[i];
        if (f.parameter->getParameterIndex() == parameterIndex)
            callback (f.slot, f.parameter->convertFrom0to1 (f.parameter->getValue()));
    }
}
