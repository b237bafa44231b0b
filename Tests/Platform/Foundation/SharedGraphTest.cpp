// Sets in graphs that share their members, sets and dictionaries of many
// members nested alike, and their copies: each costs what it holds.
#include "ClassBuilder.h"
#include "NSKeyedUnarchiver.h"
#include "NSValue.h"
#include "RunLoopTestSupport.h"
#include "SharedGraphs.h"

#include <gtest/gtest.h>

namespace {

// Sets at every level, or every other level, of a shared graph.
const std::pair<const char*, SharedLevel> kSetShapes[] = {
    { "sets",
        [](const Ref<NSObject>& below) {
            return Ref<NSObject>(NSSet::setWithObjects({ below, arrayLevel(below), NSDictionary::dictionaryWithObjectsAndKeys({ { below, below } }) }));
        } },
    { "arrays of sets",
        [](const Ref<NSObject>& below) {
            return arrayLevel(NSSet::setWithObjects({ below, NSArray::arrayWithObjects({ below }) }));
        } },
};

constexpr int kDeep = 40;

// The keyed archive of {X_6, Y_6} as another writer made it (plain NSSet and
// NSArray records), 677 bytes.
constexpr const char* kTwinSetArchive
    = "YnBsaXN0MDDUAQIDBAUGSUxZJGFyY2hpdmVyWCRvYmplY3RzVCR0b3BYJHZlcnNpb25fEA9OU0tleWVkQXJjaGl2ZXKvEBIHCA8QFhoeIiYqDy4yNjo+QkZVJG51bGzSCQoLDFYkY2xhc3NaTlMub2JqZWN0c4ARog0OgAmAEFFh0hESExRYJGNsYXNzZXNaJGNsYXNzbmFtZaIUFVdOU0FycmF5WE5TT2JqZWN00gkKFxiAA64ZGRkZGRkZGRkZGRkZGYAC0gkKGxyAA64dHR0dHR0dHR0dHR0dHYAE0gkKHyCAA64hISEhISEhISEhISEhIYAF0gkKIySAA64lJSUlJSUlJSUlJSUlJYAG0gkKJyiAA64pKSkpKSkpKSkpKSkpKYAH0gkKKyyAA64tLS0tLS0tLS0tLS0tLYAI0gkKLzCAA64xMTExMTExMTExMTExMYAK0gkKMzSAA641NTU1NTU1NTU1NTU1NYAL0gkKNziAA645OTk5OTk5OTk5OTk5OYAM0gkKOzyAA649PT09PT09PT09PT09PYAN0gkKP0CAA65BQUFBQUFBQUFBQUFBQYAO0gkKQ0SAA65FRUVFRUVFRUVFRUVFRYAP0hESR0iiSBVVTlNTZXTRSktUcm9vdIABEgABhqAACAARABsAJAApADIARABZAF8AZABrAHYAeAB7AH0AfwCBAIYAjwCaAJ0ApQCuALMAtQDEAMYAywDNANwA3gDjAOUA9AD2APsA/QEMAQ4BEwEVASQBJgErAS0BPAE+AUMBRQFUAVYBWwFdAWwBbgFzAXUBhAGGAYsBjQGcAZ4BowGlAbQBtgG7Ab0BzAHOAdMB1gHcAd8B5AHmAAAAAAAAAgEAAAAAAAAATQAAAAAAAAAAAAAAAAAAAes=";

Ref<NSObject> unarchived(const NSData* archive)
{
    const std::vector<Class*> classes { NSSet::staticClass(), NSArray::staticClass(), NSDictionary::staticClass(), NSString::staticClass() };
    return NSKeyedUnarchiver::unarchivedObjectOfClasses(classes, archive);
}

// Hashes alike and counts how often it is hashed and compared.
class SGCounted : public NSObject {
    OBJC_CLASS(SGCounted, NSObject)
public:
    static inline int s_comparisons = 0;
    static inline int s_hashes = 0;
    bool isEqual(const NSObject* other) const override
    {
        ++s_comparisons;
        return other == this;
    }
    size_t hash() const override
    {
        ++s_hashes;
        return 1;
    }
};

}

OBJC_IMPLEMENT_CLASS(SGCounted)

