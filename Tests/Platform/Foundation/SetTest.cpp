/*
 * Checks that sets tell members apart by isEqual and not by address, and that hashing, copying and
 * removal agree with that. Each test builds small sets of strings and numbers and looks them up
 * through separately made equal objects.
 */
#include "NSSet.h"
#include "NSValue.h"

#include <gtest/gtest.h>

TEST(Set, MembersAreDistinctByEquality)
{
    auto set = NSMutableSet::set();
    set->addObject("a"_ns);
    set->addObject(NSString::create("a"));
    set->addObject(NSNumber::numberWith(1L));
    set->addObject(nullptr);
    // Four adds leave two members: the second "a" equals the first, and null is ignored.
    EXPECT_EQ(set->count(), 2u);
    EXPECT_TRUE(set->containsObject("a"_ns.get()));
    EXPECT_TRUE(set->member(NSNumber::numberWith(1.0).get())) << "numbers compare by value";
    set->removeObject("a"_ns.get());
    EXPECT_EQ(set->count(), 1u);
    EXPECT_FALSE(set->containsObject("a"_ns.get()));
    EXPECT_TRUE(set->containsObject(NSNumber::numberWith(1L).get()));
}

TEST(Set, EqualityIgnoresOrder)
{
    auto ab = NSSet::setWithObjects({ "a"_ns, "b"_ns });
    // The repeated "b" collapses, so both sets hold two members. Equal sets must hash alike, so
    // the hash can't depend on insertion order.
    auto ba = NSSet::setWithObjects({ "b"_ns, "a"_ns, "b"_ns });
    EXPECT_TRUE(ab->isEqual(ba.get()));
    EXPECT_EQ(ab->hash(), ba->hash());
    EXPECT_FALSE(ab->isEqual(NSSet::setWithObjects({ "a"_ns }).get()));
    EXPECT_TRUE(NSSet::setWithObjects({ "a"_ns })->isSubsetOfSet(ab.get()));
}

TEST(Set, CopyIsDistinctButSharesMembers)
{
    auto member = "m"_ns;
    auto set = NSSet::setWithObjects({ member });
    auto copy = set->copy();
    EXPECT_NE(copy.get(), set.get());
    EXPECT_EQ(copy->anyObject(), member.get());
    auto mutableCopy = set->mutableCopy();
    mutableCopy->addObject("n"_ns);
    EXPECT_EQ(set->count(), 1u);
}

TEST(Set, RemovalKeepsLookupsConsistent)
{
    // The capacity is only a hint: room for 2^60 members could not be allocated.
    auto set = NSMutableSet::setWithCapacity(1UL << 60);
    for (int i = 0; i < 10; ++i)
        set->addObject(NSNumber::numberWith(static_cast<long>(i)));
    // Removes one member from the middle and then the first one added; the other eight must still
    // be found.
    set->removeObject(NSNumber::numberWith(3L).get());
    set->removeObject(NSNumber::numberWith(0L).get());
    EXPECT_EQ(set->count(), 8u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(set->containsObject(NSNumber::numberWith(static_cast<long>(i)).get()), i != 3 && i != 0) << i;
    EXPECT_EQ(NSSet::setWithArray(set->allObjects().get())->count(), 8u);
}
