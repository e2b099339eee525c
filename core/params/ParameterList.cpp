#include "core/params/ParameterList.h"

#include <cassert>

ParameterList::~ParameterList()
{
    for (auto* slot : byIndex)
        delete slot;
}

void ParameterList::addParameter (int index, std::string name, const ParameterRange& range, float defaultValue)
{
    assert (index >= 0 && static_cast<std::size_t> (index) < byIndex.size());
    auto* p = new Parameter (index, std::move (name), range, defaultValue);
    delete byIndex[static_cast<std::size_t> (index)];
    byIndex[static_cast<std::size_t> (index)] = p;
    params.push_back (p);
}

void ParameterList::addDisplaySlot (int index, std::string name, int uiValueCount)
{
    assert (index >= 0 && static_cast<std::size_t> (index) < byIndex.size());
    delete byIndex[static_cast<std::size_t> (index)];
    byIndex[static_cast<std::size_t> (index)] = new ParameterUI (index, std::move (name), uiValueCount);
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
