// Arrays and dictionaries whose members are shared or hold their holders:
// comparing, hashing and describing them visits each object once, and ends.
#include "ClassBuilder.h"
#include "NSDictionary.h"
#include "NSValue.h"
#include "RunLoopTestSupport.h"
#include "SharedGraphs.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

struct GraphShape {
    const char* name;
    SharedLevel level;
};

// Each level refers to the level below 14 times or more, in arrays, as the
// values and keys of dictionaries, and mixed.
const GraphShape kGraphShapes[] = {
    { "arrays", arrayLevel },
    { "dictionary values",
        [](const Ref<NSObject>& below) {
            std::vector<NSDictionary::Entry> entries;
            for (int i = 0; i < 14; ++i)
                entries.emplace_back(NSString::create(std::to_string(i)), below);
            return Ref<NSObject>(NSDictionary::dictionaryWithObjectsAndKeys(std::move(entries)));
        } },
    { "dictionary keys",
        [](const Ref<NSObject>& below) {
            return Ref<NSObject>(NSDictionary::dictionaryWithObjectsAndKeys({ { below, below }, { arrayLevel(below), "v"_ns } }));
        } },
    { "arrays of dictionaries of arrays",
        [](const Ref<NSObject>& below) {
            auto dictionary = NSDictionary::dictionaryWithObjectsAndKeys({ { arrayLevel(below), arrayLevel(below) }, { "k"_ns, below } });
            return Ref<NSObject>(NSArray::arrayWithObjects({ dictionary, below, dictionary }));
        } },
};

// Deep enough that a walk along every path would never end.
constexpr int kDeep = 40;

// Equal to another when any of its alternatives equals the other's at the
// same place: a comparison that tries one member after another, as a lookup
// among the members of one hash does.
class GTEither : public NSObject {
    OBJC_CLASS(GTEither, NSObject)
public:
    std::vector<Ref<NSObject>> alternatives;

    bool isEqual(const NSObject* other) const override
    {
        auto* either = objc_cast<GTEither>(const_cast<NSObject*>(other));
        if (!either || either->alternatives.size() != alternatives.size())
            return false;
        return objc::compareOnce(this, either, [&] {
            for (size_t i = 0; i < alternatives.size(); ++i) {
                if (objc::membersEqual(alternatives[i].get(), either->alternatives[i].get()))
                    return true;
            }
            return false;
        });
    }
};

// Breaks the loops of arrays that hold each other, so that they are freed.
void emptyAll(const std::vector<Ref<NSMutableArray>>& arrays)
{
    for (const auto& array : arrays)
        array->removeAllObjects();
}

}

OBJC_IMPLEMENT_CLASS(GTEither)

TEST(ObjectGraph, SharedGraphsCompareAndHashAtOnce)
{
    Watchdog watchdog;
    for (const GraphShape& shape : kGraphShapes) {
        SCOPED_TRACE(shape.name);
        auto x = sharedGraph(kDeep, "a", shape.level);
        auto y = sharedGraph(kDeep, "a", shape.level);
        auto differentLeaf = sharedGraph(kDeep, "b", shape.level);
        auto shallower = sharedGraph(kDeep - 1, "a", shape.level);
        EXPECT_TRUE(x->isEqual(y.get()));
        EXPECT_TRUE(y->isEqual(x.get()));
        EXPECT_EQ(x->hash(), y->hash());
        EXPECT_FALSE(x->isEqual(differentLeaf.get()));
        EXPECT_FALSE(differentLeaf->isEqual(x.get()));
        EXPECT_NE(x->hash(), differentLeaf->hash());
        EXPECT_FALSE(x->isEqual(shallower.get()));

        // As a key: found by an equal graph, and one entry for both.
        auto dictionary = NSMutableDictionary::dictionary();
        dictionary->setObject("x"_ns, x);
        dictionary->setObject("y"_ns, y);
        dictionary->setObject("b"_ns, differentLeaf);
        EXPECT_EQ(dictionary->count(), 2u);
        EXPECT_TRUE("y"_ns->isEqual(dictionary->objectForKey(sharedGraph(kDeep, "a", shape.level).get())));
        EXPECT_TRUE(NSArray::arrayWithObjects({ x, differentLeaf })->isEqual(NSArray::arrayWithObjects({ y, sharedGraph(kDeep, "b", shape.level) }).get()));
    }
}

// A hash kept by a collection follows the mutable collections it holds.
TEST(ObjectGraph, AKeptHashFollowsItsMutableMembers)
{
    auto inner = NSMutableArray::array();
    inner->addObject("a"_ns);
    auto outer = NSArray::arrayWithObjects({ inner, sharedGraph(3) });
    auto dictionary = NSDictionary::dictionaryWithObjectsAndKeys({ { "k"_ns, outer } });
    size_t before = dictionary->hash();
    EXPECT_EQ(before, dictionary->hash());
    inner->addObject("b"_ns);
    auto equal = NSDictionary::dictionaryWithObjectsAndKeys({ { "k"_ns, NSArray::arrayWithObjects({ NSArray::arrayWithObjects({ "a"_ns, "b"_ns }), sharedGraph(3) }) } });
    ASSERT_TRUE(dictionary->isEqual(equal.get()));
    EXPECT_EQ(dictionary->hash(), equal->hash());
    EXPECT_NE(dictionary->hash(), before);
    inner->replaceObjectAtIndex(1, "c"_ns);
    EXPECT_FALSE(dictionary->isEqual(equal.get()));
    EXPECT_NE(dictionary->hash(), equal->hash());
}

