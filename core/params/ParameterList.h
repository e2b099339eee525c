#pragma once

#include "core/params/ParameterTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

// The parameter slots of a product, by index, and the automatable ones in host order.
class ParameterList
{
public:
    virtual ~ParameterList() = default;

    // Indices the randomiser leaves alone; it draws every other host parameter.
    virtual std::vector<int> randomExcluded() const { return {}; }
    // Indices of ramped parameters whose stage reads one value a block, the block's first: their
    // ramps need not write the rest of the block.
    virtual std::vector<int> readOncePerBlock() const { return {}; }

    void addParameter (int index, std::string name, const ParameterRange& range, float defaultValue);
    void addDisplaySlot (int index, std::string name, int uiValueCount);

    // The Parameter at an index, or null for a display slot or an index out of range.
    Parameter* parameterAt (int index) const noexcept;
    // The Parameter with that identifier, or null.
    Parameter* findByName (const std::string& name) const noexcept;

    std::uint64_t rampSamples = 0;
    // Views of the slots: a product sizes byIndex to its index count before adding them.
    std::vector<ParameterBase*> byIndex;
    std::vector<Parameter*> params;

private:
    // Sets a slot, freeing the one it replaces.
    void own (int index, std::unique_ptr<ParameterBase> slot);

    // The slots themselves, by index.
    std::vector<std::unique_ptr<ParameterBase>> slots;
};
