#include "NSDate.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "NSValue.h"
#include "NSPropertyListSerialization.h"
#include "PlistTreeDepth.h"
#include "PropertyListReader.h"
#include "RunLoopTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iomanip>
#include <limits>
#include <plist/plist.h>

namespace {

constexpr NSInteger kReadCorrupt = 3840;

// A binary property list of the given objects, the first one at the top;
// references are one byte wide.
std::string binaryPlist(const std::vector<std::string>& objects)
{
    std::string out = "bplist00";
    std::vector<uint16_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(static_cast<uint16_t>(out.size()));
        out += object;
    }
    uint64_t table = out.size();
    for (uint16_t offset : offsets) {
        out += static_cast<char>(offset >> 8);
        out += static_cast<char>(offset & 0xFF);
    }
    out += std::string("\0\0\0\0\0\0\x02\x01", 8);
    for (uint64_t v : { uint64_t(objects.size()), uint64_t(0), table }) {
        for (int s = 56; s >= 0; s -= 8)
            out += static_cast<char>(v >> s);
    }
    return out;
}

// "a", "bc"... as a binary ASCII string object.
std::string ascii(const std::string& text)
{
    return static_cast<char>(0x50 | text.size()) + text;
}

// Each byte of `text` as one UTF-16 unit.
std::string utf16(const std::string& text)
{
    std::string out(1, static_cast<char>(0x60 | text.size()));
    for (char c : text)
        out += std::string(1, '\0') + c;
    return out;
}

// One dictionary entry with its key and value at objects 1 and 2.
const std::string kDictionaryOfOne = "\xD1\x01\x02";

std::string base64Decoded(const std::string& text)
{
    auto data = NSData::initWithBase64EncodedString(text);
    return std::string(reinterpret_cast<const char*>(data->byteData()), data->length());
}

Ref<NSObject> readList(const std::string& bytes, Ref<NSError>* error)
{
    return NSPropertyListSerialization::propertyListWithData(NSData::dataUsingUTF8(bytes).get(), NSPropertyListImmutable, error);
}

}

// Each list holds one text with `c` inside it. With a zero there libplist
// would cut the text short, or keep the zero and abort the process when the
// text is read back; with any other character the list reads.
TEST(PropertyListReader, TextsWithAZeroAreRefused)
{
    struct Case {
        const char* name;
        std::function<std::string(char)> list;
    };
    const Case cases[] = {
        { "binary ASCII key", [](char c) { return binaryPlist({ kDictionaryOfOne, ascii(std::string("k") + c + "y"), ascii("v") }); } },
        { "binary UTF-16 key", [](char c) { return binaryPlist({ kDictionaryOfOne, utf16(std::string("k") + c + "y"), ascii("v") }); } },
        { "binary ASCII value", [](char c) { return binaryPlist({ kDictionaryOfOne, ascii("k"), ascii(std::string("v") + c + "w") }); } },
        { "binary UTF-16 value", [](char c) { return binaryPlist({ kDictionaryOfOne, ascii("k"), utf16(std::string("v") + c + "w") }); } },
        { "binary UTF-16 value in an array", [](char c) { return binaryPlist({ "\xA1\x01", utf16(std::string("v") + c) }); } },
        { "binary nested dictionary's key", [](char c) { return binaryPlist({ kDictionaryOfOne, ascii("o"), "\xD1\x03\x04", utf16(std::string("k") + c + "y"), ascii("v") }); } },
        { "XML key", [](char c) { return std::string("<plist><dict><key>k") + c + "y</key><string>v</string></dict></plist>"; } },
        { "XML value", [](char c) { return std::string("<plist><dict><key>k</key><string>v") + c + "w</string></dict></plist>"; } },
        { "XML value in CDATA", [](char c) { return std::string("<plist><array><string><![CDATA[v") + c + "w]]></string></array></plist>"; } },
        { "XML nested dictionary's key", [](char c) { return std::string("<plist><dict><key>o</key><dict><key>k") + c + "y</key><string>v</string></dict></dict></plist>"; } },
    };
    for (const Case& test : cases) {
        Ref<NSError> error;
        EXPECT_TRUE(readList(test.list('x'), &error)) << test.name << ": " << (error ? error->description() : "");
        error = nullptr;
        EXPECT_FALSE(readList(test.list('\0'), &error)) << test.name;
        ASSERT_TRUE(error) << test.name;
        EXPECT_EQ(error->domain(), NSCocoaErrorDomain) << test.name;
        EXPECT_EQ(error->code(), kReadCorrupt) << test.name;
    }
}

