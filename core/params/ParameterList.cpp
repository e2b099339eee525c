/*
 * Builds a product's parameter slots: each add call creates a slot, stores its owning pointer in
 * slots and a view in byIndex, and a Parameter is also appended to params in call order. byIndex
 * must already be sized to the index count, since own asserts the index against it. Lookups go by
 * index (null for a display slot) or by a linear name search.
 */
#include "core/params/ParameterList.h"

#include <cassert>

void ParameterList::own (int index, std::unique_ptr<ParameterBase> slot)
{
    assert (index >= 0 && static_cast<std::size_t> (index) < byIndex.size());
    const auto i = static_cast<std::size_t> (index);
    // slots grows to byIndex's size on the first call, so the two vectors share indices.
    if (slots.size() < byIndex.size())
        slots.resize (byIndex.size());
    byIndex[i] = slot.get();
    slots[i] = std::move (slot);
}

void ParameterList::addParameter (int index, std::string name, const ParameterRange& range, float defaultValue)
{
    auto p = std::make_unique<Parameter> (index, std::move (name), range, defaultValue);
    params.push_back (p.get());
    own (index, std::move (p));
}

void ParameterList::addDisplaySlot (int index, std::string name, int uiValueCount)
{
    own (index, std::make_unique<ParameterUI> (index, std::move (name), uiValueCount));
}

Parameter* ParameterList::parameterAt (int index) const noexcept
{
    if (index < 0 || static_cast<std::size_t> (index) >= byIndex.size())
        return nullptr;
    return dynamic_cast<Parameter*> (byIndex[static_cast<std::size_t> (index)]);
}

Parameter* ParameterList::findByName (const std::string& name) const noexcept
{
    for (auto* p : params)
        if (p->name == name)
            return p;
    return nullptr;
}
