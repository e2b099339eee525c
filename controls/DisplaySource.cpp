/*
 * Resolves a control's view of published display values from the kernel's display table and
 * parameter list. The table entry, the slot's value count and the read mark are each validated,
 * and any failed check leaves the source empty.
 */
#include "controls/DisplaySource.h"

#include "core/kernel/DSPKernel.h"
#include "core/kernel/KernelDisplay.h"

DisplaySource DisplaySource::find (const DSPKernel* kernel, int index) noexcept
{
    DisplaySource source;
    if (kernel == nullptr || index < 0)
        return source;

    const auto i = static_cast<std::size_t> (index);
    if (i >= kernel->displayTable.size() || kernel->displayTable[i] == nullptr)
        return source;

    const auto* list = kernel->parameterList.get();
    if (list == nullptr || i >= list->byIndex.size() || list->byIndex[i] == nullptr)
        return source;

    source.values = kernel->displayTable[i];
    source.count = list->byIndex[i]->uiValueCount;
    source.readMark = &kernel->displayRead;
    return source;
}

DisplaySource DisplaySource::find (juce::AudioProcessorValueTreeState& state, int index) noexcept
{
    // A processor that is not a KernelDisplay gives a null kernel, and so an empty source.
    const auto* display = dynamic_cast<const KernelDisplay*> (&state.processor);
    return find (display != nullptr ? display->displayKernel() : nullptr, index);
}

float DisplaySource::read (int i, float fallback) const noexcept
{
    if (values == nullptr || i < 0 || i >= count)
        return fallback;
    if (readMark != nullptr)
        readMark->store (true, std::memory_order_relaxed);
    return values[i].load (std::memory_order_relaxed);
}

DisplaySource DisplaySource::slice (int first, int length) const noexcept
{
    // A slice reaching past count, or a negative first index, gives an empty source rather than a
    // shorter one.
    if (isEmpty() || first < 0 || length <= 0 || first + length > count)
        return {};
    return { values + first, length, readMark };
}
