/*
 * Builds binary property lists with the writer and checks that NSPropertyListSerialization reads
 * the same values back, and that equal values share one entry. Lists are built from the bottom up:
 * adding a value returns its Index, arrays and dictionaries take the indices of values added
 * before them, and bytes() turns the index of the top object into the finished list. The later
 * tests look mostly at the indices themselves, since an equal index means the value was found and
 * not written again.
 */
#include "NSDate.h"
#include "NSPropertyListSerialization.h"
#include "NSValue.h"
#include "PropertyListReader.h"
#include "PropertyListWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <type_traits>

namespace {

using Index = objc::BinaryPropertyListWriter::Index;

// A failed parse is recorded here, but the null object is still returned because a function with a
// result can't use ASSERT. Callers check the result before they use it.
Ref<NSObject> read(const std::vector<uint8_t>& bytes)
{
    Ref<NSError> error;
    Ref<NSObject> object = NSPropertyListSerialization::propertyListWithData(NSData::dataWithVector(bytes).get(), NSPropertyListImmutable, &error);
    EXPECT_TRUE(object) << (error ? error->description() : "");
    return object;
}

}

// What the writer writes, libplist reads back as it was given: every kind,
// the lengths where a count leaves the marker, and each width of reference
// and offset.
TEST(BinaryPropertyListWriter, WhatIsWrittenReadsBackAsGiven)
{
    struct Case {
        const char* name;
        size_t members;
        std::string text;
    };
    // The member count sets both the length of the integer array and that of the data blob.
    // Fifteen is the first count that can't sit in the marker's low four bits, where 15 means that
    // an integer count follows. 70000 is past the 65536 objects that two-byte references can name.
    const Case cases[] = {
        { "a few, ASCII", 3, "plain" },
        { "fifteen, a count after the marker", 15, std::string(15, 'c') },
        { "one-byte references at most", 250, "h\u00e9llo \U0001F600" },
        { "two-byte references", 300, std::string(300, 'x') },
        { "four-byte references and offsets", 70000, "\u4e2d\u6587" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        objc::BinaryPropertyListWriter writer;
        std::vector<Index> members;
        for (size_t i = 0; i < c.members; ++i)
            members.push_back(writer.integer(i));
        std::vector<uint8_t> blob(c.members, 0xAB);
        // The cast turns -5 into 2^64 - 5, which reads back as -5 because eight-byte integers in a
        // binary list are signed. The maximum divided by 3 is 0x5555555555555555: its top bit is
        // clear, so it stays positive.
        Index values = writer.array({
            writer.text(c.text),
            writer.integer(static_cast<uint64_t>(-5)),
            writer.integer(std::numeric_limits<uint64_t>::max() / 3),
            writer.real(0.1),
            writer.boolean(true),
            writer.date(-1.5),
            writer.data(blob.data(), blob.size()),
            writer.array(std::move(members)),
        });
        Index top = writer.dictionary({ writer.text("values"), writer.text(c.text) }, { values, writer.text("") });
        auto list = objc_cast<NSDictionary>(read(writer.bytes(top)));
        ASSERT_TRUE(list);
        EXPECT_EQ(objc_cast<NSString>(list->objectForKey(c.text))->UTF8String(), "");
        auto* got = objc_cast<NSArray>(list->objectForKey("values"));
        ASSERT_TRUE(got);
        ASSERT_EQ(got->count(), 8u);
        EXPECT_EQ(objc_cast<NSString>(got->objectAtIndex(0))->UTF8String(), c.text);
        EXPECT_EQ(objc_cast<NSNumber>(got->objectAtIndex(1))->longLongValue(), -5);
        EXPECT_EQ(objc_cast<NSNumber>(got->objectAtIndex(2))->unsignedLongLongValue(), std::numeric_limits<uint64_t>::max() / 3);
        // Exact equality is meant: 0.1 has no finite binary form, so a trip through a 32-bit float
        // would change it.
        EXPECT_EQ(objc_cast<NSNumber>(got->objectAtIndex(3))->doubleValue(), 0.1);
        EXPECT_TRUE(objc_cast<NSNumber>(got->objectAtIndex(4))->isBoolean());
        EXPECT_EQ(objc_cast<NSDate>(got->objectAtIndex(5))->timeIntervalSinceReferenceDate(), -1.5);
        EXPECT_TRUE(objc_cast<NSData>(got->objectAtIndex(6))->isEqualToData(NSData::dataWithVector(blob).get()));
        auto* numbers = objc_cast<NSArray>(got->objectAtIndex(7));
        ASSERT_EQ(numbers->count(), c.members);
        EXPECT_EQ(objc_cast<NSNumber>(numbers->lastObject())->longLongValue(), static_cast<long long>(c.members - 1));
    }
}

// Equal values are written once, containers at each time they are added.
TEST(BinaryPropertyListWriter, EqualValuesAreWrittenOnce)
{
    objc::BinaryPropertyListWriter writer;
    std::string longText(1000, 'q');
    Index first = writer.text(longText);
    EXPECT_EQ(writer.text(longText), first);
    EXPECT_EQ(writer.date(3), writer.date(3));
    EXPECT_NE(writer.date(3), writer.real(3)) << "a date is not a number";
    EXPECT_NE(writer.integer(1), writer.uid(1));
    Index empty = writer.array({});
    EXPECT_NE(writer.array({}), empty);
    // text() runs once and its index fills all 100 places. One copy of the 1000 characters plus
    // 100 references stays under 2000 bytes; a second copy would not.
    std::vector<Index> many(100, writer.text(longText));
    EXPECT_LT(writer.bytes(writer.array(std::move(many))).size(), 2 * longText.size());
}

// The table of values written names objects by their place in the writer:
// a moved or copied writer still finds what it wrote, and a copy writes on
// apart from its original.
TEST(BinaryPropertyListWriter, AMovedOrCopiedWriterStillFindsWhatItWrote)
{
    std::string shortText = "s", longText(1000, 'q');
    auto moved = [&] {
        objc::BinaryPropertyListWriter writer;
        writer.text(shortText);
        writer.text(longText);
        return writer;
    }();
    objc::BinaryPropertyListWriter writer = std::move(moved);
    Index again = writer.text(longText);
    EXPECT_EQ(writer.text(shortText), 0u);
    EXPECT_EQ(again, 1u);
    objc::BinaryPropertyListWriter copy = writer;
    EXPECT_EQ(copy.text(longText), 1u);
    // Both new strings get 2 because each writer holds two values of its own. With a shared table
    // the second would get 3.
    EXPECT_EQ(copy.text("only in the copy"), 2u);
    EXPECT_EQ(writer.text("only in the original"), 2u);
    writer = objc::BinaryPropertyListWriter();
    EXPECT_EQ(writer.text(longText), 0u);
}
