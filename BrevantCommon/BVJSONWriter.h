#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Compact JSON text written straight into a buffer: what bvWriteJSON writes
// a value with, and what an answer too large to build as a tree of values
// first is written with, since a tree of many thousand small objects costs
// more to allocate and free than to write as text.
//
// The caller keeps the structure well formed (a key before each member, an
// end for each begin); the writer adds the commas. Text that is not valid
// UTF-8 is written with U+FFFD in its place and a number that is not finite
// as null, so the result is always valid JSON.
class BVJSONWriter {
public:
    BVJSONWriter() = default;

    // What was written so far; valid until the next write.
    std::string_view text() const { return { reinterpret_cast<const char*>(m_bytes.data()), m_size }; }
    // Room for `bytes` of text in all, so that a writer that knows about
    // how much is coming grows its buffer once.
    void reserve(size_t bytes)
    {
        if (bytes > m_bytes.size())
            m_bytes.resize(bytes);
    }
    // The text as a fragment (bvJSONFragment) that takes over the writer's
    // buffer instead of copying it; the writer is empty afterwards.
    nlohmann::json takeFragment();

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void key(std::string_view name);
    // What key(name) writes, for a name written many times; written again
    // by encodedKey without looking at its characters.
    static std::string keyText(std::string_view name);
    void encodedKey(std::string_view keyText)
    {
        separate();
        put(keyText);
        m_needsComma = false;
    }

    void string(std::string_view text);
    void number(double value);
    void integer(long long value);
    void unsignedInteger(unsigned long long value);
    void boolean(bool value);
    void null();
    // Any value; a pre-written fragment (bvJSONFragment) is copied as it stands.
    void value(const nlohmann::json& value);
    // Text that already is one JSON value.
    void raw(std::string_view json);

private:
    void open(char bracket);
    void close(char bracket);
    void separate()
    {
        if (m_needsComma)
            put(',');
        m_needsComma = true;
    }
    // Room for `count` more bytes.
    char* room(size_t count)
    {
        if (m_bytes.size() - m_size < count)
            grow(count);
        return reinterpret_cast<char*>(m_bytes.data()) + m_size;
    }
    void grow(size_t count);
    void put(char c) { *room(1) = c, ++m_size; }
    void put(std::string_view text)
    {
        if (text.empty())
            return;
        std::memcpy(room(text.size()), text.data(), text.size());
        m_size += text.size();
    }
    void putEscaped(std::string_view text);

    // Sized to its capacity; the first m_size bytes are written.
    std::vector<std::uint8_t> m_bytes;
    size_t m_size { 0 };
    bool m_needsComma { false };
};
