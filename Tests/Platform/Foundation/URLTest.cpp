/*
 * Checks how URL text is split into parts, which text is refused, and how percent escapes are
 * decoded. A table compares every part of each URL. Refused input gives a null URL or an empty
 * result instead of a partly parsed one.
 */
#include "NSURLRequest.h"

#include <gtest/gtest.h>

// The resource specifier is all that follows the scheme's colon, with its escapes and fragment as
// written, while the path is decoded: "/a%20b/c" gives "/a b/c". Without "//" there is no host and
// the rest is path. A scheme cannot start with a digit, so "1http:x" is read as a path alone.
TEST(NSURL, PartsOfTheText)
{
    struct Case {
        const char* text;
        const char* scheme;
        const char* resourceSpecifier;
        const char* host;
        const char* path;
        const char* query;
    } cases[] = {
        { "http://user@example.test:8080/a%20b/c?x=1#top", "http", "//user@example.test:8080/a%20b/c?x=1#top", "example.test", "/a b/c", "x=1" },
        { "bvlibjscallback:handle-123", "bvlibjscallback", "handle-123", "", "handle-123", "" },
        { "bvlog:hello%20world", "bvlog", "hello%20world", "", "hello world", "" },
        { "https://[::1]/", "https", "//[::1]/", "::1", "/", "" },
        { "relative/path", "", "relative/path", "", "relative/path", "" },
        { "1http:x", "", "1http:x", "", "1http:x", "" },
    };
    for (const Case& c : cases) {
        Ref<NSURL> url = NSURL::URLWithString(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme) << c.text;
        EXPECT_EQ(url->resourceSpecifier(), c.resourceSpecifier) << c.text;
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->path(), c.path) << c.text;
        EXPECT_EQ(url->query(), c.query) << c.text;
    }
    // Among the refused are raw spaces and tabs, cut or non-hex escapes, and bytes outside ASCII.
    for (const char* bad : { "", "has space", "bad%2", "bad%zz", "tab\there", "\xc3\xa9" })
        EXPECT_FALSE(NSURL::URLWithString(bad)) << bad;

    EXPECT_EQ(NSURL::fileURLWithPath("/tmp/a b.html")->absoluteString(), "file:///tmp/a%20b.html");
    EXPECT_TRUE(NSURL::fileURLWithPath("/x")->isFileURL());
    EXPECT_TRUE(NSURL::URLWithString("a:b")->isEqual(NSURL::URLWithString("a:b").get()));
    EXPECT_EQ(NSURLRequest::requestWithURL(NSURL::URLWithString("a:b"))->URL()->absoluteString(), "a:b");
}

TEST(NSURL, PercentDecodingReadsUTF8)
{
    EXPECT_EQ(stringByRemovingPercentEncoding("hello%20world"), "hello world");
    // Two escapes join into one two-byte character, so validity is judged on the decoded bytes and
    // not on each escape.
    EXPECT_EQ(stringByRemovingPercentEncoding("%C3%A9t%C3%A9"), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(stringByRemovingPercentEncoding("100%25"), "100%");
    EXPECT_EQ(stringByRemovingPercentEncoding("plain+text"), "plain+text");
    // "%C3" decodes to a lead byte without its continuation, and 0xFF occurs nowhere in UTF-8.
    for (const char* bad : { "%", "%2", "%zz", "%C3", "%FF" })
        EXPECT_FALSE(stringByRemovingPercentEncoding(bad)) << bad << " is not UTF-8 text";
}