// Text that is not valid, in a key or a value, binary or XML, reads with
// U+FFFD in its place, and what reads writes back in either form to a list
// that reads again equal.
TEST(PropertyListReader, BadTextReadsRepairedAndWritesBack)
{
    const std::string repl = "\uFFFD";
    struct Case {
        const char* name;
        std::string key;
        std::string value;
        std::string expectedKey;
        std::string expectedValue;
    };
    // Each list is a dictionary of one entry.
    auto binaryCase = [](const char* name, std::string key, std::string value, std::string k, std::string v) {
        return Case { name, binaryPlist({ kDictionaryOfOne, key, value }), "", k, v };
    };
    auto xmlCase = [](const char* name, const std::string& key, const std::string& value, std::string k, std::string v) {
        return Case { name, "<plist><dict><key>" + key + "</key><string>" + value + "</string></dict></plist>", "", k, v };
    };
    auto units = [](std::string bytes) { return static_cast<char>(0x60 | bytes.size() / 2) + bytes; };
    const Case cases[] = {
        binaryCase("ASCII value with a high byte", ascii("k"), ascii("ab\xB5" "cd"), "k", "ab" + repl + "cd"),
        binaryCase("ASCII key with a high byte", ascii("\xB5"), ascii("v"), repl, "v"),
        binaryCase("ASCII value that starts with a high byte", ascii("k"), ascii("\xB5" "x"), "k", repl + "x"),
        binaryCase("UTF-16 value with a lone high surrogate", ascii("k"), units(std::string("\xD8\x3D\x00\x61", 4)), "k", repl + "a"),
        binaryCase("UTF-16 value with a lone low surrogate", ascii("k"), units(std::string("\x00\x61\xDE\x00", 4)), "k", "a" + repl),
        binaryCase("UTF-16 key ending in a high surrogate", units(std::string("\x00\x61\xD8\x3D", 4)), ascii("v"), "a" + repl, "v"),
        binaryCase("UTF-16 value with a pair", ascii("k"), units(std::string("\xD8\x3D\xDE\x00", 4)), "k", "\xF0\x9F\x98\x80"),
        xmlCase("XML value not in UTF-8", "k", "ab\xB5" "cd", "k", "ab" + repl + "cd"),
        xmlCase("XML key not in UTF-8", "\xE9t\xE9", "v", repl + "t" + repl, "v"),
        xmlCase("XML value with a lone surrogate's reference", "k", "&#xD800;", "k", repl),
        xmlCase("XML key with a lone surrogate's reference", "a&#xDC00;", "v", "a" + repl, "v"),
        xmlCase("XML value with a pair's references", "k", "&#xD83D;&#xDE00;", "k", "\xF0\x9F\x98\x80"),
    };
    for (const Case& test : cases) {
        Ref<NSError> error;
        auto list = objc_cast<NSDictionary>(readList(test.key, &error));
        ASSERT_TRUE(list) << test.name << ": " << (error ? error->description() : "");
        ASSERT_EQ(list->count(), 1u) << test.name;
        EXPECT_EQ(list->allKeys()->objectAtIndex(0)->description(), test.expectedKey) << test.name;
        EXPECT_EQ(list->allValues()->objectAtIndex(0)->description(), test.expectedValue) << test.name;
        for (auto format : { NSPropertyListBinaryFormat_v1_0, NSPropertyListXMLFormat_v1_0 }) {
            auto written = NSPropertyListSerialization::dataWithPropertyList(list.get(), format, &error);
            ASSERT_TRUE(written) << test.name << " " << format;
            auto again = NSPropertyListSerialization::propertyListWithData(written.get(), 0, &error);
            ASSERT_TRUE(again) << test.name << " " << format << ": " << error->description();
            EXPECT_TRUE(again->isEqual(list.get())) << test.name << " " << format << ": " << again->description();
        }
    }
}

