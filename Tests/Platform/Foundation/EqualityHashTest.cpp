#include "NSData.h"
#include "NSDate.h"
#include "NSDictionary.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "NSSet.h"
#include "NSValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

Ref<NSArray> array(std::vector<Ref<NSObject>> members)
{
    return NSArray::arrayWithObjects(std::move(members));
}

Ref<NSDictionary> dictionary(std::vector<NSDictionary::Entry> entries)
{
    return NSDictionary::dictionaryWithObjectsAndKeys(std::move(entries));
}

Ref<NSNumber> number(long long value)
{
    return NSNumber::numberWith(value);
}

}

// Each pair is two distinct objects that are equal: they must hash alike, or
// a dictionary or set holding one cannot find the other.
TEST(EqualityHash, EqualObjectsHashAlike)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Ref<NSObject> a;
        Ref<NSObject> b;
    };
    const Case cases[] = {
        { "arrays", array({ "x"_ns, number(1) }), array({ NSString::create("x"), NSNumber::numberWith(1.0) }) },
        { "empty arrays", NSArray::array(), NSMutableArray::array() },
        { "nested arrays", array({ array({ "x"_ns }), NSDictionary::dictionary() }), array({ array({ "x"_ns }), NSMutableDictionary::dictionary() }) },
        { "dictionaries in another order", dictionary({ { "a"_ns, number(1) }, { "b"_ns, number(2) } }), dictionary({ { "b"_ns, number(2) }, { "a"_ns, number(1) } }) },
        { "dictionaries of collections", dictionary({ { array({ "k"_ns }), dictionary({ { "v"_ns, "w"_ns } }) } }),
            dictionary({ { array({ "k"_ns }), dictionary({ { "v"_ns, "w"_ns } }) } }) },
        { "not-a-number", NSNumber::numberWith(nan), NSNumber::numberWith(-nan) },
        { "an integer and a real", number(3), NSNumber::numberWith(3.0) },
    };
    for (const Case& test : cases) {
        ASSERT_NE(test.a.get(), test.b.get()) << test.name;
        ASSERT_TRUE(test.a->isEqual(test.b.get())) << test.name;
        EXPECT_EQ(test.a->hash(), test.b->hash()) << test.name;
    }
}

TEST(EqualityHash, NotANumberEqualsNoOtherNumber)
{
    auto nan = NSNumber::numberWith(std::numeric_limits<double>::quiet_NaN());
    for (double value : { 0.0, 1.0, -1.0, std::numeric_limits<double>::infinity() }) {
        EXPECT_FALSE(nan->isEqual(NSNumber::numberWith(value).get())) << value;
        EXPECT_FALSE(NSNumber::numberWith(value)->isEqual(nan.get())) << value;
    }
    EXPECT_FALSE(nan->isEqual(number(0).get()));
    EXPECT_EQ(nan->compare(NSNumber::numberWith(-1e300).get()), NSOrderedAscending);
    auto set = NSSet::setWithObjects({ nan, number(0), number(1) });
    EXPECT_EQ(set->count(), 3u);
}

TEST(EqualityHash, EqualCollectionsFindEachOtherAsKeysAndMembers)
{
    auto key = [] { return array({ "k"_ns, number(1) }); };
    auto byArray = NSMutableDictionary::dictionary();
    byArray->setObject("first"_ns, key());
    byArray->setObject("second"_ns, key());
    EXPECT_EQ(byArray->count(), 1u) << "two equal keys are one entry";
    EXPECT_TRUE(NSString::create("second")->isEqual(byArray->objectForKey(key().get())));

    auto byDictionary = NSMutableDictionary::dictionary();
    byDictionary->setObject("value"_ns, dictionary({ { "a"_ns, number(1) }, { "b"_ns, number(2) } }));
    EXPECT_TRUE(byDictionary->objectForKey(dictionary({ { "b"_ns, number(2) }, { "a"_ns, number(1) } }).get()));

    auto set = NSSet::setWithObjects({ key(), key(), dictionary({}), NSMutableDictionary::dictionary() });
    EXPECT_EQ(set->count(), 2u);
    EXPECT_TRUE(set->containsObject(key().get()));
}

// A collection that holds itself hashes without recursing into itself.
TEST(EqualityHash, ACollectionHoldingItselfHashes)
{
    auto looped = NSMutableArray::array();
    looped->addObject("x"_ns);
    looped->addObject(looped);
    EXPECT_EQ(looped->hash(), looped->hash());
    looped->removeObjectAtIndex(1); // Breaks the cycle, so the array is freed.
}

// A dictionary keyed by an array keeps its key through an archive and back,
// and the key read back finds its entry.
TEST(EqualityHash, ArrayKeysSurviveAKeyedArchive)
{
    auto original = dictionary({ { array({ "k"_ns, number(1) }), "v"_ns }, { "plain"_ns, "w"_ns } });
    std::vector<Class*> classes { NSDictionary::staticClass(), NSArray::staticClass(), NSString::staticClass(), NSNumber::staticClass() };
    Ref<NSObject> current = original;
    for (int round = 0; round < 2; ++round) {
        Ref<NSError> error;
        auto data = NSKeyedArchiver::archivedDataWithRootObject(current.get(), &error);
        ASSERT_TRUE(data) << error->description();
        current = NSKeyedUnarchiver::unarchivedObjectOfClasses(classes, data.get(), &error);
        auto* read = objc_cast<NSDictionary>(current.get());
        ASSERT_TRUE(read) << (error ? error->description() : "");
        EXPECT_EQ(read->count(), 2u) << "round " << round;
        EXPECT_TRUE("v"_ns->isEqual(read->objectForKey(array({ "k"_ns, number(1) }).get()))) << "round " << round;
        EXPECT_TRUE(read->isEqual(original.get())) << "round " << round;
    }
}