TEST(SharedGraph, SetsInSharedGraphsCompareHashAndDescribeAtOnce)
{
    Watchdog watchdog;
    for (const auto& [name, level] : kSetShapes) {
        SCOPED_TRACE(name);
        auto x = sharedGraph(kDeep, "a", level);
        auto y = sharedGraph(kDeep, "a", level);
        auto differentLeaf = sharedGraph(kDeep, "b", level);
        EXPECT_TRUE(x->isEqual(y.get()));
        EXPECT_EQ(x->hash(), y->hash());
        EXPECT_FALSE(x->isEqual(differentLeaf.get()));
        EXPECT_FALSE(differentLeaf->isEqual(x.get()));
        EXPECT_EQ(NSSet::setWithObjects({ x, y, differentLeaf })->count(), 2u);
        EXPECT_LE(x->description().size(), objc::GraphDescription::kDescriptionLimit + 3);
    }
}

// A set that holds itself, and one holding an array that holds the set.
TEST(SharedGraph, SetsHoldingThemselvesEnd)
{
    auto looped = NSMutableSet::set();
    looped->addObject("x"_ns);
    looped->addObject(looped);
    auto array = NSMutableArray::array();
    auto holder = NSMutableSet::set();
    holder->addObject(array);
    array->addObject(holder);
    for (NSSet* set : { looped.get(), holder.get() }) {
        EXPECT_TRUE(set->isEqual(set));
        EXPECT_EQ(set->hash(), set->hash());
        EXPECT_EQ(set->copy()->count(), set->count());
    }
    EXPECT_FALSE(looped->isEqual(holder.get()));
    EXPECT_EQ(looped->description(), objc::format("{(\n    x,\n    <NSMutableSet: %p>\n)}", looped.get()));
    looped->removeAllObjects();
    array->removeAllObjects();
}

// Read from an archive, two equal graphs are one member of a set or one key.
TEST(SharedGraph, TwinGraphsReadFromAnArchiveAreOneMember)
{
    Watchdog watchdog;
    auto set = objc_cast<NSSet>(unarchived(NSData::initWithBase64EncodedString(std::string_view(kTwinSetArchive)).get()));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->count(), 1u);
    EXPECT_TRUE(set->containsObject(sharedGraph(6).get()));
    for (int depth : { 8, 20, kDeep }) {
        SCOPED_TRACE(depth);
        auto twins = objc_cast<NSSet>(unarchived(archiveOf(setOfTwinGraphs(depth).get()).get()));
        ASSERT_TRUE(twins);
        EXPECT_EQ(twins->count(), 1u);
        auto unequal = objc_cast<NSSet>(unarchived(archiveOf(setOfTwinGraphs(depth, "b").get()).get()));
        ASSERT_TRUE(unequal);
        EXPECT_EQ(unequal->count(), 2u);
        auto dictionary = objc_cast<NSDictionary>(unarchived(archiveOf(dictionaryKeyedByTwinGraphs(depth).get()).get()));
        ASSERT_TRUE(dictionary);
        EXPECT_EQ(dictionary->count(), 1u);
        EXPECT_TRUE("y"_ns->isEqual(dictionary->objectForKey(sharedGraph(depth).get())));
    }
}

// Members alike in all but their innermost strings hash apart: a set or
// dictionary of tens of thousands of them fills at once.
TEST(SharedGraph, ManyMembersNestedAlikeFillSetsAndDictionariesAtOnce)
{
    Watchdog watchdog;
    const int count = 30000;
    auto inner = [](int i) { return NSString::create(std::to_string(i)); };
    const std::pair<const char*, std::function<Ref<NSObject>(int)>> shapes[] = {
        { "arrays of arrays", [&](int i) { return Ref<NSObject>(NSArray::arrayWithObjects({ NSArray::arrayWithObjects({ inner(i) }) })); } },
        { "sets", [&](int i) { return Ref<NSObject>(NSSet::setWithObjects({ inner(i) })); } },
        { "dictionaries of arrays", [&](int i) { return Ref<NSObject>(NSDictionary::dictionaryWithObjectsAndKeys({ { "k"_ns, NSArray::arrayWithObjects({ inner(i) }) } })); } },
        { "mutable arrays of mutable arrays", [&](int i) {
             auto array = NSMutableArray::array();
             array->addObject(make<NSMutableArray>(std::vector<Ref<NSObject>> { inner(i) }));
             return Ref<NSObject>(array);
         } },
    };
    for (const auto& [name, member] : shapes) {
        SCOPED_TRACE(name);
        std::vector<Ref<NSObject>> members;
        std::vector<NSDictionary::Entry> entries;
        for (int i = 0; i < count; ++i) {
            members.push_back(member(i));
            entries.emplace_back(members.back(), inner(i));
        }
        auto set = NSSet::setWithObjects(members);
        EXPECT_EQ(set->count(), static_cast<NSUInteger>(count));
        auto dictionary = NSDictionary::dictionaryWithObjectsAndKeys(std::move(entries));
        EXPECT_EQ(dictionary->count(), static_cast<NSUInteger>(count));
        for (int i : { 0, count / 2, count - 1 }) {
            EXPECT_TRUE(set->containsObject(member(i).get())) << i;
            EXPECT_TRUE(inner(i)->isEqual(dictionary->objectForKey(member(i).get()))) << i;
        }
        EXPECT_TRUE(set->isEqual(NSSet::setWithObjects(members).get()));
    }
}

