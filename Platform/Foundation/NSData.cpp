/*
 * Implements byte buffers: file reading and writing, base64 in both directions, slicing, UTF-8
 * conversion, equality and hashing. Work on raw descriptors and base64 groups sits in local
 * helpers, which report failure by false or nil so that the public methods can pass it on.
 * Immutable data keeps its hash after the first request, while the mutable subclass computes it on
 * each call from the same bytes.
 */
#include "NSData.h"

#include "ClassBuilder.h"
#include "ObjectGraph.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OBJC_IMPLEMENT_CLASS(NSData)
OBJC_IMPLEMENT_CLASS(NSMutableData)

namespace {

// Keeps temporary names distinct between writes of one process, even from several threads to the
// same path; the process id separates processes.
std::atomic<unsigned> s_temporaryCounter { 0 };

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // "=" lands here as well, so padding anywhere but in the counted end positions makes
    // decodeBase64 refuse the text.
    return -1;
}

Ref<NSData> decodeBase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        return nullptr;
    size_t padding = 0;
    // At most two "=" count as padding. In "A===" the padding is 2, so the second character is
    // still decoded, is found to be "=" and the text is refused.
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t group = 0; group < text.size(); group += 4) {
        bool last = group + 4 == text.size();
        size_t characters = last ? 4 - padding : 4;
        unsigned bits = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Padding positions add zero bits, so each group fills 24 bits and the shifts below
            // are the same for short groups.
            int value = k < characters ? base64Value(text[group + k]) : 0;
            if (value < 0)
                return nullptr;
            bits = bits << 6 | static_cast<unsigned>(value);
        }
        // "TWE=" has three data characters and gives bits 0x4D6100: bytes 4D and 61 are written
        // and the low byte is zero. "TWF=" gives 0x4D6140, whose leftover 0x40 makes the check
        // below refuse it.
        out.push_back(static_cast<uint8_t>(bits >> 16));
        if (characters > 2)
            out.push_back(static_cast<uint8_t>(bits >> 8));
        if (characters > 3)
            out.push_back(static_cast<uint8_t>(bits));
        // Bits past the data must be zero, or two texts would give the same bytes.
        if ((characters == 2 && (bits & 0xFFFF)) || (characters == 3 && (bits & 0xFF)))
            return nullptr;
    }
    return make<NSData>(std::move(out));
}

bool readAll(int fd, std::vector<uint8_t>& out, size_t maxLength)
{
    uint8_t buffer[65536];
    // The size is tested again after each read because the file may grow after fstat. A file of
    // exactly maxLength bytes still gets the further read that returns 0 and ends in success.
    while (out.size() <= maxLength) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        out.insert(out.end(), buffer, buffer + got);
    }
    return false;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        // write may accept only part of the buffer, so the next round goes on from the first
        // unwritten byte.
        done += static_cast<size_t>(wrote);
    }
    return true;
}

}

Ref<NSData> NSData::dataWithBytes(const void* bytes, NSUInteger length)
{
    if (!bytes || length == 0)
        return make<NSData>();
    auto* begin = static_cast<const uint8_t*>(bytes);
    return make<NSData>(std::vector<uint8_t>(begin, begin + length));
}

Ref<NSData> NSData::dataUsingUTF8(std::string_view text)
{
    return make<NSData>(std::vector<uint8_t>(text.begin(), text.end()));
}

Ref<NSData> NSData::dataWithContentsOfFile(const std::string& path, size_t maxLength)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    std::vector<uint8_t> bytes;
    // The checks run in this order so that a directory or an oversized file is refused before its
    // contents are read. The descriptor is closed on either outcome.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= maxLength && readAll(fd, bytes, maxLength);
    ::close(fd);
    return ok ? make<NSData>(std::move(bytes)) : nullptr;
}

Ref<NSData> NSData::initWithBase64EncodedString(std::string_view text, NSUInteger options)
{
    if (!(options & NSDataBase64DecodingIgnoreUnknownCharacters))
        return decodeBase64(text);
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        // "=" is kept although it has no value, so the strict padding rules still apply: "TQ", a
        // line break and "==" become "TQ==".
        if (base64Value(c) >= 0 || c == '=')
            kept += c;
    }
    return decodeBase64(kept);
}

Ref<NSData> NSData::initWithBase64EncodedString(const NSString* text, NSUInteger options)
{
    if (!text)
        return nullptr;
    return initWithBase64EncodedString(std::string_view(text->UTF8String()), options);
}

Ref<NSData> NSData::subdataWithRange(NSRange range) const
{
    // Subtracting from the size avoids the wrap that location + length could have. With 10 bytes
    // and location 4, a length of 6 passes and 7 raises; location 10 with length 0 gives empty
    // data.
    if (range.location > m_bytes.size() || range.length > m_bytes.size() - range.location)
        NSException::raise(NSRangeException, objc::format("-[NSData subdataWithRange:]: range %@ exceeds data length %lu", NSStringFromRange(range), m_bytes.size()));
    auto begin = m_bytes.begin() + static_cast<std::ptrdiff_t>(range.location);
    return make<NSData>(std::vector<uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(range.length)));
}

