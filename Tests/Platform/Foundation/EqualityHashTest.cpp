/*
 * Checks that equality, hashing and ordering agree across the value and collection types, which
 * dictionaries and sets depend on to find their entries. The first tests go through tables of
 * pairs, comparing the objects and then their hashes. Numbers get the most cases, since integers,
 * unsigned integers and reals must compare by exact value although a double cannot hold every
 * 64-bit integer. The later tests use the objects as keys and members, change them in place, nest
 * one in itself and send them through an archive.
 */
#include "NSData.h"
#include "NSDate.h"
#include "NSDictionary.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "NSSet.h"
#include "NSURL.h"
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

// The parameter type makes each of these a signed integer, whatever literal is passed; reals and
// unsigned values are built separately.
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
    // Each pair differs in something that must not count: mutable or not, the order of entries,
    // the type of a number or the sign of not-a-number.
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
        // Were both the same object, isEqual could answer by identity and the check would prove
        // nothing.
        ASSERT_NE(test.a.get(), test.b.get()) << test.name;
        // Equality is asserted first, as hashes have to match only for equal objects.
        ASSERT_TRUE(test.a->isEqual(test.b.get())) << test.name;
        EXPECT_EQ(test.a->hash(), test.b->hash()) << test.name;
    }
}

// Numbers are equal when their values are, exactly, whatever their types;
// equal values hash alike, and values that are not equal hash apart, dates
// and numbers of the same seconds too. A fixed hash may collide by chance;
// these pairs would collide by design under a hash of the value as a double.
TEST(EqualityHash, ValuesHashAsTheyCompare)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Near 2^62 doubles are 1024 apart, so 2^62 + 1 and 2^62 + 511 both round to 2^62 and would be
    // one value if compared as doubles.
    const long long big = 1LL << 62;
    // The three helpers fix the type of the number or date and return the common base type that
    // the table holds.
    auto unsignedNumber = [](unsigned long long value) { return Ref<NSObject>(NSNumber::numberWith(value)); };
    auto real = [](double value) { return Ref<NSObject>(NSNumber::numberWith(value)); };
    auto date = [](double seconds) { return Ref<NSObject>(NSDate::dateWithTimeIntervalSinceReferenceDate(seconds)); };
    struct Case {
        const char* name;
        Ref<NSObject> a;
        Ref<NSObject> b;
        bool equal;
    };
    // Several pairs share a representation but not a value. 2^63 unsigned has the bits of the
    // least signed integer, and the largest unsigned has those of -1. 2^53 + 1 becomes 2^53 as a
    // double, and the largest unsigned becomes 2^64. The collection pairs at the end are empty or
    // hold the same text, so only the kind of collection tells them apart.
    const Case cases[] = {
        { "integers one apart near 2^62", number(big), number(big + 1), false },
        { "integers 511 apart near 2^62", number(big), number(big + 511), false },
        { "an integral real and its integer", real(0x1p62), number(big), true },
        { "a real and the integer it rounds from", real(0x1p53), number((1LL << 53) + 1), false },
        { "2^63 unsigned and as a real", unsignedNumber(1ULL << 63), real(0x1p63), true },
        { "2^63 unsigned and the least signed", unsignedNumber(1ULL << 63), number(std::numeric_limits<long long>::min()), false },
        { "the largest unsigned and minus one", unsignedNumber(~0ULL), number(-1), false },
        { "the largest unsigned and 2^64 as a real", unsignedNumber(~0ULL), real(0x1p64), false },
        { "small unsigned and signed", unsignedNumber(7), number(7), true },
        { "minus zero and zero", real(-0.0), number(0), true },
        { "minus zero and zero, reals", real(-0.0), real(0.0), true },
        { "not-a-number of two signs", real(nan), real(-nan), true },
        { "not-a-number and zero", real(nan), number(0), false },
        { "a float and its double", Ref<NSObject>(NSNumber::numberWith(0.5f)), real(0.5), true },
        { "a fraction and its floor", real(2.5), number(2), false },
        { "infinities", real(infinity), real(infinity), true },
        { "infinities of two signs", real(infinity), real(-infinity), false },
        { "yes and one", Ref<NSObject>(NSNumber::numberWithBool(true)), number(1), true },
        { "no and zero", Ref<NSObject>(NSNumber::numberWithBool(false)), real(0.0), true },
        { "yes and two", Ref<NSObject>(NSNumber::numberWithBool(true)), number(2), false },
        { "a date and a number of its seconds", date(0), number(0), false },
        { "a date and a real of its seconds", date(12.5), real(12.5), false },
        { "dates at both zeros", date(-0.0), date(0.0), true },
        { "dates at not-a-number", date(nan), date(-nan), true },
        { "arrays of a date and a number in two orders", array({ date(0), number(0) }), array({ number(0), date(0) }), false },
        { "texts", "a"_ns, "b"_ns, false },
        { "data", NSData::dataUsingUTF8("a"), NSData::dataUsingUTF8("b"), false },
        { "a text and its bytes", "a"_ns, NSData::dataUsingUTF8("a"), false },
        { "a text and its URL", "https://example.com/"_ns, NSURL::URLWithString("https://example.com/"), false },
        { "an empty array and an empty set", NSArray::array(), NSSet::set(), false },
        { "an empty set and an empty dictionary", NSSet::set(), NSDictionary::dictionary(), false },
        { "an array and a set of one text", array({ "a"_ns }), NSSet::setWithObjects({ "a"_ns }), false },
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.a->isEqual(test.b.get()), test.equal) << test.name;
        // Asked in both directions, because each object's own isEqual decides and the two sides
        // may be of different types.
        EXPECT_EQ(test.b->isEqual(test.a.get()), test.equal) << test.name;
        if (test.equal)
            EXPECT_EQ(test.a->hash(), test.b->hash()) << test.name;
        else
            EXPECT_NE(test.a->hash(), test.b->hash()) << test.name;
    }
}

