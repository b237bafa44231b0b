/*
 * Checks the raw MD5 function against known digests and then the string wrapper against those
 * digests and the raw function. The wrapper hashes the UTF-8 bytes up to the first zero byte and
 * gives no result for null or empty text, whereas the raw function takes a pointer and a length
 * and does digest empty input.
 */
#include "NSString+MD5Addition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MD5Addition, TestSuiteOfRFC1321)
{
    struct Case {
        std::string input;
        const char* digest;
    };
    const std::vector<Case> cases = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(bvMD5Hex(c.input.data(), c.input.size()), c.digest) << c.input;
    // Lengths around the padding boundary (55, 56 and 64 bytes) and a long input.
    EXPECT_EQ(bvMD5Hex(std::string(55, 'a').data(), 55), "ef1772b6dff9a122358552954ad0df65");
    // After 55 bytes, the marker byte and the 8-byte length fill one 64-byte block exactly. With
    // 56 the sum is 65, so a second block is needed.
    EXPECT_EQ(bvMD5Hex(std::string(56, 'a').data(), 56), "3b0c8ac703f828b04c6c197006d17218");
    // The data fills a whole block, so the padding takes up a block of its own.
    EXPECT_EQ(bvMD5Hex(std::string(64, 'a').data(), 64), "014842d480b571495a4a0363793f7367");
    std::string million(1000000, 'a');
    EXPECT_EQ(bvMD5Hex(million.data(), million.size()), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(MD5Addition, StringDigestRules)
{
    EXPECT_FALSE(MD5String(nullptr));
    EXPECT_FALSE(MD5String(""_ns.get()));
    EXPECT_EQ(MD5String("abc"_ns.get())->UTF8String(), "900150983cd24fb0d6963f7d28e17f72");
    // UTF-8 bytes of the text: "é" is c3 a9.
    const char accented[] = "\xc3\xa9";
    EXPECT_EQ(MD5String("\u00e9"_ns.get())->UTF8String(), bvMD5Hex(accented, 2));
    // Text after an embedded zero does not count.
    auto a = NSString::create(std::string("same\0one", 8));
    auto b = NSString::create(std::string("same\0two", 8));
    // Both inputs are 8 bytes long but differ only after the zero, so each is hashed as the 4
    // bytes before it.
    EXPECT_EQ(MD5String(a.get())->UTF8String(), MD5String(b.get())->UTF8String());
    EXPECT_EQ(MD5String(a.get())->UTF8String(), MD5String("same"_ns.get())->UTF8String());
}