// Loops end: an array that holds itself, arrays that hold each other, a
// dictionary that holds itself.
TEST(ObjectGraph, CollectionsHoldingThemselvesCompareHashAndDescribe)
{
    auto looped = NSMutableArray::array();
    looped->addObject("x"_ns);
    looped->addObject(looped);
    auto other = NSMutableArray::array();
    other->addObject("y"_ns);
    other->addObject(other);
    auto first = NSMutableArray::array();
    auto second = NSMutableArray::array();
    first->addObject(second);
    second->addObject(first);
    auto dictionary = NSMutableDictionary::dictionary();
    dictionary->setObject(dictionary, "self");
    dictionary->setObject(looped, "array");

    EXPECT_TRUE(looped->isEqual(looped.get()));
    EXPECT_FALSE(looped->isEqual(other.get()));
    EXPECT_FALSE(other->isEqual(looped.get()));
    EXPECT_EQ(looped->hash(), looped->hash());
    EXPECT_EQ(first->hash(), first->hash());
    EXPECT_EQ(second->hash(), second->hash());
    EXPECT_TRUE(dictionary->isEqual(dictionary.get()));
    EXPECT_EQ(dictionary->hash(), dictionary->hash());
    // Holding the same loop, two arrays are equal and hash alike.
    auto holder = NSArray::arrayWithObjects({ looped, first });
    auto twin = NSArray::arrayWithObjects({ looped, first });
    EXPECT_TRUE(holder->isEqual(twin.get()));
    EXPECT_EQ(holder->hash(), twin->hash());

    EXPECT_EQ(looped->description(), objc::format("(\n    x,\n    <NSMutableArray: %p>\n)", looped.get()));
    EXPECT_EQ(first->description(), objc::format("(\n    (\n    <NSMutableArray: %p>\n)\n)", first.get()));
    std::string described = dictionary->description();
    EXPECT_NE(described.find(objc::format("self = <NSMutableDictionary: %p>;", dictionary.get())), std::string::npos) << described;

    dictionary->removeAllObjects();
    emptyAll({ looped, other, first, second });
}

// Random arrays that hold strings and one another, loops included, compare
// as a fixed point over all pairs says: equal when every member pair is
// identical, equal strings or equal arrays, found without assuming the pair
// itself. Equal arrays hash alike.
TEST(ObjectGraph, ArraysWithLoopsCompareAsTheLeastFixedPointSays)
{
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        const int count = 2 + static_cast<int>(random() % 5);
        std::vector<Ref<NSMutableArray>> arrays;
        for (int i = 0; i < count; ++i)
            arrays.push_back(NSMutableArray::array());
        std::vector<std::vector<int>> members(count); // -1, -2: the strings "a", "b"
        for (int i = 0; i < count; ++i) {
            for (int m = static_cast<int>(random() % 4); m > 0; --m) {
                int pick = static_cast<int>(random() % (count + 2)) - 2;
                members[i].push_back(pick);
                arrays[i]->addObject(pick >= 0 ? Ref<NSObject>(arrays[pick]) : NSString::create(pick == -1 ? "a" : "b"));
            }
        }
        std::vector<std::vector<char>> equal(count, std::vector<char>(count, 0));
        auto membersEqual = [&](int a, int b) { return a == b || (a >= 0 && b >= 0 && equal[a][b]); };
        for (bool changed = true; changed;) {
            changed = false;
            for (int i = 0; i < count; ++i) {
                for (int j = 0; j < count; ++j) {
                    if (equal[i][j] || members[i].size() != members[j].size())
                        continue;
                    bool all = true;
                    for (size_t m = 0; m < members[i].size() && all; ++m)
                        all = membersEqual(members[i][m], members[j][m]);
                    if (all)
                        equal[i][j] = changed = true;
                }
            }
        }
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < count; ++j) {
                bool expected = i == j || equal[i][j];
                ASSERT_EQ(arrays[i]->isEqual(arrays[j].get()), expected) << "round " << round << ", arrays " << i << " and " << j;
                if (expected) {
                    ASSERT_EQ(arrays[i]->hash(), arrays[j]->hash()) << "round " << round << ", arrays " << i << " and " << j;
                }
            }
        }
        emptyAll(arrays);
    }
}

