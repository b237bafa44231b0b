/*
 * Checks the byte container: base64 in both directions, text and equality, ranges, growth and
 * files. Encoding is mostly tested by decoding the result and comparing it with the source, while
 * the fixed vectors pin the exact characters. Creating or decoding from bad input answers null, a
 * failed write answers false, and only a range outside the data throws.
 */
#include "NSData.h"
#include "NSException.h"

#include <gtest/gtest.h>

#include <glib.h>
#include <glib/gstdio.h>

namespace {

// Takes the length from the data, so zero bytes inside it are kept.
std::string textOf(const NSData* data)
{
    return std::string(static_cast<const char*>(data->bytes()), data->length());
}

}

TEST(Data, Base64VectorsOfRFC4648)
{
    struct Case {
        const char* plain;
        const char* encoded;
    };
    // Lengths 0 to 6 pass through each padding form twice. "f" is 01100110: its first six bits
    // give Z, the last two filled with four zero bits give g, and two padding signs complete the
    // group of four.
    const Case cases[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { "fooba", "Zm9vYmE=" },
        { "foobar", "Zm9vYmFy" },
    };
    for (const auto& c : cases) {
        auto data = NSData::dataUsingUTF8(c.plain);
        EXPECT_EQ(data->base64EncodedString(), c.encoded);
        EXPECT_EQ(data->base64Encoding(), c.encoded);
        auto decoded = NSData::initWithBase64EncodedString(c.encoded);
        ASSERT_TRUE(decoded) << c.encoded;
        EXPECT_EQ(textOf(decoded.get()), c.plain);
    }
}

TEST(Data, EveryByteValueRoundTrips)
{
    std::vector<uint8_t> bytes;
    // 256 leaves a remainder of 1 when divided by 3, so over three rounds each value lands once in
    // each place of a three-byte group.
    for (int round = 0; round < 3; ++round) {
        for (int value = 255; value >= 0; --value)
            bytes.push_back(static_cast<uint8_t>(value));
    }
    // 768, 767 and 766 bytes leave remainders of 0, 2 and 1, which need no, one and two padding
    // signs.
    for (size_t length : { bytes.size(), bytes.size() - 1, bytes.size() - 2 }) {
        auto data = NSData::dataWithBytes(bytes.data(), length);
        std::string text = data->base64EncodedString();
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(text.size() % 4, 0u);
        auto decoded = NSData::initWithBase64EncodedString(text);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(decoded->isEqual(data.get()));
    }
}

TEST(Data, StrictBase64DecodingRejectsBadInput)
{
    // In "Zh==" the h is 100001: its first two bits finish the byte, and the other four should be
    // zero but end in 1. Accepting it would give "f" a second spelling.
    for (const char* text : {
             "Zg", "Zg=", "Zm9vY", // length
             "Z===", "====", "Zm9v====", "Zm9v=", "=Zm9", "Zm=v", "Zg==Zg==", // padding
             "Zh==", "Zm9=", // bits past the data
             "Zm9v\n", "Zm9 v", "Zm9-", "Zm9_", "Zm9\xC3\xA9", // characters
         })
        EXPECT_FALSE(NSData::initWithBase64EncodedString(std::string_view(text))) << text;
    // The explicit length carries the text past its zero byte; cut there, "Zm9v" would be valid.
    EXPECT_FALSE(NSData::initWithBase64EncodedString(std::string_view("Zm9v\0Zm9v", 9)));
    EXPECT_FALSE(NSData::initWithBase64EncodedString(static_cast<const NSString*>(nullptr)));
}

TEST(Data, Base64LinesOnRequest)
{
    auto data = NSData::dataUsingUTF8(std::string(60, 'a'));
    // 60 bytes encode to 80 characters, so either line length leaves a remainder and needs a
    // break.
    std::string wrapped = data->base64EncodedString(NSDataBase64Encoding64CharacterLineLength);
    EXPECT_EQ(wrapped.find("\r\n"), 64u);
    EXPECT_FALSE(NSData::initWithBase64EncodedString(wrapped));
    auto decoded = NSData::initWithBase64EncodedString(wrapped, NSDataBase64DecodingIgnoreUnknownCharacters);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->isEqual(data.get()));
    std::string lineFeeds = data->base64EncodedString(NSDataBase64Encoding76CharacterLineLength | NSDataBase64EncodingEndLineWithLineFeed);
    EXPECT_EQ(lineFeeds.find('\n'), 76u);
    EXPECT_EQ(lineFeeds.find('\r'), std::string::npos);
}