// libplist cuts a text at a zero byte and at the first byte that is not
// UTF-8, and writes a lone surrogate as a unit no reader keeps: the writer
// refuses such text, in a key or a value, with the platform's error.
TEST(PropertyListReader, TextTheFormatCannotHoldIsNotWritten)
{
    const std::string texts[] = { std::string("a\0b", 3), "ab\xB5" "cd", "\xB5", "a\xED\xA0\x80" };
    for (const std::string& text : texts) {
        auto asValue = NSDictionary::dictionaryWithObjectsAndKeys({ { "k"_ns, NSString::create(text) } });
        auto asKey = NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create(text), "v"_ns } });
        auto inArray = NSArray::arrayWithObjects({ NSString::create(text) });
        for (NSObject* list : { static_cast<NSObject*>(asValue.get()), static_cast<NSObject*>(asKey.get()), static_cast<NSObject*>(inArray.get()) }) {
            for (auto format : { NSPropertyListBinaryFormat_v1_0, NSPropertyListXMLFormat_v1_0 }) {
                Ref<NSError> error;
                EXPECT_FALSE(NSPropertyListSerialization::dataWithPropertyList(list, format, &error)) << text;
                ASSERT_TRUE(error) << text;
                EXPECT_EQ(error->domain(), NSCocoaErrorDomain);
                EXPECT_EQ(error->code(), 3851);
                EXPECT_FALSE(error->localizedFailureReason().empty());
            }
            Ref<NSError> error;
            EXPECT_FALSE(NSKeyedArchiver::archivedDataWithRootObject(list, &error)) << text;
            ASSERT_TRUE(error) << text;
            EXPECT_EQ(error->code(), NSCoderInvalidValueError);
        }
    }
}

// The keyed unarchiver reads texts by the same rule: a lone surrogate in an
// archived string is U+FFFD, and the string archives again.
TEST(PropertyListReader, KeyedArchiveTextsAreRepairedAlike)
{
    auto archived = NSKeyedArchiver::archivedDataWithRootObject(NSArray::arrayWithObjects({ NSString::create("\xE2\x82\xAC" "a") }).get());
    ASSERT_TRUE(archived);
    std::vector<uint8_t> bytes = archived->byteVector();
    // The euro sign makes the text UTF-16; its unit becomes a lone surrogate.
    const uint8_t euro[] = { 0x20, 0xAC, 0x00, 0x61 };
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(euro), std::end(euro));
    ASSERT_NE(at, bytes.end());
    at[0] = 0xD8;
    std::vector<Class*> classes { NSArray::staticClass(), NSString::staticClass() };
    Ref<NSError> error;
    auto read = objc_cast<NSArray>(NSKeyedUnarchiver::unarchivedObjectOfClasses(classes, NSData::dataWithVector(std::move(bytes)).get(), &error));
    ASSERT_TRUE(read) << error->description();
    EXPECT_EQ(read->objectAtIndex(0)->description(), "\uFFFDa");
    auto again = NSKeyedArchiver::archivedDataWithRootObject(read.get());
    ASSERT_TRUE(again);
    EXPECT_TRUE(NSKeyedUnarchiver::unarchivedObjectOfClasses(classes, again.get())->isEqual(read.get()));
}

TEST(PropertyListReader, KeyedArchiveTextsWithAZeroAreRefused)
{
    auto dictionary = NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("ke\x01y"), NSString::create("val\x01ue") } });
    auto archived = NSKeyedArchiver::archivedDataWithRootObject(dictionary.get());
    ASSERT_TRUE(archived);
    std::vector<Class*> classes { NSDictionary::staticClass(), NSString::staticClass() };
    EXPECT_TRUE(NSKeyedUnarchiver::unarchivedObjectOfClasses(classes, archived.get()));
    for (std::string text : { "ke\x01y", "val\x01ue", "$top" }) {
        std::vector<uint8_t> bytes = archived->byteVector();
        auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
        ASSERT_NE(at, bytes.end()) << text;
        at[text.size() / 2] = 0;
        Ref<NSError> error;
        EXPECT_FALSE(NSKeyedUnarchiver::unarchivedObjectOfClasses(classes, NSData::dataWithVector(std::move(bytes)).get(), &error)) << text;
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->domain(), NSCocoaErrorDomain);
        EXPECT_EQ(error->code(), NSCoderReadCorruptError);
    }
}

