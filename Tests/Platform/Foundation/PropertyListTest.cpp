/*
 * Takes property lists from Foundation objects to bytes and back, then to files and back, and on
 * through the defaults store and the bundle that rest on such files. Failures are checked as
 * closely as successes: a refusal has to return null or false and also give its reason, through an
 * NSError or the log. Tests that touch the disk each work in a TemporaryFolder of their own. Where
 * stored defaults are checked, the order is set, synchronize, then build a new instance on the
 * same path, since the file is what links the two. The log sink and the main bundle outlive a
 * single test, so a test that replaces one puts the old one back.
 */
#include "NSBundle.h"
#include "NSDate.h"
#include "NSLog.h"
#include "NSPropertyListSerialization.h"
#include "NSURL.h"
#include "NSUserDefaults.h"
#include "NSValue.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>

namespace {

// Builds a new, equal list on each call, so a comparison with a list read back rests on content
// and not on shared objects. The values are picked to be easy to lose: a letter outside ASCII, a
// negative integer, a fraction that binary holds exactly, and an empty dictionary nested in an
// array.
Ref<NSDictionary> sampleList()
{
    return NSDictionary::dictionaryWithObjectsAndKeys({
        { NSString::create("text"), NSString::create("héllo") },
        { NSString::create("flag"), NSNumber::numberWithBool(true) },
        { NSString::create("count"), NSNumber::numberWithInteger(-42) },
        { NSString::create("ratio"), NSNumber::numberWithDouble(0.25) },
        { NSString::create("bytes"), NSData::dataUsingUTF8(std::string_view("ab\0c", 4)) },
        { NSString::create("when"), NSDate::dateWithTimeIntervalSinceReferenceDate(123456) },
        { NSString::create("list"), NSArray::arrayWithObjects({ NSString::create("x"), NSDictionary::dictionary() }) },
    });
}

}

TEST(NSPropertyListSerialization, RoundTripsEveryKindInBothFormats)
{
    for (auto format : { NSPropertyListBinaryFormat_v1_0, NSPropertyListXMLFormat_v1_0 }) {
        auto data = NSPropertyListSerialization::dataWithPropertyList(sampleList().get(), format);
        ASSERT_TRUE(data);
        auto back = objc_cast<NSDictionary>(NSPropertyListSerialization::propertyListWithData(data.get()));
        ASSERT_TRUE(back) << format;
        EXPECT_TRUE(back->isEqual(sampleList().get())) << back->description();
        // The kind is checked apart from equality: a flag that came back as a plain number 1 would
        // have lost its type.
        EXPECT_TRUE(objc_cast<NSNumber>(back->objectForKey("flag"))->isBoolean());
        // Without options the containers come back immutable; the call after the loop asks for
        // mutable ones.
        EXPECT_FALSE(back->isKindOf<NSMutableDictionary>());
    }
    auto data = NSPropertyListSerialization::dataWithPropertyList(sampleList().get(), NSPropertyListBinaryFormat_v1_0);
    EXPECT_TRUE(NSPropertyListSerialization::propertyListWithData(data.get(), NSPropertyListMutableContainers)->isKindOf<NSMutableDictionary>());
}

TEST(NSPropertyListSerialization, RefusesWhatIsNotAPropertyList)
{
    Ref<NSError> error;
    // The value is a plain string, so the number used as a key is the sole reason for the refusal.
    auto withNonTextKey = NSDictionary::dictionaryWithObjectsAndKeys({ { NSNumber::numberWithInt(1), NSString::create("v") } });
    EXPECT_FALSE(NSPropertyListSerialization::dataWithPropertyList(withNonTextKey.get(), NSPropertyListBinaryFormat_v1_0, &error));
    EXPECT_TRUE(error);
    // The URL sits inside an array, so validation has to descend into containers to find it.
    EXPECT_FALSE(NSPropertyListSerialization::propertyListIsValid(NSArray::arrayWithObjects({ NSURL::URLWithString("https://example.com/") }).get()));

    // The XML form writes a date as text of the years 1 to 9999; the binary
    // form holds any.
    for (double seconds : { 3e11, -7e10, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() }) {
        // Cleared on each pass, or an error left by the pass before would satisfy the check below.
        error = nullptr;
        // 3e11 seconds is about 9,500 years, which lands after the year 11000; -7e10 is about
        // 2,200 years back, before year 1. Infinity and NaN name no calendar date at all.
        auto withDate = NSArray::arrayWithObjects({ NSDate::dateWithTimeIntervalSinceReferenceDate(seconds) });
        EXPECT_FALSE(NSPropertyListSerialization::dataWithPropertyList(withDate.get(), NSPropertyListXMLFormat_v1_0, &error)) << seconds;
        ASSERT_TRUE(error);
        EXPECT_EQ(error->localizedFailureReason(), "a date lies beyond what the format holds");
        EXPECT_TRUE(NSPropertyListSerialization::dataWithPropertyList(withDate.get(), NSPropertyListBinaryFormat_v1_0)) << seconds;
    }

    // In turn: no bytes, a binary header followed by nonsense, XML cut off inside a dictionary,
    // and bytes that begin like neither format.
    for (std::string bytes : { std::string(), std::string("bplist00garbage-garbage-garbage-garbage-garbage"), std::string("<plist><dict><key>a</key>"), std::string(100, '\xff') }) {
        error = nullptr;
        EXPECT_FALSE(NSPropertyListSerialization::propertyListWithData(NSData::dataUsingUTF8(bytes).get(), 0, &error)) << bytes;
        EXPECT_TRUE(error);
    }
}