TEST(Data, BytesTextAndEquality)
{
    auto hello = NSData::dataUsingUTF8("Hello");
    EXPECT_EQ(hello->length(), 5u);
    // Hexadecimal in groups of four bytes, with the last group as short as it comes.
    EXPECT_EQ(hello->description(), "<48656c6c 6f>");
    EXPECT_TRUE(hello->isEqual(NSData::dataWithBytes("Hello", 5).get()));
    EXPECT_EQ(hello->hash(), NSData::dataWithBytes("Hello", 5)->hash());
    EXPECT_FALSE(hello->isEqual(NSData::dataWithBytes("Hellp", 5).get()));
    EXPECT_FALSE(hello->isEqual("Hello"_ns.get()));
    EXPECT_EQ(NSData::dataWithBytes(nullptr, 10)->length(), 0u);

    ASSERT_TRUE(NSData::dataUsingUTF8("h\xC3\xA9\0llo")->stringUsingUTF8());
    EXPECT_EQ(NSData::dataUsingUTF8("😀")->stringUsingUTF8()->UTF8String(), "😀");
    // FF occurs nowhere in UTF-8, and C3 opens a two-byte sequence that is missing its second
    // byte.
    EXPECT_FALSE(NSData::dataUsingUTF8("\xFF")->stringUsingUTF8());
    EXPECT_FALSE(NSData::dataUsingUTF8("\xC3")->stringUsingUTF8());
    EXPECT_FALSE(NSData::dataUsingUTF8("\xED\xA0\x80")->stringUsingUTF8()); // a lone surrogate

    EXPECT_EQ(textOf(hello->subdataWithRange(NSMakeRange(1, 3)).get()), "ell");
    // An empty range may start right at the end; the next one reaches 6 in 5 bytes and throws.
    EXPECT_EQ(hello->subdataWithRange(NSMakeRange(5, 0))->length(), 0u);
    EXPECT_THROW(hello->subdataWithRange(NSMakeRange(4, 2)), NSException);
    EXPECT_THROW(hello->subdataWithRange(NSMakeRange(NSNotFound, 1)), NSException);

    auto mutableData = NSMutableData::data();
    mutableData->appendBytes("He", 2);
    mutableData->appendData(NSData::dataUsingUTF8("llo").get());
    EXPECT_TRUE(mutableData->isEqual(hello.get()));
    // Growing from 5 to 7 fills the new bytes with zeros.
    mutableData->setLength(7);
    EXPECT_EQ(mutableData->description(), "<48656c6c 6f0000>");
}

TEST(Data, FilesReadAndWrite)
{
    gchar* directory = g_dir_make_tmp("DataTest-XXXXXX", nullptr);
    ASSERT_TRUE(directory);
    std::string base = directory;
    auto data = NSData::dataUsingUTF8("file contents");
    for (bool atomically : { false, true }) {
        std::string path = base + (atomically ? "/atomic.bin" : "/plain.bin");
        EXPECT_TRUE(data->writeToFile(path, atomically));
        auto read = NSData::dataWithContentsOfFile(path);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->isEqual(data.get()));
        // The directory can be removed at the end only if it is empty.
        g_remove(path.c_str());
    }
    EXPECT_FALSE(NSData::dataWithContentsOfFile(base + "/missing"));
    // A directory is no readable file, and below it is no writable one either.
    EXPECT_FALSE(NSData::dataWithContentsOfFile(base));
    EXPECT_FALSE(NSData::dataWithContentsOfFile(""));
    // Missing parent directories are not created.
    EXPECT_FALSE(data->writeToFile(base + "/no/such/dir/file", true));
    EXPECT_FALSE(data->writeToFile(base, false));
    EXPECT_FALSE(data->writeToFile("", true));
    g_rmdir(directory);
    g_free(directory);
}
