// Archives whose set members or dictionary keys were alike enough to be
// compared with one another, read on every road outside bytes take: the
// unarchiver itself, the launch command on the pasteboard, and the text of a
// recorded touch sequence. Each reads without comparing its distinct members
// at all, or is refused once it has compared as much as its reader allows.
// The comparisons are counted (an enclosing objc::ComparisonBudget spends
// what the reader spends, and the few lookups of the road around it); the
// watchdog only ends a read gone quadratic.
#include "ArchiveRoads.h"
#include "BVCommand.h"
#include "BVTouchesEventInfo.h"
#include "CraftedArchives.h"
#include "NSKeyedUnarchiver.h"
#include "NSSet.h"
#include "NSURL.h"
#include "NSValue.h"
#include "UIPasteboard.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// What one road made of an archive, and the comparison steps it took.
struct Read {
    Ref<NSObject> object;
    std::string failure;
    uint64_t steps { 0 };
};

class CollidingArchiveRoads : public ArchiveRoads {
protected:
    template<typename Road>
    static Read counted(Road road)
    {
        objc::ComparisonBudget count(std::numeric_limits<uint64_t>::max());
        Read read = road();
        read.steps = count.spent();
        return read;
    }

    static Read unarchive(const NSData* archive)
    {
        return counted([&] {
            const std::vector<Class*> classes { NSSet::staticClass(), NSArray::staticClass(), NSDictionary::staticClass(), NSString::staticClass(),
                NSNumber::staticClass(), NSDate::staticClass() };
            Ref<NSError> error;
            auto object = NSKeyedUnarchiver::unarchivedObjectOfClasses(classes, archive, &error);
            return Read { object, error ? error->localizedFailureReason() : "" };
        });
    }

    // The settings of the command the agent's start takes from the pasteboard.
    static Read fromPasteboard(const NSData* archive)
    {
        actAs("com.example.companion");
        UIPasteboard::generalPasteboard()->setData(archive, "com.quorbel.bvtest");
        actAs("com.quorbel.vitrello");
        return counted([] {
            Ref<NSError> error;
            auto command = BVCommand::commandFromPasteboard(&error);
            return Read { command ? Ref<NSObject>(command->settingsDictionary()) : nullptr, error ? error->localizedDescription() : "" };
        });
    }

    static Read touchesText(const NSData* archive)
    {
        return counted([&] {
            Ref<NSError> error;
            auto events = BVTouchesEventInfo::touchesFromArchivedText(archive->base64EncodedString(), &error);
            return Read { events, error ? error->localizedFailureReason() : "" };
        });
    }

    static NSUInteger countOf(const Read& read)
    {
        if (auto* set = objc_cast<NSSet>(read.object.get()))
            return set->count();
        if (auto* dictionary = objc_cast<NSDictionary>(read.object.get()))
            return dictionary->count();
        return 0;
    }

};

// What a road spends besides comparing members: a few dictionary lookups.
constexpr uint64_t kLookups = 100;

constexpr const char* kNotATouch = "Invalid touches archive: value for key \"touch\" holds a member of unexpected class NSArray.";

}

// Distinct members whose numbers are one as doubles, or whose members are a
// date and a number of the same seconds, hash apart: a set of them, or the
// settings keyed by them, fill without a single comparison. A touch sequence
// refuses its first member, which is no touch.
TEST_F(CollidingArchiveRoads, DistinctMembersThatHashedAlikeReadWithoutComparing)
{
    const std::pair<const char*, crafted::Members> shapes[] = {
        { "1000 arrays led by two equal arrays of 4000", crafted::numberArrays(1000, 4000) },
        { "10000 arrays of two numbers", crafted::numberArrays(10000) },
        { "2^10 arrays of dates and zeros", crafted::datesAndZeros(10) },
    };
    for (const auto& [name, members] : shapes) {
        SCOPED_TRACE(name);
        Read set = unarchive(crafted::setArchive(members).get());
        CraftedArchive count;
        NSUInteger expected = members(count).size();
        EXPECT_EQ(countOf(set), expected) << set.failure;
        EXPECT_LT(set.steps, kLookups);

        Read settings = fromPasteboard(crafted::launchCommandArchive(members).get());
        EXPECT_EQ(countOf(settings), expected) << settings.failure;
        EXPECT_LT(settings.steps, kLookups);

        Read touches = touchesText(crafted::touchesArchive(members).get());
        EXPECT_FALSE(touches.object);
        EXPECT_EQ(touches.failure, kNotATouch);
        EXPECT_LT(touches.steps, kLookups);
    }
}