TEST(NSUserDefaults, KeepsValuesInAnOwnerOnlyFileAcrossInstances)
{
    TemporaryFolder folder;
    std::string path = folder.file("app.plist");
    auto defaults = make<NSUserDefaults>(path);
    EXPECT_FALSE(defaults->objectForKey("k"));
    EXPECT_TRUE(defaults->setObject(NSString::create("v").get(), "k"));
    defaults->setBool(true, "b");
    // A refused value returns false without being stored, and the save that follows still
    // succeeds.
    EXPECT_FALSE(defaults->setObject(NSURL::URLWithString("https://example.com/").get(), "bad"));
    ASSERT_TRUE(defaults->synchronize());

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: read and write
    // for the owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto again = make<NSUserDefaults>(path);
    EXPECT_EQ(again->objectForKey("k")->description(), "v");
    EXPECT_TRUE(again->boolForKey("b"));
    EXPECT_FALSE(again->objectForKey("bad"));
    again->removeObjectForKey("k");
    again->synchronize();
    // A third instance sees the file alone, so the removal must have been written and not just
    // made in memory.
    EXPECT_FALSE(make<NSUserDefaults>(path)->objectForKey("k"));
}

// A defaults file holding a date past 2069 (beyond 32-bit seconds from
// 2001) still saves; a store that cannot be saved says so in the log.
TEST(NSUserDefaults, WhatWasReadSavesAgainAndAFailedSaveIsLogged)
{
    TemporaryFolder folder;
    std::string path = folder.file("app.plist");
    auto file = NSData::initWithBase64EncodedString("YnBsaXN0MDDSAQIDBFlCVkxhc3RSdW5XQlZPdGhlcjNB4DkpYAAAAFF4CA0XHygAAAAAAAABAQAAAAAAAAAFAAAAAAAAAAAAAAAAAAAAKg==");
    ASSERT_TRUE(file && file->writeToFile(path, true, 0600));
    auto defaults = make<NSUserDefaults>(path);
    auto lastRun = objc_cast<NSDate>(defaults->objectForKey("BVLastRun").get());
    ASSERT_TRUE(lastRun);
    // From 2001 to 2070 is 25,202 days, or 2,177,452,800 seconds, above the signed 32-bit limit of
    // 2,147,483,647.
    EXPECT_EQ(lastRun->description(), "2070-01-01 00:00:00 +0000");
    defaults->setBool(true, "b");
    // The date was read and never set here, so this save has to write out a value that came from
    // the file.
    ASSERT_TRUE(defaults->synchronize());
    auto again = make<NSUserDefaults>(path);
    EXPECT_TRUE(again->objectForKey("BVLastRun")->isEqual(lastRun));
    EXPECT_TRUE(again->boolForKey("b"));

    std::vector<std::string> logs;
    NSLogSink previous = NSLogSetSink([&](const std::string& line) { logs.push_back(line); });
    // The folder "missing" is never created, so the file cannot be written. The sink is already in
    // place, so the count of one below also means that opening a store with no file logs nothing.
    auto unsaved = make<NSUserDefaults>(folder.file("missing/app.plist"));
    unsaved->setBool(true, "b");
    EXPECT_FALSE(unsaved->synchronize());
    // The sink holds a reference to the local vector, so it must go before the vector does. This
    // comes ahead of the ASSERT, which would leave the function early on failure.
    NSLogSetSink(previous);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("could not save " + folder.file("missing/app.plist")), std::string::npos) << logs[0];
}

