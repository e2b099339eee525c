#include "SlotNames.h"

#include "core/dsp/CompressorDSPKernel.h"
#include "core/params/CompressorParameterList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ostrel::test::slotNameAt;

// Where a host parameter's part in randomising is decided, for the messages below.
const char* const randomRolesPlace = "core/params/CompressorParameterList.cpp: CompressorParameterList::randomDrawn(), "
                                     "or randomLeftAlone() with the reason";

} // namespace

// A parameter added to the list is drawn by the dice unless someone thinks of excluding it: each
// host parameter is named either as drawn or as left alone with the reason, so that one named in
// neither fails here, with the place to decide it.
TEST (RandomiserRoles, EveryHostParameterIsDrawnOrLeftAloneWithAReason)
{
    const CompressorParameterList list;
    const auto drawn = CompressorParameterList::randomDrawn();
    const auto leftAlone = CompressorParameterList::randomLeftAlone();
    std::vector<int> leftAloneIndices;
    for (const auto& [index, reason] : leftAlone)
    {
        leftAloneIndices.push_back (index);
        EXPECT_TRUE (reason != nullptr && reason[0] != 0) << "The randomiser leaves " << slotNameAt (list, index)
                                                          << " alone without a reason (" << randomRolesPlace << ")";
    }

    for (const auto* p : list.params)
    {
        const auto timesDrawn = std::count (drawn.begin(), drawn.end(), p->index);
        const auto timesLeftAlone = std::count (leftAloneIndices.begin(), leftAloneIndices.end(), p->index);
        EXPECT_EQ (timesDrawn + timesLeftAlone, 1)
            << "Host parameter " << slotNameAt (list, p->index) << " is named " << timesDrawn
            << " time(s) as drawn and " << timesLeftAlone
            << " time(s) as left alone by the randomiser; name it exactly once: " << randomRolesPlace;
    }

    // Each name is a host parameter's: a display slot or a stale index is a slip in the lists.
    for (const auto& named : { drawn, leftAloneIndices })
        for (const int index : named)
        {
            const bool hostParameter = std::any_of (list.params.begin(), list.params.end(),
                                                    [index] (const Parameter* p) { return p->index == index; });
            EXPECT_TRUE (hostParameter) << "The randomiser's lists name " << slotNameAt (list, index)
                                        << ", which is no host parameter (" << randomRolesPlace << ")";
        }

    EXPECT_EQ (list.randomExcluded(), leftAloneIndices);
}

// The lists say what the randomiser does: it draws the parameters named as drawn, in host order,
// and no other.
TEST (RandomiserRoles, TheRandomiserDrawsExactlyTheParametersNamedAsDrawn)
{
    CompressorDSPKernel kernel;
    const auto& params = kernel.parameterList->params;
    auto drawn = CompressorParameterList::randomDrawn();
    std::sort (drawn.begin(), drawn.end(),
               [&params] (int a, int b)
               {
                   const auto position = [&params] (int index)
                   {
                       return std::find_if (params.begin(), params.end(),
                                            [index] (const Parameter* p) { return p->index == index; })
                              - params.begin();
                   };
                   return position (a) < position (b);
               });

    std::vector<int> randomised;
    for (const auto& draw : kernel.randomizeParameters())
        randomised.push_back (draw.first->index);
    EXPECT_EQ (randomised, drawn);
}