// Mixed types order by their exact values.
TEST(EqualityHash, NumbersOrderByExactValue)
{
    auto order = [](Ref<NSNumber> a, Ref<NSNumber> b) { return a->compare(b.get()); };
    // Cutting the real down to an integer would make 2.5 equal to 2, and -2.5 equal to -2. Both
    // signs are tested because cutting moves positive values down and negative ones up.
    EXPECT_EQ(order(NSNumber::numberWith(2.5), NSNumber::numberWith(2L)), NSOrderedDescending);
    EXPECT_EQ(order(NSNumber::numberWith(2.5), NSNumber::numberWith(3L)), NSOrderedAscending);
    EXPECT_EQ(order(NSNumber::numberWith(-2.5), NSNumber::numberWith(-2L)), NSOrderedAscending);
    EXPECT_EQ(order(NSNumber::numberWith(-2.5), NSNumber::numberWith(-3L)), NSOrderedDescending);
    // As doubles the two would be equal, since 2^53 + 1 rounds to 2^53.
    EXPECT_EQ(order(NSNumber::numberWith(0x1p53), NSNumber::numberWith((1L << 53) + 1)), NSOrderedAscending);
    // 1e20 is above the unsigned range, which ends near 1.8e19, and -1e19 is below the signed one,
    // which ends near -9.2e18. Neither can be cast to the integer type first, so the range has to
    // be looked at before the value.
    EXPECT_EQ(order(NSNumber::numberWith(1e20), NSNumber::numberWith(~0UL)), NSOrderedDescending);
    EXPECT_EQ(order(NSNumber::numberWith(-1e19), NSNumber::numberWith(std::numeric_limits<long>::min())), NSOrderedAscending);
    EXPECT_EQ(order(NSNumber::numberWith(~0UL), NSNumber::numberWith(-1L)), NSOrderedDescending);
    EXPECT_EQ(order(NSNumber::numberWith(-std::numeric_limits<double>::infinity()), NSNumber::numberWith(std::numeric_limits<long>::min())), NSOrderedAscending);
}

// Texts and immutable data keep their hash; mutable data, whose bytes change
// unseen, hashes what it holds now.
TEST(EqualityHash, MutableDataHashesWhatItHoldsNow)
{
    auto data = NSMutableData::dataWithData(NSData::dataUsingUTF8("abc").get());
    // Hashed once before the change, so that a remembered hash would show up as a wrong answer
    // below.
    size_t before = data->hash();
    EXPECT_EQ(before, NSData::dataUsingUTF8("abc")->hash());
    // Written straight into the bytes, without a call that could tell the object to drop a stored
    // hash.
    data->mutableByteVector()[0] = 'x';
    EXPECT_EQ(data->hash(), NSData::dataUsingUTF8("xbc")->hash());
    EXPECT_NE(data->hash(), before);
    data->appendBytes("d", 1);
    EXPECT_EQ(data->hash(), NSData::dataUsingUTF8("xbcd")->hash());
}