// The scan ahead of libplist's XML reader has to find every level the reader
// builds, whatever hides a tag from the reader or shows it one: comments,
// CDATA, quoted attributes, a document type's inner part, an empty root
// that later containers nest in. With a limit of three, each list passes
// exactly when the tree libplist builds from it is no deeper.
TEST(PropertyListReader, XMLNestingIsCountedAsLibplistBuildsIt)
{
    constexpr int kLimit = 3;
    struct Case {
        const char* name;
        std::string xml;
        bool reads;
    };
    const std::string three = "<array><array><array></array></array></array>";
    const Case cases[] = {
        { "three levels", "<plist>" + three + "</plist>", true },
        { "four levels", "<plist><array>" + three + "</array></plist>", false },
        { "four, one of them empty", "<plist><array><array><array><array/></array></array></array></plist>", false },
        { "levels closed in between", "<plist><array>" + three + three + "</array></plist>", false },
        { "closings inside CDATA", "<plist><array><string><![CDATA[</array></array>]]></string><array><array><array/></array></array></array></plist>", false },
        { "closings inside a comment", "<plist><array><!-- </array></array> --><array><array><array/></array></array></array></plist>", false },
        { "closings inside a text's comment", "<plist><array><string>a<!-- </array></array> --></string><array><array><array/></array></array></array></plist>", false },
        { "closings inside a quoted attribute", "<plist><array x=\"</array></array>\"><array><array><array/></array></array></array></plist>", false },
        { "closings inside a document type", "<!DOCTYPE plist [ </array></array> ]><plist><array><array><array><array/></array></array></array></plist>", false },
        { "closings inside a declaration", "<?xml v=\"?></array></array>\"?><plist><array><array><array><array/></array></array></array></plist>", false },
        { "openings inside CDATA", "<plist><array><string><![CDATA[<array><array><array>]]></string></array></plist>", true },
        { "openings inside a comment", "<plist><!-- <array><array><array><array> --><array/></plist>", true },
        { "containers after an empty root", "<plist><array/><array><array><array></array></array></array></plist>", false },
        { "three after an empty root", "<plist><array/><array><array></array></array></plist>", true },
        { "an inner plist element", "<plist><array><plist><array><array><array/></array></array></plist></array></plist>", false },
        { "a self-closing closing tag", "<plist><array><array></array/><array><array><array/></array></array></array></plist>", false },
        { "a second root is not read", "<plist><array/></plist><plist>" + three + three + "</plist>", true },
        { "a lone value at the top", "<plist><string>a</string><array>" + three + "</array></plist>", true },
    };
    for (const Case& test : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(test.xml.data());
        EXPECT_EQ(objc::checkXMLPropertyList(bytes, test.xml.size(), kLimit).empty(), test.reads) << test.name;
        plist_t root = nullptr;
        plist_from_xml(test.xml.data(), static_cast<uint32_t>(test.xml.size()), &root);
        objc::PlistTree tree(root);
        ASSERT_TRUE(tree) << test.name << ": libplist does not read it";
        EXPECT_EQ(plistTreeDepth(tree.get()) <= kLimit, test.reads) << test.name;
    }
}

TEST(PropertyListReader, DeepXMLIsRefusedBeforeLibplistRecursesIntoIt)
{
    auto nested = [](int depth, bool closed) {
        std::string xml = "<plist>";
        for (int i = 0; i < depth; ++i)
            xml += "<array>";
        if (closed) {
            for (int i = 0; i < depth; ++i)
                xml += "</array>";
            xml += "</plist>";
        }
        return xml;
    };
    Ref<NSError> error;
    EXPECT_TRUE(readList(nested(NSPropertyListSerialization::kMaxNesting, true), &error));
    EXPECT_FALSE(readList(nested(NSPropertyListSerialization::kMaxNesting + 1, true), &error));
    // Deep enough to overflow the stack when libplist frees the tree, closed
    // or (on its failure path) not.
    for (bool closed : { true, false }) {
        error = nullptr;
        EXPECT_FALSE(readList(nested(1'000'000, closed), &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), kReadCorrupt);
    }
}

