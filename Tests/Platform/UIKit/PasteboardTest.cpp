#include "NSDictionary.h"
#include "TemporaryFolder.h"
#include "UIPasteboard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(UIPasteboard, ItemsLiveInAnOwnerOnlyFileSharedByInstances)
{
    TemporaryFolder folder;
    std::string path = folder.file("general.plist");
    auto writer = make<UIPasteboard>(path);
    writer->setItems(NSArray::arrayWithObjects({
        NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("text"), NSData::dataUsingUTF8("hello") }, { NSString::create("cmd"), NSData::dataUsingUTF8("c1") } }),
        NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("cmd"), NSData::dataUsingUTF8("c2") } }),
        NSString::create("not an item"),
    }).get());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto reader = make<UIPasteboard>(path);
    EXPECT_EQ(reader->items()->count(), 2u);
    EXPECT_EQ(reader->dataForPasteboardType("cmd")->stringUsingUTF8()->UTF8String(), "c1");
    EXPECT_TRUE(reader->removeItemsOfType("cmd"));
    EXPECT_FALSE(reader->removeItemsOfType("cmd"));
    EXPECT_FALSE(writer->dataForPasteboardType("cmd"));
    EXPECT_EQ(writer->dataForPasteboardType("text")->stringUsingUTF8()->UTF8String(), "hello");
    EXPECT_EQ(writer->items()->count(), 1u);

    writer->setData(NSData::dataUsingUTF8("only").get(), "cmd");
    EXPECT_FALSE(reader->dataForPasteboardType("text"));
    EXPECT_EQ(reader->dataForPasteboardType("cmd")->stringUsingUTF8()->UTF8String(), "only");

    // A damaged file reads as an empty pasteboard.
    NSData::dataUsingUTF8("bplist00 damaged")->writeToFile(path, true);
    EXPECT_EQ(reader->items()->count(), 0u);
}
