/*
 * Checks the generation, parsing, printing and comparison of UUIDs. Generated ones must have the
 * canonical upper-case form with the version and variant digits of a random UUID, and parsing must
 * accept that form in either case and nothing else.
 */
#include "NSUUID.h"

#include <gtest/gtest.h>

#include <set>

TEST(UUID, NewIdentifiersAreCanonicalRandomVersion4)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string text = NSUUID::UUID()->UUIDString();
        ASSERT_EQ(text.size(), 36u);
        for (size_t at = 0; at < text.size(); ++at) {
            // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at these four positions.
            if (at == 8 || at == 13 || at == 18 || at == 23)
                EXPECT_EQ(text[at], '-') << text;
            else
                EXPECT_TRUE((text[at] >= '0' && text[at] <= '9') || (text[at] >= 'A' && text[at] <= 'F')) << text;
        }
        EXPECT_EQ(text[14], '4') << text;
        // The variant sets the top two bits of this digit to 10, which leaves 8, 9, A or B.
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(UUID, ReadsCanonicalTextInEitherCase)
{
    auto uuid = NSUUID::initWithUUIDString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(uuid);
    EXPECT_EQ(uuid->UUIDString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // Bytes follow the order of the text: the first pair E6 is byte 0, the last pair 5F is byte
    // 15.
    EXPECT_EQ(uuid->UUIDBytes()[0], 0xE6);
    EXPECT_EQ(uuid->UUIDBytes()[15], 0x5F);
    auto same = NSUUID::initWithUUIDString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_TRUE(uuid->isEqual(same.get()));
    // Equal objects need equal hashes to work as keys in hashed containers.
    EXPECT_EQ(uuid->hash(), same->hash());
    EXPECT_FALSE(uuid->isEqual(NSUUID::UUID().get()));
    auto fresh = NSUUID::UUID();
    EXPECT_TRUE(NSUUID::initWithUUIDString(fresh->UUIDString())->isEqual(fresh.get()));
}

TEST(UUID, RejectsAnyOtherText)
{
    // The last five rows are exactly 36 bytes long, so a length check alone would let them
    // through. They fail on a moved or replaced hyphen, a letter beyond F, a leading space and a
    // non-ASCII byte.
    for (const char* text : {
             "",
             "E621E1F8C36C495A93FC0C247A3E6E5F",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0",
             "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",
             "E621E1F-8C36C-495A-93FC-0C247A3E6E5F",
             "E621E1F8-C36C-495A-93FC_0C247A3E6E5F",
             "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
             " E621E1F8-C36C-495A-93FC-0C247A3E6E5",
             "E621E1F8-C36C-495A-93FC-0C247A3E6E5\xC3",
         })
        EXPECT_FALSE(NSUUID::initWithUUIDString(text)) << text;
}
