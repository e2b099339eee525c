#pragma once

#include "core/params/ParameterList.h"

#include <string>

namespace ostrel::test
{
// A parameter slot as a failure message names it: its name and index, or that there is none.
inline std::string slotNameAt (const ParameterList& list, int index)
{
    if (index < 0 || index >= static_cast<int> (list.byIndex.size())
        || list.byIndex[static_cast<std::size_t> (index)] == nullptr)
        return "no slot (index " + std::to_string (index) + ")";
    return "\"" + list.byIndex[static_cast<std::size_t> (index)]->name + "\" (index " + std::to_string (index) + ")";
}
} // namespace ostrel::test
