/*
 * Turns a kind plus a run of bytes, or plus one 64-bit word, into a SipHash-1-3 value under a key
 * shared by the whole process. Both keyedHash overloads feed the kind first, then the payload,
 * then a closing word with the length, and take the result from finish. A SipHash13 object serves
 * one message, as finish alters the state it reads.
 */
#include "KeyedHash.h"

#include "NSObject.h"

#include <cstring>
#include <ctime>
#include <sys/random.h>
#include <unistd.h>

namespace objc {

namespace {

struct Key {
    uint64_t k0;
    uint64_t k1;
};

const Key& processKey()
{
    static const Key key = [] {
        Key drawn {};
        // GRND_NONBLOCK makes the call fail rather than wait while the pool is unready; a failed
        // or short read falls through to the clock.
        if (getrandom(&drawn, sizeof drawn, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof drawn))
            return drawn;
        // Only before the system's pool is ready: weaker, but still not
        // known to a file written beforehand.
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t seed = hashMix(static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^ static_cast<uint64_t>(getpid()));
        return Key { seed, hashMix(seed ^ reinterpret_cast<uintptr_t>(&drawn)) };
    }();
    return key;
}

// `bits` must lie in 1..63: at 0 the right shift would be by 64, which is undefined.
inline uint64_t rotate(uint64_t x, int bits)
{
    return (x << bits) | (x >> (64 - bits));
}

class SipHash13 {
public:
    SipHash13()
    {
        const Key& key = processKey();
        m_v0 = key.k0 ^ 0x736f6d6570736575ULL;
        m_v1 = key.k1 ^ 0x646f72616e646f6dULL;
        m_v2 = key.k0 ^ 0x6c7967656e657261ULL;
        m_v3 = key.k1 ^ 0x7465646279746573ULL;
    }

    void word(uint64_t m)
    {
        m_v3 ^= m;
        round();
        m_v0 ^= m;
    }

    uint64_t finish()
    {
        m_v2 ^= 0xff;
        round();
        round();
        round();
        return m_v0 ^ m_v1 ^ m_v2 ^ m_v3;
    }

private:
    void round()
    {
        m_v0 += m_v1;
        m_v1 = rotate(m_v1, 13);
        m_v1 ^= m_v0;
        m_v0 = rotate(m_v0, 32);
        m_v2 += m_v3;
        m_v3 = rotate(m_v3, 16);
        m_v3 ^= m_v2;
        m_v0 += m_v3;
        m_v3 = rotate(m_v3, 21);
        m_v3 ^= m_v0;
        m_v2 += m_v1;
        m_v1 = rotate(m_v1, 17);
        m_v1 ^= m_v2;
        m_v2 = rotate(m_v2, 32);
    }

    uint64_t m_v0, m_v1, m_v2, m_v3;
};

}

size_t keyedHash(HashKind kind, const void* bytes, size_t length)
{
    const auto* in = static_cast<const unsigned char*>(bytes);
    SipHash13 hash;
    hash.word(static_cast<uint64_t>(kind));
    size_t whole = length & ~size_t(7);
    for (size_t i = 0; i < whole; i += 8) {
        uint64_t m;
        std::memcpy(&m, in + i, 8);
        hash.word(m);
    }
    // The whole length in the last word, as SipHash ends its message.
    uint64_t last = static_cast<uint64_t>(length + 8) << 56;
    // At most seven bytes are left, so they stay below the length in the top byte. For length 11,
    // `whole` is 8, the length byte is 19 (the kind word adds 8), and bytes 8 to 10 fill bits 0 to
    // 23.
    for (size_t i = whole; i < length; ++i)
        last |= static_cast<uint64_t>(in[i]) << (8 * (i - whole));
    hash.word(last);
    return hash.finish();
}

size_t keyedHash(HashKind kind, uint64_t bits)
{
    SipHash13 hash;
    hash.word(static_cast<uint64_t>(kind));
    hash.word(bits);
    // Eight bytes of kind and eight of `bits`: the same hash as the byte overload gives for those
    // eight bytes in memory.
    hash.word(uint64_t(16) << 56);
    return hash.finish();
}

}
