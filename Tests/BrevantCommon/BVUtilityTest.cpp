/*
 * Draws 100 generated identifiers, matches each against the upper-case 8-4-4-4-12 hexadecimal
 * form, and collects them in a set to show that no two are equal.
 */
#include "BVUtility.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

TEST(BVUtility, GeneratedIdentifiersHaveTheCanonicalFormAndDiffer)
{
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        auto text = BVUtility::generateUUID()->UTF8String();
        EXPECT_TRUE(std::regex_match(text, form)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);
}
