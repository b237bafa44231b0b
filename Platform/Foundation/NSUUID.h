#pragma once

#include "NSString.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using uuid_t = std::array<uint8_t, 16>;

// A 128-bit identifier; new ones are random (version 4, RFC 4122 variant).
class NSUUID : public NSObject {
    OBJC_CLASS(NSUUID, NSObject)
public:
    // A new random identifier.
    NSUUID();
    explicit NSUUID(const uuid_t& bytes)
        : m_bytes(bytes)
    {
    }
    static Ref<NSUUID> UUID() { return make<NSUUID>(); }
    // Reads "E621E1F8-C36C-495A-93FC-0C247A3E6E5F" (either case); nil for any
    // other text.
    static Ref<NSUUID> initWithUUIDString(std::string_view text);
    static Ref<NSUUID> initWithUUIDBytes(const uuid_t& bytes) { return make<NSUUID>(bytes); }

    // 36 characters, upper-case hexadecimal in groups 8-4-4-4-12.
    std::string UUIDString() const;
    const uuid_t& UUIDBytes() const { return m_bytes; }
    void getUUIDBytes(uuid_t& out) const { out = m_bytes; }

    std::string description() const override { return UUIDString(); }
    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;

    static void describe(objc::ClassBuilder<NSUUID>& builder);

private:
    uuid_t m_bytes;
};
