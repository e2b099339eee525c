#include "controls/DisplaySource.h"
#include "core/kernel/DSPKernel.h"
#include "core/params/CompressorParameterList.h"
#include "support/ControlTestRig.h"

#include <gtest/gtest.h>

using namespace ostrel::test;

// A control takes its pointers into the display table when it attaches, which may be before the
// processor was ever prepared: the meters' buffers exist from construction and read as zeros.
TEST (DisplaySourceTest, MetersAreReadableBeforeTheFirstPrepare)
{
    TestProcessorRig rig (false);
    const struct
    {
        int index, count;
    } meters[] = { { CompressorParam::SourceMeter, 2 },
                   { CompressorParam::CompressionMeter, 1 },
                   { CompressorParam::OutputMeter, 2 },
                   { CompressorParam::CompressorView, 5 } };
    for (const auto& m : meters)
    {
        const auto source = DisplaySource::find (rig.state(), m.index);
        ASSERT_FALSE (source.isEmpty()) << m.index;
        EXPECT_EQ (source.values, rig.kernel().displayTable[static_cast<std::size_t> (m.index)]);
        EXPECT_EQ (source.count, m.count);
        for (int i = 0; i < m.count; ++i)
            EXPECT_EQ (source.read (i, -1.0f), 0.0f);
        EXPECT_EQ (source.read (m.count, -1.0f), -1.0f) << "past the slot's values";
    }
}

// Whatever a control is attached to, a missing buffer reads as the fallback instead of being
// dereferenced: a parameter slot publishes nothing, an index may lie outside the table, a
// processor may have no kernel, and a table entry may be null.
TEST (DisplaySourceTest, MissingBuffersReadAsTheFallback)
{
    TestProcessorRig rig (false);
    std::vector<DisplaySource> empty = {
        DisplaySource::find (rig.state(), CompressorParam::Threshold), DisplaySource::find (rig.state(), -1),
        DisplaySource::find (rig.state(), CompressorParam::count),     DisplaySource::find (rig.state(), 1000),
        DisplaySource::find (nullptr, CompressorParam::SourceMeter),   DisplaySource {},
    };

    auto& table = rig.kernel().displayTable;
    auto* saved = table[CompressorParam::SourceMeter];
    table[CompressorParam::SourceMeter] = nullptr;
    empty.push_back (DisplaySource::find (rig.state(), CompressorParam::SourceMeter));
    table[CompressorParam::SourceMeter] = saved;

    for (std::size_t k = 0; k < empty.size(); ++k)
    {
        EXPECT_TRUE (empty[k].isEmpty()) << k;
        EXPECT_EQ (empty[k].values, nullptr) << k;
        for (int i : { -1, 0, 1, 4 })
            EXPECT_EQ (empty[k].read (i, 0.25f), 0.25f) << k << " at " << i;
    }
}

TEST (DisplaySourceTest, ReadsWhatTheKernelPublishes)
{
    TestProcessorRig rig;
    const auto source = DisplaySource::find (rig.state(), CompressorParam::OutputMeter);
    ASSERT_FALSE (source.isEmpty());
    rig.kernel().displayTable[CompressorParam::OutputMeter][1] = 0.5f;
    EXPECT_EQ (source.read (1), 0.5f);
}
