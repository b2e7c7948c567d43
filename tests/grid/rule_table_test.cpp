#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "grid/sim/element_rules.h"
#include "tests/grid/test_grid.h"

namespace {

using ET = ElementType;

// Air is never visited; diamond and brick never change by themselves.
bool HasNoRule(ET type) { return type == ET::air || type == ET::diamond || type == ET::brick; }

bool SameGrid(const std::vector<BaseElement>& a, const std::vector<BaseElement>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameRecord(a[i], b[i])) return false;
    return true;
}

TEST(ElementRuleTable, EveryElementButAirDiamondAndBrickHasARule) {
    std::vector<std::string> missing, unexpected;
    for (int e = 0; e < EnumCount<ElementType>; ++e) {
        const auto type = static_cast<ET>(e);
        const bool has = ElementRules()[static_cast<std::size_t>(e)] != nullptr;
        if (HasNoRule(type) && has) unexpected.emplace_back(EnumName(type));
        if (!HasNoRule(type) && !has) missing.emplace_back(EnumName(type));
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_EQ(unexpected, std::vector<std::string>{});
}

// No rule is an empty visit: in a probe scene (the element in the middle of a 5x5 grid of air with
// a fire cell at its lower left) the element's own rule, run on its cell visit after visit, changes
// something in the grid within 300 visits: a counter, a temperature, a neighbour or a move.
TEST(ElementRuleTable, NoRuleIsAnEmptyVisit) {
    constexpr int kVisits = 300;
    std::vector<std::string> idle;
    for (int e = 1; e < EnumCount<ElementType>; ++e) {
        const auto type = static_cast<ET>(e);
        if (HasNoRule(type)) continue;
        TestGrid g(5, 5);
        g.Put(1, 1, ET::fire);
        g.Put(2, 2, type);
        const std::vector<BaseElement> before = g.Tiles();
        bool changed = false;
        for (int k = 0; k < kVisits && !changed; ++k) {
            Visit v = g.VisitAt(2, 2, XorShift32::FromSeed(static_cast<std::uint32_t>(k + 1)));
            ElementRules()[static_cast<std::size_t>(e)](v);
            v.WriteBack();
            changed = !SameGrid(before, g.Tiles());
        }
        if (!changed) idle.emplace_back(EnumName(type));
    }
    EXPECT_EQ(idle, std::vector<std::string>{});
}

}  // namespace
