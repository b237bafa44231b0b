/*
 * Checks a pasteboard that keeps its items in a file, so that separate objects on the same path
 * see each other's changes. Each item maps type names to data; reads return the first match, and a
 * change rewrites the stored items. The second test feeds it files that cannot be used, and
 * follows the log to see that each is reported once and then replaced.
 */
#include "NSDictionary.h"
#include "NSLog.h"
#include "TemporaryFolder.h"
#include "UIPasteboard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(UIPasteboard, ItemsLiveInAnOwnerOnlyFileSharedByInstances)
{
    TemporaryFolder folder;
    std::string path = folder.file("general.plist");
    auto writer = make<UIPasteboard>(path);
    // The third entry is a string and not a dictionary of types, so it is dropped and two items
    // remain.
    writer->setItems(NSArray::arrayWithObjects({
        NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("text"), NSData::dataUsingUTF8("hello") }, { NSString::create("cmd"), NSData::dataUsingUTF8("c1") } }),
        NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("cmd"), NSData::dataUsingUTF8("c2") } }),
        NSString::create("not an item"),
    }).get());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask keeps the permission bits only: the owner may read and write, nobody else anything.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto reader = make<UIPasteboard>(path);
    EXPECT_EQ(reader->items()->count(), 2u);
    // Both items have this type; the first one wins.
    EXPECT_EQ(reader->dataForPasteboardType("cmd")->stringUsingUTF8()->UTF8String(), "c1");
    // The type goes from both items. The second held nothing else and disappears, which leaves the
    // one item that the writer counts below. A repeated removal finds nothing and says so.
    EXPECT_TRUE(reader->removeItemsOfType("cmd"));
    EXPECT_FALSE(reader->removeItemsOfType("cmd"));
    EXPECT_FALSE(writer->dataForPasteboardType("cmd"));
    EXPECT_EQ(writer->dataForPasteboardType("text")->stringUsingUTF8()->UTF8String(), "hello");
    EXPECT_EQ(writer->items()->count(), 1u);

    // Setting data replaces the whole contents, so the earlier "text" item is gone for the reader
    // as well.
    writer->setData(NSData::dataUsingUTF8("only").get(), "cmd");
    EXPECT_FALSE(reader->dataForPasteboardType("text"));
    EXPECT_EQ(reader->dataForPasteboardType("cmd")->stringUsingUTF8()->UTF8String(), "only");

    // A damaged file reads as an empty pasteboard.
    NSData::dataUsingUTF8("bplist00 damaged")->writeToFile(path, true);
    EXPECT_EQ(reader->items()->count(), 0u);
}

// The file is shared with every process of the user: whatever it holds, the
// pasteboard reads as empty, says so once per damaged file, and is replaced
// whole by the next change.
TEST(UIPasteboard, AFileThatDoesNotReadIsEmptyLoggedOnceAndReplaced)
{
    TemporaryFolder folder;
    std::string path = folder.file("general.plist");
    auto pasteboard = make<UIPasteboard>(path);
    ScopedLogCapture log;
    EXPECT_EQ(pasteboard->items()->count(), 0u);
    EXPECT_TRUE(log.lines().empty()) << "a missing file is an empty pasteboard, not a damaged one";

    // The first is not a readable property list, the second has a null character inside a key, and
    // the third has a dictionary where an array of items belongs. The second needs its length of
    // 76 given, or the string would end at the null.
    const std::string damaged[] = {
        "bplist00 damaged",
        std::string("<plist><array><dict><key>te\0xt</key><data>aGk=</data></dict></array></plist>", 76),
        "<plist><dict><key>text</key><data>aGk=</data></dict></plist>",
    };
    for (const std::string& contents : damaged) {
        // The round before left its own line, so the log is emptied to count this file's report
        // alone.
        log.clear();
        ASSERT_TRUE(NSData::dataUsingUTF8(contents)->writeToFile(path, true));
        EXPECT_EQ(pasteboard->items()->count(), 0u) << contents;
        EXPECT_FALSE(pasteboard->dataForPasteboardType("text")) << contents;
        EXPECT_FALSE(pasteboard->removeItemsOfType("text")) << contents;
        auto lines = log.lines();
        // Three reads came before this, yet one line is expected: the report belongs to the file's
        // contents, not to each read.
        ASSERT_EQ(lines.size(), 1u) << contents;
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];

        pasteboard->setData(NSData::dataUsingUTF8("hi").get(), "text");
        EXPECT_EQ(pasteboard->dataForPasteboardType("text")->stringUsingUTF8()->UTF8String(), "hi") << contents;
        // Writing over the damaged file and reading the new one must add no further line.
        EXPECT_EQ(log.lines().size(), 1u) << contents;
    }
}
