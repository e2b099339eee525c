#pragma once

#include "core/processor/CompressorProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace dsptest
{
// Sets a host parameter in real units, as a host or the editor would.
inline void setReal (CompressorProcessor& p, const char* name, float value)
{
    auto* param = p.parameterState.getParameter (name);
    ASSERT_NE (param, nullptr) << name;
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// A host parameter's value in real units as the processor holds it: host values sit on a grid, so
// a value set may be held as one near it.
inline float realValue (CompressorProcessor& p, const char* name)
{
    auto* param = p.parameterState.getParameter (name);
    EXPECT_NE (param, nullptr) << name;
    return param != nullptr ? param->convertFrom0to1 (param->getValue()) : std::numeric_limits<float>::quiet_NaN();
}
} // namespace dsptest
