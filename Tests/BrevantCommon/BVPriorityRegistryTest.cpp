/*
 * Checks a registry that keeps groups under distinct numbers and consults them from the lowest
 * number up. Adding at a taken number moves the newcomer down to the next free one, so a later
 * group comes before the earlier group it collided with. Searches and visits run through
 * callbacks, whose return value decides whether the walk goes on.
 */
#include "BVPriorityRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Group = std::vector<std::string>;

// The first member of the lowest-numbered group that starts with the prefix.
std::string lookup(const BVPriorityRegistry<Group>& registry, const std::string& prefix)
{
    // A null result sends the search on to the next group. The pointer refers to a member inside a
    // group, so the text is copied out on return.
    const std::string* found = registry.firstMatch([&](const Group& group) -> const std::string* {
        for (const auto& member : group) {
            if (member.starts_with(prefix))
                return &member;
        }
        return nullptr;
    });
    return found ? *found : std::string();
}

TEST(BVPriorityRegistry, TakenPriorityMovesTheNewGroupToTheNextLowerFreeNumber)
{
    struct Case {
        const char* name;
        std::vector<long> added;
        std::vector<long> landed;
    } cases[] = {
        { "free", { 1000, 5 }, { 1000, 5 } },
        { "twice at 1000", { 1000, 1000 }, { 1000, 999 } },
        { "three times", { 1000, 1000, 1000 }, { 1000, 999, 998 } },
        { "skips taken lower numbers", { 999, 1000, 1000 }, { 999, 1000, 998 } },
        { "negative", { -1, -1 }, { -1, -2 } },
        { "at the bottom", { LONG_MIN, LONG_MIN }, { LONG_MIN, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BVPriorityRegistry<Group> registry;
        std::vector<long> landed;
        // No number is left below LONG_MIN, so the second add there gives no value and is recorded
        // as 0. In the fourth row 1000 and 999 are both taken, so the last group lands on 998.
        for (long priority : c.added)
            landed.push_back(registry.addGroup({}, priority).value_or(0));
        EXPECT_EQ(landed, c.landed);
        auto keys = registry.sortedPriorities();
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    }
}

TEST(BVPriorityRegistry, LowestNumberIsConsultedFirstAndGroupsKeepTheirOrder)
{
    BVPriorityRegistry<Group> registry;
    registry.addGroup({ "tap.builtin", "swipe.builtin" }, 1000);
    registry.addGroup({ "tap.extension" }, 1000);
    registry.addGroup({ "pinch.first", "pinch.second" }, 2000);

    // The extension asked for 1000, landed on 999 and so answers before the built-in group.
    EXPECT_EQ(lookup(registry, "tap"), "tap.extension");
    EXPECT_EQ(lookup(registry, "swipe"), "swipe.builtin");
    EXPECT_EQ(lookup(registry, "pinch"), "pinch.first");
    EXPECT_EQ(lookup(registry, "rotate"), "");
    EXPECT_EQ(registry.sortedPriorities(), (std::vector<long> { 999, 1000, 2000 }));
}

TEST(BVPriorityRegistry, VisitStopsWhenAsked)
{
    BVPriorityRegistry<Group> registry;
    registry.addGroup({ "c" }, 3);
    registry.addGroup({ "a" }, 1);
    registry.addGroup({ "b" }, 2);
    std::vector<std::string> seen;
    registry.forEachGroup([&](const Group& group) {
        seen.push_back(group.front());
        // Returning false at b ends the walk, so c under 3 is not seen.
        return group.front() != "b";
    });
    EXPECT_EQ(seen, (std::vector<std::string> { "a", "b" }));
}

}