// A pair met while a pair further out is still being compared is unequal
// only for the moment: once the outer pair is found equal another way, the
// inner pair compares equal too.
TEST(ObjectGraph, APairTakenAsUnequalInsideALoopIsComparedAgain)
{
    auto inner = NSMutableArray::array();
    auto innerTwin = NSMutableArray::array();
    auto either = make<GTEither>();
    either->alternatives = { inner, "b"_ns };
    auto eitherTwin = make<GTEither>();
    eitherTwin->alternatives = { innerTwin, NSString::create("b") };
    inner->addObject(either);
    innerTwin->addObject(eitherTwin);
    // (inner, innerTwin) is first met inside (either, eitherTwin).
    EXPECT_TRUE(NSArray::arrayWithObjects({ either, inner })->isEqual(NSArray::arrayWithObjects({ eitherTwin, innerTwin }).get()));
    EXPECT_TRUE(inner->isEqual(innerTwin.get()));
    emptyAll({ inner, innerTwin });
}

// Other programs and people read these texts: they stay as they were.
TEST(ObjectGraph, OrdinaryCollectionsDescribeAsBefore)
{
    auto nested = NSArray::arrayWithObjects({ "a"_ns, NSArray::arrayWithObjects({ NSNumber::numberWith(1L), "b"_ns }),
        NSDictionary::dictionaryWithObjectsAndKeys({ { "k"_ns, "v"_ns }, { "l"_ns, NSArray::array() } }) });
    EXPECT_EQ(nested->description(), "(\n    a,\n    (\n    1,\n    b\n),\n    {\n    k = v;\n    l = (\n);\n}\n)");
    EXPECT_EQ(NSDictionary::dictionary()->description(), "{\n}");
    // The same member twice is described twice.
    auto shared = NSArray::arrayWithObjects({ "s"_ns });
    EXPECT_EQ(NSArray::arrayWithObjects({ shared, shared })->description(), "(\n    (\n    s\n),\n    (\n    s\n)\n)");
}

// A description stops at its limit, at a whole character, with "...".
TEST(ObjectGraph, DescriptionsOfSharedGraphsStopAtTheirLimit)
{
    Watchdog watchdog;
    const size_t limit = objc::GraphDescription::kDescriptionLimit;
    auto check = [&](const Ref<NSObject>& graph) {
        std::string text = graph->description();
        EXPECT_GE(text.size(), limit - 3);
        EXPECT_LE(text.size(), limit + 3);
        EXPECT_TRUE(text.ends_with("...")) << text.substr(text.size() - 40);
        EXPECT_EQ(objc::sanitizeUtf8(text), text);
    };
    for (const GraphShape& shape : kGraphShapes) {
        SCOPED_TRACE(shape.name);
        check(sharedGraph(kDeep, "a", shape.level));
    }
    for (const char* leaf : { "\xC3\xA9", "\xF0\x9F\x98\x80" }) {
        SCOPED_TRACE(leaf);
        check(sharedGraph(kDeep, leaf));
    }
    // A long leaf is cut too.
    std::string text = NSArray::arrayWithObjects({ NSString::create(std::string(2 * limit, 'z')) })->description();
    EXPECT_EQ(text, "(\n    " + std::string(limit - 6, 'z') + "...");
}

// A budget counts what comparing costs and stops it where it ends: the
// comparison throws, leaves no trace for the next one, and a dictionary
// whose key comparison threw is as it was.
TEST(ObjectGraph, AComparisonBudgetStopsComparingWhereItEnds)
{
    // Two equal arrays of 1000 distinct equal arrays of one text.
    auto twins = [] {
        std::vector<Ref<NSObject>> members;
        for (int i = 0; i < 1000; ++i)
            members.push_back(NSArray::arrayWithObjects({ NSString::create("x") }));
        return NSArray::arrayWithObjects(std::move(members));
    };
    auto a = twins(), b = twins();
    const uint64_t pair = objc::ComparisonBudget::kPairSteps;
    {
        objc::ComparisonBudget unbounded(std::numeric_limits<uint64_t>::max());
        EXPECT_TRUE(a->isEqual(b.get()));
        // The outer pair, and 1000 inner pairs of one member each.
        EXPECT_EQ(unbounded.spent(), pair + 1000 * (1 + pair + 1));
    }
    {
        objc::ComparisonBudget outer(10 * pair);
        objc::ComparisonBudget inner(std::numeric_limits<uint64_t>::max());
        EXPECT_THROW(a->isEqual(b.get()), objc::ComparisonLimitReached);
        EXPECT_EQ(inner.spent(), 10 * pair);
    }
    // Unmetered, and nothing left of the comparison that threw.
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_FALSE(a->isEqual(NSArray::arrayWithObjects({ "x"_ns }).get()));

    auto dictionary = NSMutableDictionary::dictionary();
    dictionary->setObject("first"_ns, a);
    {
        objc::ComparisonBudget small(pair);
        EXPECT_THROW(dictionary->setObject("second"_ns, b), objc::ComparisonLimitReached);
    }
    ASSERT_EQ(dictionary->count(), 1u);
    EXPECT_TRUE("first"_ns->isEqual(dictionary->objectForKey(b.get())));
    dictionary->setObject("second"_ns, b);
    EXPECT_EQ(dictionary->count(), 1u);
    EXPECT_TRUE("second"_ns->isEqual(dictionary->objectForKey(a.get())));
}