// An array of 300,000 references to one text of 4 MiB hashes the text once,
// not at each reference (1.2 * 10^12 bytes, minutes of hashing).
TEST_F(CollidingArchiveRoads, ATextMetManyTimesIsHashedOnce)
{
    auto members = crafted::oneTextManyTimes(300000, 4 << 20);
    Read set = unarchive(crafted::setArchive(members).get());
    EXPECT_EQ(countOf(set), 1u) << set.failure;
    Read settings = fromPasteboard(crafted::launchCommandArchive(members).get());
    EXPECT_EQ(countOf(settings), 1u) << settings.failure;
    Read touches = touchesText(crafted::touchesArchive(members).get());
    EXPECT_EQ(touches.failure, kNotATouch);
}

// Members that are equal, or alike enough to be compared member by member,
// cost comparisons however they hash: small, they read; past the reader's
// budget they are refused, having compared no more than it allows.
TEST_F(CollidingArchiveRoads, ComparingPastTheBudgetIsRefusedAtIt)
{
    const std::pair<const char*, crafted::Members> small[] = {
        { "100 equal arrays over equal arrays of 100", crafted::equalArrays(100, 100) },
        { "100 equal arrays over equal arrays of 100 arrays", crafted::equalNestedArrays(100, 100) },
        { "two equal arrays of 100 references to equal texts", crafted::oneTextManyTimes(100, 1000, true) },
    };
    for (const auto& [name, members] : small) {
        SCOPED_TRACE(name);
        Read set = unarchive(crafted::setArchive(members).get());
        EXPECT_EQ(countOf(set), 1u) << set.failure;
        EXPECT_GT(set.steps, 0u);
        EXPECT_EQ(countOf(fromPasteboard(crafted::launchCommandArchive(members).get())), 1u);
    }
    const std::pair<const char*, crafted::Members> large[] = {
        { "12000 equal arrays over equal arrays of 12000", crafted::equalArrays(12000, 12000) },
        { "1200 equal arrays over equal arrays of 1200 arrays", crafted::equalNestedArrays(1200, 1200) },
        { "two equal arrays of 40000 references to equal texts of 64 KiB", crafted::oneTextManyTimes(40000, 64 << 10, true) },
    };
    for (const auto& [name, members] : large) {
        SCOPED_TRACE(name);
        Read set = unarchive(crafted::setArchive(members).get());
        EXPECT_FALSE(set.object);
        EXPECT_EQ(set.failure, "comparing the archive's objects would take too long");
        EXPECT_GE(set.steps, NSKeyedUnarchiver::kMaxComparisonSteps);
        EXPECT_LT(set.steps, NSKeyedUnarchiver::kMaxComparisonSteps + kLookups);

        Read touches = touchesText(crafted::touchesArchive(members).get());
        EXPECT_EQ(touches.failure, kNotATouch);
        EXPECT_LT(touches.steps, kLookups);
    }
    // The pasteboard's road holds the same budget (one shape: each spends
    // the whole budget, which takes long in a sanitizer's build).
    Read settings = fromPasteboard(crafted::launchCommandArchive(large[0].second).get());
    EXPECT_FALSE(settings.object);
    EXPECT_EQ(settings.failure, "Unable to deserialize command.");
    EXPECT_GE(settings.steps, NSKeyedUnarchiver::kMaxComparisonSteps);
    EXPECT_LT(settings.steps, NSKeyedUnarchiver::kMaxComparisonSteps + kLookups);
    // Nothing was left on the pasteboard for the next start.
    EXPECT_FALSE(BVCommand::commandFromPasteboard());
}