// A copy of a set or a dictionary takes its members as they are: they are
// distinct already, and none is hashed or compared again.
TEST(SharedGraph, CopiesTakeTheirMembersAsTheyAre)
{
    std::vector<Ref<NSObject>> members;
    std::vector<NSDictionary::Entry> entries;
    for (int i = 0; i < 100; ++i) {
        members.push_back(make<SGCounted>());
        entries.emplace_back(members.back(), NSNumber::numberWith(static_cast<long>(i)));
    }
    auto set = NSSet::setWithObjects(members);
    auto dictionary = NSDictionary::dictionaryWithObjectsAndKeys(std::move(entries));
    SGCounted::s_comparisons = SGCounted::s_hashes = 0;
    std::vector<Ref<NSSet>> setCopies { set->copy(), set->mutableCopy(), NSSet::setWithSet(set.get()) };
    std::vector<Ref<NSDictionary>> dictionaryCopies { NSDictionary::dictionaryWithDictionary(dictionary.get()), NSMutableDictionary::dictionaryWithDictionary(dictionary.get()) };
    EXPECT_EQ(SGCounted::s_comparisons, 0);
    EXPECT_EQ(SGCounted::s_hashes, 0);
    for (const auto& copy : setCopies) {
        EXPECT_EQ(copy->objects(), set->objects());
        EXPECT_TRUE(copy->containsObject(members[42].get()));
    }
    for (const auto& copy : dictionaryCopies) {
        EXPECT_EQ(copy->entries(), dictionary->entries());
        EXPECT_TRUE(NSNumber::numberWith(42L)->isEqual(copy->objectForKey(members[42].get())));
    }
    // Apart from the original in later changes.
    auto mutableCopy = NSMutableDictionary::dictionaryWithDictionary(dictionary.get());
    mutableCopy->removeObjectForKey(members[0].get());
    mutableCopy->setObject("new"_ns, members[1]);
    EXPECT_EQ(dictionary->count(), 100u);
    EXPECT_TRUE(NSNumber::numberWith(1L)->isEqual(dictionary->objectForKey(members[1].get())));
    EXPECT_FALSE(NSDictionary::dictionaryWithDictionary(nullptr)->count());
}

// A collection keeps no hash that rests on bytes that change unseen.
TEST(SharedGraph, AHashFollowsMutableDataItHolds)
{
    auto data = NSMutableData::dataWithData(NSData::dataUsingUTF8("abc").get());
    auto set = NSSet::setWithObjects({ NSArray::arrayWithObjects({ data }), "s"_ns });
    size_t before = set->hash();
    data->mutableByteVector()[0] = 'x';
    auto equal = NSSet::setWithObjects({ NSArray::arrayWithObjects({ NSData::dataUsingUTF8("xbc") }), "s"_ns });
    ASSERT_TRUE(set->isEqual(equal.get()));
    EXPECT_EQ(set->hash(), equal->hash());
    EXPECT_NE(set->hash(), before);
}

// a = [data, d], d = [a]: hashing a, d meets itself through a and keeps that
// hash, while a, holding mutable data, keeps none. Once a lets d go, d and
// [a] are equal, and hash alike.
TEST(SharedGraph, BreakingALoopEndsTheHashTakenInIt)
{
    auto data = NSMutableData::dataWithData(NSData::dataUsingUTF8("abc").get());
    auto a = NSMutableArray::array();
    auto d = NSMutableArray::array();
    a->addObject(data);
    a->addObject(d);
    d->addObject(a);
    (void)a->hash();
    a->removeObjectAtIndex(1);
    auto twin = NSArray::arrayWithObjects({ a });
    ASSERT_TRUE(d->isEqual(twin.get()));
    EXPECT_EQ(d->hash(), twin->hash());
    EXPECT_TRUE(NSSet::setWithObjects({ d, twin })->count() == 1);
}