TEST(EqualityHash, NotANumberEqualsNoOtherNumber)
{
    // Unlike a plain double, a not-a-number object equals another such object, or it could never
    // be found again in a set. These checks keep that exception from reaching ordinary numbers.
    auto nan = NSNumber::numberWith(std::numeric_limits<double>::quiet_NaN());
    for (double value : { 0.0, 1.0, -1.0, std::numeric_limits<double>::infinity() }) {
        EXPECT_FALSE(nan->isEqual(NSNumber::numberWith(value).get())) << value;
        EXPECT_FALSE(NSNumber::numberWith(value)->isEqual(nan.get())) << value;
    }
    EXPECT_FALSE(nan->isEqual(number(0).get()));
    // In the ordering, not-a-number comes before even very large negative numbers, so sorting has
    // a definite place for it.
    EXPECT_EQ(nan->compare(NSNumber::numberWith(-1e300).get()), NSOrderedAscending);
    auto set = NSSet::setWithObjects({ nan, number(0), number(1) });
    EXPECT_EQ(set->count(), 3u);
}

TEST(EqualityHash, EqualCollectionsFindEachOtherAsKeysAndMembers)
{
    // Builds a new array at each call, so the lookups below can succeed only by value.
    auto key = [] { return array({ "k"_ns, number(1) }); };
    auto byArray = NSMutableDictionary::dictionary();
    byArray->setObject("first"_ns, key());
    byArray->setObject("second"_ns, key());
    EXPECT_EQ(byArray->count(), 1u) << "two equal keys are one entry";
    // The second value replaced the first under the equal key.
    EXPECT_TRUE(NSString::create("second")->isEqual(byArray->objectForKey(key().get())));

    auto byDictionary = NSMutableDictionary::dictionary();
    byDictionary->setObject("value"_ns, dictionary({ { "a"_ns, number(1) }, { "b"_ns, number(2) } }));
    // The key is looked up with its entries in another order, so the hash of a dictionary may not
    // depend on order.
    EXPECT_TRUE(byDictionary->objectForKey(dictionary({ { "b"_ns, number(2) }, { "a"_ns, number(1) } }).get()));

    auto set = NSSet::setWithObjects({ key(), key(), dictionary({}), NSMutableDictionary::dictionary() });
    // The two arrays count as one member, and the two empty dictionaries, one of them mutable, as
    // the other.
    EXPECT_EQ(set->count(), 2u);
    EXPECT_TRUE(set->containsObject(key().get()));
}

// A collection that holds itself hashes without recursing into itself.
TEST(EqualityHash, ACollectionHoldingItselfHashes)
{
    auto looped = NSMutableArray::array();
    looped->addObject("x"_ns);
    looped->addObject(looped);
    // Hashed twice to show that the result is stable as well as that the call returns.
    EXPECT_EQ(looped->hash(), looped->hash());
    looped->removeObjectAtIndex(1); // Breaks the cycle, so the array is freed.
}

// A dictionary keyed by an array keeps its key through an archive and back,
// and the key read back finds its entry.
TEST(EqualityHash, ArrayKeysSurviveAKeyedArchive)
{
    auto original = dictionary({ { array({ "k"_ns, number(1) }), "v"_ns }, { "plain"_ns, "w"_ns } });
    // Lists the classes of the objects in the archive: the dictionary itself, the array used as a
    // key, the texts and the number.
    std::vector<Class*> classes { NSDictionary::staticClass(), NSArray::staticClass(), NSString::staticClass(), NSNumber::staticClass() };
    Ref<NSObject> current = original;
    // The second round archives what the first one read back, so the unarchived dictionary has to
    // be as complete as the one built by hand.
    for (int round = 0; round < 2; ++round) {
        Ref<NSError> error;
        auto data = NSKeyedArchiver::archivedDataWithRootObject(current.get(), &error);
        // The message is evaluated only if the check fails, so the error is not touched on
        // success, when it may be null.
        ASSERT_TRUE(data) << error->description();
        current = NSKeyedUnarchiver::unarchivedObjectOfClasses(classes, data.get(), &error);
        // Gives null for an object of another type, so the check below covers both a failed read
        // and a wrong class.
        auto* read = objc_cast<NSDictionary>(current.get());
        ASSERT_TRUE(read) << (error ? error->description() : "");
        EXPECT_EQ(read->count(), 2u) << "round " << round;
        // The lookup key is built anew, so the entry must be found through the hash and equality
        // of the array that was read back.
        EXPECT_TRUE("v"_ns->isEqual(read->objectForKey(array({ "k"_ns, number(1) }).get()))) << "round " << round;
        EXPECT_TRUE(read->isEqual(original.get())) << "round " << round;
    }
}