// A refused value is logged with why: not a property list, or one too large
// to read back.
TEST(NSUserDefaults, ARefusedValueSaysWhy)
{
    TemporaryFolder folder;
    auto defaults = make<NSUserDefaults>(folder.file("app.plist"));
    // All 200,000 entries refer to one number object. To pass 32 MiB, the reader's reckoning must
    // come to more than about 167 bytes an entry.
    std::vector<Ref<NSObject>> many(200000, NSNumber::numberWith(1L));
    std::vector<std::string> logs;
    NSLogSink previous = NSLogSetSink([&](const std::string& line) { logs.push_back(line); });
    EXPECT_FALSE(defaults->setObject(NSURL::URLWithString("https://example.com/").get(), "url"));
    EXPECT_FALSE(defaults->setObject(NSArray::arrayWithObjects(std::move(many)).get(), "large"));
    // The same kind of element in a short array is accepted, which leaves size as the reason for
    // the refusal above. It adds no log line, so two are expected.
    EXPECT_TRUE(defaults->setObject(NSArray::arrayWithObjects({ NSNumber::numberWith(1L) }).get(), "small"));
    NSLogSetSink(previous);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("NSUserDefaults: refused a value for \"url\": an object of class NSURL is not a property list value"), std::string::npos) << logs[0];
    EXPECT_NE(logs[1].find("NSUserDefaults: refused a value for \"large\": the list written would not read: the list would take more than 32 MiB to hold"),
        std::string::npos)
        << logs[1];
}

TEST(NSBundle, ReadsInfoPlistOfItsFolder)
{
    TemporaryFolder folder;
    auto info = NSDictionary::dictionaryWithObjectsAndKeys({
        { NSString::create("CFBundleIdentifier"), NSString::create("com.example.app") },
        { NSString::create("CVSocketsPort"), NSNumber::numberWithInt(8090) },
    });
    ASSERT_TRUE(NSPropertyListSerialization::writePropertyListToFile(info.get(), folder.file("Info.plist"), 0644));
    auto bundle = NSBundle::bundleWithPath(folder.path());
    EXPECT_EQ(bundle->bundleIdentifier(), "com.example.app");
    EXPECT_EQ(objc_cast<NSNumber>(bundle->objectForInfoDictionaryKey("CVSocketsPort"))->intValue(), 8090);
    EXPECT_FALSE(bundle->objectForInfoDictionaryKey("CFBundleVersion"));

    // A folder that does not exist still yields a usable bundle, with an empty dictionary and an
    // empty identifier in place of null.
    auto empty = NSBundle::bundleWithPath(folder.file("missing"));
    EXPECT_EQ(empty->infoDictionary()->count(), 0u);
    EXPECT_EQ(empty->bundleIdentifier(), "");

    auto previous = NSBundle::mainBundle();
    NSBundle::setMainBundle(bundle);
    // EXPECT carries on after a failure, so the main bundle is restored on the next line either
    // way.
    EXPECT_EQ(NSBundle::mainBundle().get(), bundle.get());
    NSBundle::setMainBundle(previous);
}

TEST(NSPropertyListSerialization, FilesThatDoNotReadSayWhy)
{
    TemporaryFolder folder;
    ASSERT_TRUE(NSPropertyListSerialization::writePropertyListToFile(sampleList().get(), folder.file("good.plist"), 0600));
    NSData::dataUsingUTF8("<plist><dict>")->writeToFile(folder.file("damaged.plist"), true);
    // Sparse: far more than a property list may be, and never read.
    std::ofstream(folder.file("huge.plist")).close();
    // resize_file needs an existing file, hence the empty one made first. The size is 2^40 bytes,
    // or 1 TiB, so the file system under the temporary folder must allow files that long.
    std::filesystem::resize_file(folder.file("huge.plist"), std::uintmax_t(1) << 40);
    struct Case {
        const char* name;
        NSInteger code;
    };
    // A missing file and a missing parent folder share one code, and an oversized file is reported
    // as corrupt, just like a damaged one.
    const Case cases[] = {
        { "missing.plist", NSFileReadNoSuchFileError },
        { "missing/inner.plist", NSFileReadNoSuchFileError },
        { "damaged.plist", NSPropertyListReadCorruptError },
        { "huge.plist", NSPropertyListReadCorruptError },
        { "", NSFileReadUnknownError },
    };
    for (const Case& test : cases) {
        // Declared inside the loop so that each case starts with no error and has to set its own.
        Ref<NSError> error;
        EXPECT_FALSE(NSPropertyListSerialization::propertyListWithContentsOfFile(folder.file(test.name), NSPropertyListImmutable, &error)) << test.name;
        ASSERT_TRUE(error) << test.name;
        EXPECT_EQ(error->code(), test.code) << test.name << ": " << error->description();
    }
    Ref<NSError> error;
    EXPECT_TRUE(NSPropertyListSerialization::propertyListWithContentsOfFile(folder.file("good.plist"), NSPropertyListImmutable, &error));
    // A successful read leaves the error unset.
    EXPECT_FALSE(error);
}
