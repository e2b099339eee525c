#include "core/SlotNames.h"
#include "core/params/CompressorParameterList.h"
#include "editor/design/CompressorDesign.h"
#include "editor/layout/Page.h"
#include "editor/layout/Section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using ostrel::test::slotNameAt;

// Where the window's controls are described, for the messages below.
const char* const designPlace = "editor/design/CompressorDesign.cpp";

// What a design does with the parameter slots: the sections that hold a cell of each index, the
// descriptions that make a control, and the indices the controls so placed show through their
// linked lists.
struct DesignReach
{
    explicit DesignReach (CompressorDesign& design) : descriptions (design.getControlDescriptions())
    {
        for (auto* page : design.getPages())
            for (const auto& entry : page->entries)
            {
                if (entry.section == nullptr)
                    continue;
                for (const auto& column : entry.section->columns)
                    for (const auto& cell : column.cells)
                        cellSections[cell.parameterIndex].push_back (entry.section->name);
                for (const auto& [cellIndex, alternates] : entry.section->alternates)
                    for (const int index : alternates)
                        cellSections[index].push_back (entry.section->name);
            }

        for (const auto& [index, description] : descriptions)
            if (hasControl (index) && placed (index))
                for (const int linkedIndex : description.linked)
                    linkedBy[linkedIndex] = index;
    }

    bool hasControl (int index) const
    {
        const auto found = descriptions.find (index);
        return found != descriptions.end() && found->second.containerType != ContainerType::none;
    }
    bool placed (int index) const { return cellSections.count (index) != 0; }
    bool shown (int index) const { return (hasControl (index) && placed (index)) || linkedBy.count (index) != 0; }

    std::map<int, ControlDescription> descriptions;
    std::map<int, std::vector<std::string>> cellSections;
    std::map<int, int> linkedBy; // linked index -> the placed control that shows it
};

} // namespace

// Nothing ties the window's design to the parameter list: a parameter added to the list and
// forgotten in the design would simply have no control. Each slot (host parameter or display) is
// shown, or named as not shown with the reason; the failure names the slot and what to add where.
TEST (DesignCoverage, EverySlotIsShownOrNamedAsNotShown)
{
    const CompressorParameterList list;
    CompressorDesign design;
    const DesignReach reach (design);
    const auto notShown = CompressorDesign::slotsNotShown();

    for (int index = 0; index < static_cast<int> (list.byIndex.size()); ++index)
    {
        if (list.byIndex[static_cast<std::size_t> (index)] == nullptr)
            continue;
        const auto name = slotNameAt (list, index);
        const auto named = notShown.find (index);
        if (named != notShown.end())
        {
            EXPECT_FALSE (reach.shown (index)) << "Slot " << name << " is shown, yet named as not shown: take it off "
                                               << "CompressorDesign::slotsNotShown() (" << designPlace << ")";
            EXPECT_FALSE (named->second.empty()) << "Slot " << name << " is named as not shown without a reason: give "
                                                 << "one in CompressorDesign::slotsNotShown() (" << designPlace << ")";
            continue;
        }
        if (reach.shown (index))
            continue;

        if (reach.hasControl (index))
            ADD_FAILURE() << "Slot " << name << " has a control description but no cell in any section of a page: its "
                          << "control would never show. Give it a cell in a section in CompressorDesign's "
                          << "constructor (" << designPlace << ")";
        else if (reach.placed (index))
            ADD_FAILURE() << "Slot " << name << " has a cell in section " << reach.cellSections.at (index).front()
                          << " but no control description: the cell stays empty. Describe its control in "
                          << "CompressorDesign::getControlDescriptions() (" << designPlace << ")";
        else
            ADD_FAILURE() << "Slot " << name << " is not shown by the design: describe its control in "
                          << "CompressorDesign::getControlDescriptions() and give it a cell in a section, or link "
                          << "it from a shown control, or name it with the reason in "
                          << "CompressorDesign::slotsNotShown() (" << designPlace << ")";
    }

    // Every index the design names is a slot of the list: the editor skips a control whose links
    // name none, and a cell or a description of a removed slot would go unseen.
    for (const auto& [index, description] : reach.descriptions)
    {
        EXPECT_LT (static_cast<std::size_t> (index), list.byIndex.size())
            << "A control description names " << slotNameAt (list, index) << " (" << designPlace << ")";
        for (const int linkedIndex : description.linked)
            EXPECT_TRUE (linkedIndex >= 0 && static_cast<std::size_t> (linkedIndex) < list.byIndex.size()
                         && list.byIndex[static_cast<std::size_t> (linkedIndex)] != nullptr)
                << "The control of " << slotNameAt (list, index) << " links " << slotNameAt (list, linkedIndex) << " ("
                << designPlace << ")";
    }
    for (const auto& [index, sections] : reach.cellSections)
        EXPECT_TRUE (index >= 0 && static_cast<std::size_t> (index) < list.byIndex.size()
                     && list.byIndex[static_cast<std::size_t> (index)] != nullptr)
            << "Section " << sections.front() << " has a cell for " << slotNameAt (list, index) << " (" << designPlace
            << ")";
    for (const auto& [index, reason] : notShown)
        EXPECT_TRUE (static_cast<std::size_t> (index) < list.byIndex.size()
                     && list.byIndex[static_cast<std::size_t> (index)] != nullptr)
            << "CompressorDesign::slotsNotShown() names " << slotNameAt (list, index) << " (" << designPlace << ")";
}
