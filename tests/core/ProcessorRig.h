#pragma once

#include "core/processor/CompressorProcessor.h"

#include <gtest/gtest.h>

namespace dsptest
{
// Sets a host parameter in real units, as a host or the editor would.
inline void setReal (CompressorProcessor& p, const char* name, float value)
{
    auto* param = p.parameterState.getParameter (name);
    ASSERT_NE (param, nullptr) << name;
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}
} // namespace dsptest
