#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Hashes of values that may come from outside (texts, data, numbers, dates),
// keyed by a secret drawn once per process (SipHash-1-3). Against a fixed
// hash a file can be made of many distinct values that land in one bucket of
// a table, and every insertion then walks all of them; against a keyed one it
// cannot aim. Hashes differ from one process to the next, so nothing may keep
// one or take an order from it.
namespace objc {

// What kind of value a hash is of: values of different kinds are never
// equal, and hash apart even where their bytes or bits are the same (a text
// and its data, a date and a number of its seconds, an empty array and an
// empty set), or a list of them in each of its orders would hash alike.
enum class HashKind : uint64_t {
    Text = 1,
    Data,
    URL,
    Value,
    NotANumber,
    Integer,
    NegativeInteger,
    Real,
    Date,
    Array,
    Set,
    Dictionary,
};

size_t keyedHash(HashKind kind, const void* bytes, size_t length);
inline size_t keyedHash(HashKind kind, std::string_view bytes)
{
    return keyedHash(kind, bytes.data(), bytes.size());
}
// A value held in one word: a number's bits, a collection's count.
size_t keyedHash(HashKind kind, uint64_t bits);

// For tables of texts, and of integers, that an input chooses.
struct KeyedTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return keyedHash(HashKind::Text, text); }
};
struct KeyedIntegerHash {
    size_t operator()(uint64_t value) const { return keyedHash(HashKind::Integer, value); }
};

// The hash an immutable object keeps once it was taken, so that an object
// met at many places is read once.
class KeptHash {
public:
    template<typename Compute>
    size_t get(Compute compute) const
    {
        size_t value = m_value.load(std::memory_order_relaxed);
        if (value != kNone)
            return value;
        value = compute();
        // One value stands for "not taken yet"; a hash that happens to be it moves by one.
        if (value == kNone)
            value = kNone + 1;
        m_value.store(value, std::memory_order_relaxed);
        return value;
    }

private:
    static constexpr size_t kNone = 0;
    mutable std::atomic<size_t> m_value { kNone };
};

}
