#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "NSPropertyListSerialization.h"
#include "PlistTreeDepth.h"
#include "PropertyListReader.h"

#include <gtest/gtest.h>

#include <functional>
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

// libplist drops a surrogate without its partner, losing it silently.
TEST(PropertyListReader, UTF16TextsMustPairTheirSurrogates)
{
    struct Case {
        std::string units;
        bool reads;
    };
    const Case cases[] = {
        { std::string("\xD8\x3D\xDE\x00", 4), true },
        { std::string("\xD8\x3D\x00\x61", 4), false },
        { std::string("\x00\x61\xDE\x00", 4), false },
        { std::string("\x00\x61\xD8\x3D", 4), false },
    };
    for (const Case& test : cases) {
        std::string text = static_cast<char>(0x60 | test.units.size() / 2) + test.units;
        Ref<NSError> error;
        auto list = objc_cast<NSArray>(readList(binaryPlist({ "\xA1\x01", text }), &error));
        EXPECT_EQ(bool(list), test.reads) << (error ? error->description() : "");
        if (list)
            EXPECT_EQ(list->objectAtIndex(0)->description(), "\xF0\x9F\x98\x80");
        else
            EXPECT_EQ(error->code(), kReadCorrupt);
    }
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

// libplist builds an object anew at each reference to it: forty arrays, each
// referring twice to the next, would be a trillion nodes; a 64 KB value
// referred to five thousand times, 320 MB. XML costs it about twenty times
// its size in nodes.
TEST(PropertyListReader, WhatLibplistWouldBuildIsBounded)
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
    Ref<NSError> error;
    EXPECT_TRUE(readList(chain(40, 1), &error));
    EXPECT_TRUE(readList(shared(5000, 16), &error));
    EXPECT_TRUE(readList(flatXML(100'000), &error));
    for (const std::string& list : { chain(40, 2), shared(5000, 64 * 1024), flatXML(2'300'000) }) {
        error = nullptr;
        EXPECT_FALSE(readList(list, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), kReadCorrupt);
    }
    // A value shared by many references is how writers store repeats.
    std::string manyRefs = "\xAF\x10\xC8" + std::string(200, '\x01');
    EXPECT_EQ(objc_cast<NSArray>(readList(binaryPlist({ manyRefs, ascii("same") }), &error))->count(), 200u);
}
