#pragma once

#include "NSCoder.h"
#include "NSString.h"

#include <optional>
#include <string>
#include <string_view>

// An immutable URL kept as the text it was made from. Only the parts the
// system reads are offered; the text is not normalised. Archived as the
// platform does: "NS.base" nil and "NS.relative" the text.
class NSURL : public NSObject, public NSCoding {
    OBJC_CLASS(NSURL, NSObject)
public:
    explicit NSURL(std::string text = {});
    // Nil for text that is no URL: empty, or holding spaces, control
    // characters, non-ASCII bytes or a malformed percent escape.
    static Ref<NSURL> URLWithString(std::string_view text);
    // A "file://" URL for an absolute path, percent-encoding what a URL cannot hold.
    static Ref<NSURL> fileURLWithPath(std::string_view path);

    const std::string& absoluteString() const { return m_text; }
    // Empty when the text has no scheme.
    std::string scheme() const;
    // Everything after the scheme and its colon; the whole text without a scheme.
    std::string resourceSpecifier() const;
    std::string host() const;
    // Percent-decoded; empty when there is none.
    std::string path() const;
    std::string query() const;
    bool isFileURL() const;

    std::string description() const override { return m_text; }
    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static void describe(objc::ClassBuilder<NSURL>& builder);

private:
    size_t schemeLength() const;
    std::string authority() const;
    std::string m_text;
    objc::KeptHash m_hash;
};

// Decodes %XX escapes and reads the bytes as UTF-8; nothing for a malformed
// escape or bytes that are not UTF-8 (stringByReplacingPercentEscapesUsingEncoding:).
std::optional<std::string> stringByRemovingPercentEncoding(std::string_view text);
