/*
 * Keeps a URL as plain text and cuts its parts out anew on each call. URLWithString() checks the
 * characters and escapes, and initWithCoder() puts archived text through the same check. Most
 * parts build on schemeLength(): resourceSpecifier() is what follows the scheme, authority() and
 * path() are cut from that, and host() from the authority.
 */
#include "NSURL.h"

#include "ClassBuilder.h"
#include "NSStringAdditions.h"
#include "ObjectGraph.h"

#include <glib.h>


OBJC_IMPLEMENT_CLASS(NSURL)

namespace {

bool isSchemeCharacter(char c, bool first)
{
    bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // The first character must be a letter, so "h2" can be a scheme and "2h" cannot.
    return first ? alpha : alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}

std::optional<std::string> stringByRemovingPercentEncoding(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: in "a%4" the percent sign is at 1, and 1 + 2 reaches the size
        // of 3, so decoding fails.
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = hexDigitValue(text[i + 1]);
        int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%41" gives 4 * 16 + 1 = 65, the letter A.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Checked on the whole result, because one character may span several escapes, as in "%C3%A9".
    // A decoded zero byte ("%00") fails here too.
    if (!g_utf8_validate(out.data(), static_cast<gssize>(out.size()), nullptr))
        return std::nullopt;
    return out;
}

NSURL::NSURL(std::string text)
    : m_text(std::move(text))
{
}

// Tests characters, not structure: text without a scheme, such as "a/b", is accepted.
Ref<NSURL> NSURL::URLWithString(std::string_view text)
{
    if (text.empty())
        return nullptr;
    for (size_t i = 0; i < text.size(); ++i) {
        // As unsigned values, bytes from 0x80 up fall under the c >= 0x7f test; as a signed char
        // they would be negative.
        auto c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' || c == '{' || c == '|' || c == '}')
            return nullptr;
        if (c == '%' && (i + 2 >= text.size() || hexDigitValue(text[i + 1]) < 0 || hexDigitValue(text[i + 2]) < 0))
            return nullptr;
    }
    return make<NSURL>(std::string(text));
}

Ref<NSURL> NSURL::fileURLWithPath(std::string_view path)
{
    char* escaped = g_uri_escape_string(std::string(path).c_str(), "/", FALSE);
    std::string text = std::string("file://") + escaped;
    g_free(escaped);
    return make<NSURL>(std::move(text));
}

// 0 means no scheme. "mailto:x" gives 6, while "a/b:c" stops at the slash and gives 0, so a later
// colon is not mistaken for the end of a scheme.
size_t NSURL::schemeLength() const
{
    for (size_t i = 0; i < m_text.size(); ++i) {
        if (m_text[i] == ':')
            return i;
        if (!isSchemeCharacter(m_text[i], i == 0))
            return 0;
    }
    return 0;
}

std::string NSURL::scheme() const
{
    return m_text.substr(0, schemeLength());
}

std::string NSURL::resourceSpecifier() const
{
    size_t length = schemeLength();
    return length ? m_text.substr(length + 1) : m_text;
}

std::string NSURL::authority() const
{
    std::string rest = resourceSpecifier();
    if (!rest.starts_with("//"))
        return {};
    // The search starts behind the two slashes: for "//h:80/p" it stops at 6, and 6 - 2 = 4
    // characters give "h:80".
    size_t end = rest.find_first_of("/?#", 2);
    return rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
}

std::string NSURL::host() const
{
    std::string authority = this->authority();
    size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    // An IPv6 address has colons of its own, so it is cut at the brackets before the port is
    // looked for: "[::1]:80" gives "::1".
    if (authority.starts_with('[')) {
        size_t close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

std::string NSURL::path() const
{
    std::string rest = resourceSpecifier();
    size_t start = 0;
    if (rest.starts_with("//")) {
        // Stopping at "?" and "#" as well makes the path of "//host?q" empty, since start and end
        // then coincide.
        start = rest.find_first_of("/?#", 2);
        if (start == std::string::npos)
            return {};
    }
    size_t end = rest.find_first_of("?#", start);
    std::string raw = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Escapes that do not decode to UTF-8, such as "%FF", leave the path in its raw form.
    return stringByRemovingPercentEncoding(raw).value_or(raw);
}

std::string NSURL::query() const
{
    size_t mark = m_text.find('?');
    if (mark == std::string::npos)
        return {};
    size_t end = m_text.find('#', mark);
    // Returned still percent-encoded, unlike path(). For "a?x=1#f" the marks are at 1 and 5, so 5
    // - 1 - 1 = 3 characters remain.
    return m_text.substr(mark + 1, end == std::string::npos ? std::string::npos : end - mark - 1);
}

bool NSURL::isFileURL() const
{
    return g_ascii_strcasecmp(scheme().c_str(), "file") == 0;
}

bool NSURL::isEqual(const NSObject* other) const
{
    auto* url = objc_cast<NSURL>(const_cast<NSObject*>(other));
    if (!url)
        return false;
    objc::chargeBytesCompared(this, url, m_text.size(), url->m_text.size());
    return url->m_text == m_text;
}

size_t NSURL::hash() const
{
    return m_hash.get([this] { return objc::keyedHash(objc::HashKind::URL, m_text); });
}

void NSURL::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeObject(static_cast<NSObject*>(nullptr), "NS.base");
    coder->encodeObject(NSString::create(m_text).get(), "NS.relative");
}

bool NSURL::initWithCoder(NSCoder* coder)
{
    if (coder->decodeObjectForKey("NS.base")) {
        coder->failWithReason("relative URLs are not read");
        return false;
    }
    auto text = coder->decodeObjectOfClass<NSString>("NS.relative");
    // The URL made here serves only as a check and is dropped; m_text is assigned after it passes,
    // so a failed decode leaves it unchanged.
    if (!text || !URLWithString(text->UTF8String())) {
        coder->failWithReason("the archived URL is not a URL");
        return false;
    }
    m_text = text->UTF8String();
    return true;
}

void NSURL::describe(objc::ClassBuilder<NSURL>& builder)
{
    builder.adopts<NSCoding>();
    builder.property<&NSURL::absoluteString>("absoluteString");
}