// libplist builds an object anew at each reference to it, and so does the
// reader from its tree: forty arrays, each referring twice to the next,
// would be a trillion nodes; a 64 KB value referred to five thousand times,
// 640 MB; five levels of arrays of fourteen references each in 126 bytes,
// 120 MiB. XML costs about ten times its size in nodes. Each is refused
// before anything is built.
TEST(PropertyListReader, WhatReadingWouldBuildIsBounded)
{
    auto chain = [](int length, int references) {
        std::vector<std::string> objects;
        for (int i = 0; i + 1 < length; ++i)
            objects.push_back(static_cast<char>(0xA0 | references) + std::string(references, static_cast<char>(i + 1)));
        objects.push_back("\xA0");
        return binaryPlist(objects);
    };
    auto shared = [](uint16_t references, uint32_t valueBytes) {
        std::string array = std::string("\xAF\x11") + static_cast<char>(references >> 8) + static_cast<char>(references & 0xFF) + std::string(references, '\x01');
        std::string value = std::string("\x4F\x12") + static_cast<char>(valueBytes >> 24) + static_cast<char>(valueBytes >> 16) + static_cast<char>(valueBytes >> 8) + static_cast<char>(valueBytes) + std::string(valueBytes, 'v');
        return binaryPlist({ array, value });
    };
    auto flatXML = [](int values) {
        std::string xml = "<plist><array>";
        for (int i = 0; i < values; ++i)
            xml += "<true/>";
        return xml + "</array></plist>";
    };
    auto levels = [](int fanOut) {
        std::vector<std::string> objects;
        for (int level = 0; level < 5; ++level)
            objects.push_back(static_cast<char>(0xA0 | fanOut) + std::string(fanOut, static_cast<char>(level + 1)));
        objects.push_back("\xA0");
        return binaryPlist(objects);
    };
    const std::string issued = base64Decoded(
        "YnBsaXN0MDAQAa4AAAAAAAAAAAAAAAAAAK4BAQEBAQEBAQEBAQEBAa4CAgICAgICAgICAgICAq4DAwMDAwMDAwMDAwMDA64EBAQEBAQEBAQEBAQEBKEFCAoZKDdGVQAAAAAAAAEBAAAAAAAAAAcAAAAAAAAABgAAAAAAAABX");
    Ref<NSError> error;
    EXPECT_TRUE(readList(chain(40, 1), &error));
    EXPECT_TRUE(readList(shared(5000, 16), &error));
    EXPECT_TRUE(readList(flatXML(50'000), &error));
    EXPECT_TRUE(readList(levels(8), &error));
    for (const std::string& list : { chain(40, 2), shared(5000, 64 * 1024), flatXML(500'000), levels(14), issued }) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(list.data());
        std::string problem = list.starts_with("bplist") ? objc::checkBinaryPropertyList(bytes, list.size(), { SIZE_MAX, 64 }) : objc::checkXMLPropertyList(bytes, list.size(), 64);
        EXPECT_NE(problem.find("MiB"), std::string::npos) << problem;
        error = nullptr;
        EXPECT_FALSE(readList(list, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), kReadCorrupt);
    }
    // A value shared by many references is how writers store repeats.
    std::string manyRefs = "\xAF\x10\xC8" + std::string(200, '\x01');
    EXPECT_EQ(objc_cast<NSArray>(readList(binaryPlist({ manyRefs, ascii("same") }), &error))->count(), 200u);
}

// libplist looks each key of an XML dictionary up among those before it, in
// a table whose fixed hash a file can make all alike ("B!" and "AB" hash
// alike, and so do keys made of them in any order): 32,768 such keys took
// seven seconds. Keys are counted as though each were compared with all
// before it: dictionaries of thousands of keys read, larger ones are refused
// before libplist sees them.
TEST(PropertyListReader, XMLDictionariesOfTooManyKeysAreRefusedUnread)
{
    auto dictionary = [](int count, bool alike) {
        std::string xml = "<plist><dict>";
        for (int i = 0; i < count; ++i) {
            std::string key;
            for (int bit = 0; bit < 15; ++bit)
                key += alike ? (i >> bit & 1 ? "B!" : "AB") : std::string(1, static_cast<char>('a' + (i >> bit & 1))) + "x";
            xml += "<key>" + key + "</key><true/>";
        }
        return xml + "</dict></plist>";
    };
    Watchdog watchdog(std::chrono::seconds(60));
    Ref<NSError> error;
    for (bool alike : { false, true }) {
        SCOPED_TRACE(alike ? "keys alike" : "keys apart");
        auto read = objc_cast<NSDictionary>(readList(dictionary(4000, alike), &error));
        ASSERT_TRUE(read) << error->description();
        EXPECT_EQ(read->count(), 4000u);
        std::string many = dictionary(32768, alike);
        EXPECT_EQ(objc::checkXMLPropertyList(reinterpret_cast<const uint8_t*>(many.data()), many.size(), 64), "a dictionary holds too many keys to read");
        EXPECT_FALSE(readList(many, &error));
    }
}

// Dates are read to the microsecond on both sides of 2001 and written to the
// nearest one, so reading, writing and reading again changes nothing, however
// far from 2001. The XML form holds whole seconds of the years 1 to 9999:
// anything else is refused there, not changed.
TEST(PropertyListReader, DatesKeepTheirMicroseconds)
{
    auto binaryDate = [](double seconds) {
        uint64_t bits = 0;
        std::memcpy(&bits, &seconds, sizeof bits);
        std::string object = "\x33";
        for (int shift = 56; shift >= 0; shift -= 8)
            object += static_cast<char>(bits >> shift);
        return binaryPlist({ object });
    };
    struct Case {
        double stored;
        double read;
    };
    const Case cases[] = {
        { -1.25, -1.25 },
        { -0.5, -0.5 },
        { -0.0000004, 0 },
        { 12344.4765625, 12344.476562 },
        { 12344.4765635, 12344.476564 },
        { -978307200.000001, -978307200.000001 },
        { 2147483647.999999, 2147483647.999999 },
        { 2209075200, 2209075200 },
        { 3e9 + 0.25, 3e9 + 0.25 },
        { -3e9, -3e9 },
        { -63113904000, -63113904000 },
        { 252423993599, 252423993599 },
        { 252423993600, 252423993600 },
        { 1e300, 1e300 },
        { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity() },
    };
    for (const Case& test : cases) {
        Ref<NSError> error;
        auto date = objc_cast<NSDate>(readList(binaryDate(test.stored), &error));
        ASSERT_TRUE(date) << test.stored << ": " << (error ? error->description() : "");
        EXPECT_EQ(date->timeIntervalSinceReferenceDate(), test.read) << std::setprecision(17) << test.stored;
        auto written = NSPropertyListSerialization::dataWithPropertyList(date.get(), NSPropertyListBinaryFormat_v1_0, &error);
        ASSERT_TRUE(written) << test.stored << ": " << error->description();
        auto again = objc_cast<NSDate>(NSPropertyListSerialization::propertyListWithData(written.get()));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->timeIntervalSinceReferenceDate(), test.read) << std::setprecision(17) << test.stored;

        error = nullptr;
        auto asXML = NSPropertyListSerialization::dataWithPropertyList(date.get(), NSPropertyListXMLFormat_v1_0, &error);
        bool xmlHoldsIt = test.read == std::floor(test.read) && test.read >= -63113904000 && test.read <= 252423993599;
        EXPECT_EQ(bool(asXML), xmlHoldsIt) << test.stored;
        EXPECT_NE(bool(asXML), bool(error)) << test.stored;
        if (asXML) {
            auto fromXML = objc_cast<NSDate>(NSPropertyListSerialization::propertyListWithData(asXML.get()));
            ASSERT_TRUE(fromXML) << test.stored;
            EXPECT_EQ(fromXML->timeIntervalSinceReferenceDate(), test.read) << std::setprecision(17) << test.stored;
        }
    }
    // A small list may refer to one date a hundred thousand times: each
    // reads as it is.
    auto shared = NSData::initWithBase64EncodedString("YnBsaXN0MDAzQMgcwAAAAACuAAAAAAAAAAAAAAAAAACuAQEBAQEBAQEBAQEBAQGuAgICAgICAgICAgICAgKuAwMDAwMDAwMDAwMDAwOjBAQECBEgLz5NAAAAAAAAAQEAAAAAAAAABgAAAAAAAAAFAAAAAAAAAFE=");
    auto levels = objc_cast<NSArray>(NSPropertyListSerialization::propertyListWithData(shared.get()));
    ASSERT_TRUE(levels);
    size_t dates = 0;
    std::function<void(NSObject*)> count = [&](NSObject* object) {
        if (auto* array = objc_cast<NSArray>(object)) {
            for (const auto& member : *array)
                count(member.get());
        } else if (auto* date = objc_cast<NSDate>(object)) {
            dates += date->timeIntervalSinceReferenceDate() == 12345.5;
        }
    };
    count(levels.get());
    EXPECT_EQ(dates, 115248u);

    // A time that is not a number reads, equals itself, and writes back.
    Ref<NSError> error;
    auto notANumber = objc_cast<NSDate>(readList(binaryDate(std::nan("")), &error));
    ASSERT_TRUE(notANumber);
    EXPECT_TRUE(notANumber->isEqual(notANumber.get()));
    auto holding = NSDictionary::dictionaryWithObjectsAndKeys({ { "d"_ns, notANumber } });
    EXPECT_TRUE(holding->isEqual(holding.get()));
    auto written = NSPropertyListSerialization::dataWithPropertyList(holding.get(), NSPropertyListBinaryFormat_v1_0, &error);
    ASSERT_TRUE(written);
    EXPECT_TRUE(NSPropertyListSerialization::propertyListWithData(written.get())->isEqual(holding.get()));
    // Whole seconds before 2001 go through XML unchanged.
    auto date = NSDate::dateWithTimeIntervalSinceReferenceDate(-86401);
    auto asXML = NSPropertyListSerialization::dataWithPropertyList(date.get(), NSPropertyListXMLFormat_v1_0);
    ASSERT_TRUE(asXML);
    EXPECT_TRUE(NSPropertyListSerialization::propertyListWithData(asXML.get())->isEqual(date.get()));
}

// A writer never leaves a list that its reader refuses: here one that would
// take more than the reader's budget to hold, as its texts are held three
// times (libplist's copy, and room for each byte's repair).
TEST(PropertyListReader, WhatWouldNotReadIsNotWritten)
{
    std::vector<Ref<NSObject>> texts;
    for (char first = 'a'; first < 'a' + 10; ++first)
        texts.push_back(NSString::create(first + std::string(1 << 20, 't')));
    auto list = NSArray::arrayWithObjects(std::move(texts));
    for (auto format : { NSPropertyListBinaryFormat_v1_0, NSPropertyListXMLFormat_v1_0 }) {
        Ref<NSError> error;
        EXPECT_FALSE(NSPropertyListSerialization::dataWithPropertyList(list.get(), format, &error)) << format;
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 3851);
        EXPECT_NE(error->localizedFailureReason().find("would not read"), std::string::npos) << error->localizedFailureReason();
    }
    // An archive stores equal texts once, and its reader makes one for each
    // entry that names it.
    std::vector<Ref<NSObject>> copies;
    for (int i = 0; i < 28; ++i)
        copies.push_back(NSString::create(std::string(1 << 20, 't')));
    Ref<NSError> error;
    EXPECT_FALSE(NSKeyedArchiver::archivedDataWithRootObject(NSArray::arrayWithObjects(std::move(copies)).get(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NSCoderInvalidValueError);

    auto fewer = NSArray::arrayWithObjects(std::vector<Ref<NSObject>>(1000, NSNumber::numberWith(7LL)));
    EXPECT_TRUE(NSPropertyListSerialization::dataWithPropertyList(fewer.get(), NSPropertyListXMLFormat_v1_0));
    EXPECT_TRUE(NSKeyedArchiver::archivedDataWithRootObject(fewer.get()));
}