Ref<NSString> NSData::stringUsingUTF8() const
{
    std::string_view text(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
    // Sanitising changes exactly the invalid sequences.
    if (objc::sanitizeUtf8(text) != text)
        return nullptr;
    return NSString::create(std::string(text));
}

std::string NSData::base64EncodedString(NSUInteger options) const
{
    // Written in place: a recorded touch sequence runs to megabytes.
    std::string out((m_bytes.size() + 2) / 3 * 4, '=');
    const uint8_t* in = m_bytes.data();
    char* to = out.data();
    // The output was filled with "=" beforehand, so a short last group simply leaves its padding
    // places unwritten. The single byte 4D writes "T" and "Q" and yields "TQ==".
    for (size_t i = 0; i < m_bytes.size(); i += 3) {
        size_t left = m_bytes.size() - i;
        unsigned bits = static_cast<unsigned>(in[i]) << 16;
        if (left > 1)
            bits |= static_cast<unsigned>(in[i + 1]) << 8;
        if (left > 2)
            bits |= in[i + 2];
        to[0] = kAlphabet[bits >> 18 & 63];
        to[1] = kAlphabet[bits >> 12 & 63];
        if (left > 1)
            to[2] = kAlphabet[bits >> 6 & 63];
        if (left > 2)
            to[3] = kAlphabet[bits & 63];
        to += 4;
    }
    // When both line lengths are requested, 64 wins. Ending options without a line length have no
    // effect.
    size_t lineLength = options & NSDataBase64Encoding64CharacterLineLength ? 64 : options & NSDataBase64Encoding76CharacterLineLength ? 76 : 0;
    if (!lineLength || out.size() <= lineLength)
        return out;
    std::string ending;
    if (options & NSDataBase64EncodingEndLineWithCarriageReturn)
        ending += '\r';
    if (options & NSDataBase64EncodingEndLineWithLineFeed)
        ending += '\n';
    if (ending.empty())
        ending = "\r\n";
    std::string wrapped;
    // Endings go between lines, not after the last one. 100 bytes make 136 characters, so
    // 64-character lines come out as 64, 64 and 8 with two endings.
    for (size_t at = 0; at < out.size(); at += lineLength) {
        if (at)
            wrapped += ending;
        wrapped.append(out, at, lineLength);
    }
    return wrapped;
}

bool NSData::writeToFile(const std::string& path, bool atomically, unsigned mode) const
{
    if (path.empty())
        return false;
    // The temporary file lies beside the target because rename cannot cross file systems.
    std::string target = atomically ? path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(s_temporaryCounter.fetch_add(1)) : path;
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, m_bytes);
    // close comes first in the expression so that it runs even after a failed write; its own
    // failure counts too, as it can report a delayed write error.
    ok = ::close(fd) == 0 && ok;
    if (atomically) {
        // Readers of the path see either the old file or the whole new one. On failure the
        // temporary file is removed and the old file stays, whereas a direct write has already
        // truncated it.
        ok = ok && ::rename(target.c_str(), path.c_str()) == 0;
        if (!ok)
            ::unlink(target.c_str());
    }
    return ok;
}

std::string NSData::description() const
{
    static const char digits[] = "0123456789abcdef";
    std::string hex = "<";
    for (size_t i = 0; i < m_bytes.size(); ++i) {
        if (i && i % 4 == 0)
            hex += ' ';
        hex += digits[m_bytes[i] >> 4];
        hex += digits[m_bytes[i] & 15];
    }
    return hex + ">";
}

bool NSData::isEqual(const NSObject* other) const
{
    auto* data = objc_cast<NSData>(const_cast<NSObject*>(other));
    if (!data)
        return false;
    objc::chargeBytesCompared(this, data, length(), data->length());
    return isEqualToData(data);
}

// Keeping the result relies on the bytes staying unchanged after construction; NSMutableData
// overrides this for that reason.
size_t NSData::hash() const
{
    return m_hash.get([this] { return bytesHash(); });
}

// Both classes hash through here, so mutable and immutable data with equal bytes have equal
// hashes, as isEqual requires.
size_t NSData::bytesHash() const
{
    return objc::keyedHash(objc::HashKind::Data, m_bytes.data(), m_bytes.size());
}

void NSData::describe(objc::ClassBuilder<NSData>& builder)
{
    builder.getter<&NSData::length>("length");
}

void NSMutableData::appendBytes(const void* bytes, NSUInteger length)
{
    if (!bytes || length == 0)
        return;
    auto* begin = static_cast<const uint8_t*>(bytes);
    m_bytes.insert(m_bytes.end(), begin, begin + length);
}

void NSMutableData::appendData(const NSData* other)
{
    if (other)
        m_bytes.insert(m_bytes.end(), other->byteVector().begin(), other->byteVector().end());
}
