/*
 * Makes, parses and prints 16-byte identifiers. The default constructor fills the bytes with
 * random data and then stamps the version and variant bits over it, while parsed or given bytes
 * are kept as they are. Equality and hashing both work on the raw bytes, so the letter case of
 * parsed text does not matter.
 */
#include "NSUUID.h"

#include "ClassBuilder.h"
#include "NSStringAdditions.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <sys/random.h>

OBJC_IMPLEMENT_CLASS(NSUUID)

namespace {

void fillRandom(uint8_t* out, size_t size)
{
    size_t filled = 0;
    while (filled < size) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on from what is filled. Other errors leave the rest to the generator below.
        ssize_t got = getrandom(out + filled, size - filled, 0);
        if (got > 0)
            filled += static_cast<size_t>(got);
        else if (got < 0 && errno != EINTR)
            break;
    }
    if (filled == size)
        return;
    // No getrandom (old kernels, seccomp): a seeded generator is still unique enough.
    static std::mutex mutex;
    static std::mt19937_64 generator { std::random_device {}() };
    std::lock_guard lock(mutex);
    for (; filled < size; ++filled)
        out[filled] = static_cast<uint8_t>(generator());
}

bool isHyphenPosition(size_t at)
{
    return at == 8 || at == 13 || at == 18 || at == 23;
}

}

NSUUID::NSUUID()
{
    fillRandom(m_bytes.data(), m_bytes.size());
    // 0xFF becomes 0x4F here and 0xBF in byte 8, so the third group of the text starts with 4 and
    // the fourth with 8, 9, A or B.
    m_bytes[6] = static_cast<uint8_t>((m_bytes[6] & 0x0F) | 0x40);
    m_bytes[8] = static_cast<uint8_t>((m_bytes[8] & 0x3F) | 0x80);
}

Ref<NSUUID> NSUUID::initWithUUIDString(std::string_view text)
{
    // 36 characters less 4 hyphens are 32 digits, which fill the 16 bytes exactly and keep the
    // index below in range.
    if (text.size() != 36)
        return nullptr;
    uuid_t bytes {};
    size_t nibble = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        if (isHyphenPosition(at)) {
            if (text[at] != '-')
                return nullptr;
            continue;
        }
        int value = hexDigitValue(text[at]);
        if (value < 0)
            return nullptr;
        // The high digit comes first: "E6" stores 0xE0, then adds 6. This relies on the bytes
        // starting at zero.
        bytes[nibble / 2] = static_cast<uint8_t>(bytes[nibble / 2] | (nibble % 2 ? value : value << 4));
        ++nibble;
    }
    return make<NSUUID>(bytes);
}

std::string NSUUID::UUIDString() const
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < m_bytes.size(); ++i) {
        // Counted in bytes: 4, 6, 8 and 10 bytes precede the hyphens at text positions 8, 13, 18
        // and 23.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[m_bytes[i] >> 4];
        text += digits[m_bytes[i] & 15];
    }
    return text;
}

bool NSUUID::isEqual(const NSObject* other) const
{
    auto* uuid = objc_cast<NSUUID>(const_cast<NSObject*>(other));
    return uuid && uuid->m_bytes == m_bytes;
}

size_t NSUUID::hash() const
{
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size()));
}

void NSUUID::describe(objc::ClassBuilder<NSUUID>& builder)
{
    builder.getter<&NSUUID::UUIDString>("UUIDString");
}
