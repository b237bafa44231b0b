#pragma once

#include "BVValue.h"
#include "CGGeometryCoding.h"
#include "NSValue.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// What a geometry value needs of its structure: the members as numbers in
// text order, the text form and the archive form.
template<typename Struct>
struct BVGeometryTraits;

template<>
struct BVGeometryTraits<CGPoint> {
    static constexpr size_t count = 2;
    static std::array<CGFloat, count> members(CGPoint p) { return { p.x, p.y }; }
    static CGPoint fromMembers(const CGFloat* m) { return CGPointMake(m[0], m[1]); }
    static std::string text(CGPoint p) { return NSStringFromCGPoint(p); }
    static void encode(NSCoder* coder, CGPoint p, std::string_view key) { encodeCGPoint(coder, p, key); }
    static CGPoint decode(NSCoder* coder, std::string_view key) { return decodeCGPointForKey(coder, key); }
};

template<>
struct BVGeometryTraits<CGSize> {
    static constexpr size_t count = 2;
    static std::array<CGFloat, count> members(CGSize s) { return { s.width, s.height }; }
    static CGSize fromMembers(const CGFloat* m) { return CGSizeMake(m[0], m[1]); }
    static std::string text(CGSize s) { return NSStringFromCGSize(s); }
    static void encode(NSCoder* coder, CGSize s, std::string_view key) { encodeCGSize(coder, s, key); }
    static CGSize decode(NSCoder* coder, std::string_view key) { return decodeCGSizeForKey(coder, key); }
};

template<>
struct BVGeometryTraits<CGRect> {
    static constexpr size_t count = 4;
    static std::array<CGFloat, count> members(CGRect r) { return { r.origin.x, r.origin.y, r.size.width, r.size.height }; }
    static CGRect fromMembers(const CGFloat* m) { return CGRectMake(m[0], m[1], m[2], m[3]); }
    static std::string text(CGRect r) { return NSStringFromCGRect(r); }
    static void encode(NSCoder* coder, CGRect r, std::string_view key) { encodeCGRect(coder, r, key); }
    static CGRect decode(NSCoder* coder, std::string_view key) { return decodeCGRectForKey(coder, key); }
};

template<>
struct BVGeometryTraits<UIEdgeInsets> {
    static constexpr size_t count = 4;
    static std::array<CGFloat, count> members(UIEdgeInsets i) { return { i.top, i.left, i.bottom, i.right }; }
    static UIEdgeInsets fromMembers(const CGFloat* m) { return UIEdgeInsetsMake(m[0], m[1], m[2], m[3]); }
    static std::string text(UIEdgeInsets i) { return NSStringFromUIEdgeInsets(i); }
    static void encode(NSCoder* coder, UIEdgeInsets i, std::string_view key) { encodeUIEdgeInsets(coder, i, key); }
    static UIEdgeInsets decode(NSCoder* coder, std::string_view key) { return decodeUIEdgeInsetsForKey(coder, key); }
};

// The body shared by the point, size, rectangle and edge-insets values: the
// zero structure when made from anything that is no box of the structure;
// text and JSON in the platform's brace form; IsEqualTo and IsNotEqualTo
// member by member. `Derived` names its tag and parse error and may replace
// `parseMembers` when its text form is not one flat brace list.
template<typename Derived, typename Struct>
class BVGeometryValue : public BVValue {
public:
    using Traits = BVGeometryTraits<Struct>;
    using NSObject::setValue;

    Struct value() const { return m_value; }
    void setValue(Struct value) { m_value = value; }

    // The tag: the structure's encoding in single precision, with member
    // names where it is flat (`{CGPoint="x"f"y"f}`).
    static bool claimsType(std::string_view type)
    {
        static const std::string tag = objc::namedSinglePrecisionEncoding<Struct>();
        return type == tag;
    }
    // The encodings of the boxes a value is made from.
    static const std::string& doubleType()
    {
        static const std::string type = objc::Type<Struct>::encode();
        return type;
    }
    static const std::string& floatType()
    {
        static const std::string type = objc::singlePrecisionEncoding<Struct>();
        return type;
    }

    void initWithObject(NSObject* object) override
    {
        CGFloat members[Traits::count];
        if (unboxMembers(object, doubleType(), floatType(), members, Traits::count))
            m_value = Traits::fromMembers(members);
    }
    BVComparisonType supportedComparisons() const override { return BVComparisonTypeIsEqualTo | BVComparisonTypeIsNotEqualTo; }
    std::string stringValue() const override { return Traits::text(m_value); }
    nlohmann::json jsonValue() const override { return stringValue(); }

    void encodeWithCoder(NSCoder* coder) const override { Traits::encode(coder, m_value, "value"); }
    bool initWithCoder(NSCoder* coder) override
    {
        m_value = Traits::decode(coder, "value");
        return !coder->hasFailed();
    }

    static bool isOfKind(NSObject* object)
    {
        CGFloat members[Traits::count];
        return unboxMembers(object, doubleType(), floatType(), members, Traits::count);
    }

    static void writeJSONOf(BVJSONWriter& writer, NSObject* object)
    {
        CGFloat members[Traits::count];
        Struct value {};
        if (unboxMembers(object, doubleType(), floatType(), members, Traits::count))
            value = Traits::fromMembers(members);
        writer.string(Traits::text(value));
    }

    static bool parse(std::string_view text, Ref<BVValue>& out)
    {
        CGFloat members[Traits::count];
        if (!Derived::parseMembers(text, members))
            return false;
        out = makeValue(Derived::staticClass(), NSValue::valueWith(Traits::fromMembers(members)).get());
        return true;
    }

    static bool parseMembers(std::string_view text, CGFloat* members)
    {
        std::vector<std::string> parts;
        if (!splitBraced(text, parts) || parts.size() != Traits::count)
            return false;
        for (size_t i = 0; i < Traits::count; ++i) {
            if (!parseSingle(parts[i], members[i]))
                return false;
        }
        return true;
    }

    // The typed value of `value`, or the zero structure when it is of another class.
    static Struct structOf(const BVValue* value)
    {
        auto* typed = objc_cast<Derived>(const_cast<BVValue*>(value));
        return typed ? typed->value() : Struct {};
    }

    template<typename Builder>
    static void registerValueClass(Builder& builder)
    {
        builder.template property<&BVGeometryValue::value, static_cast<void (BVGeometryValue::*)(Struct)>(&BVGeometryValue::setValue)>("value");
        BVValueClassMethods<Derived>::registerOn(builder);
    }

protected:
    bool compareValue(const BVValue* other, BVComparisonType comparison) const override
    {
        bool equal = Traits::members(m_value) == Traits::members(static_cast<const BVGeometryValue*>(other)->m_value);
        return comparison == BVComparisonTypeIsEqualTo ? equal : !equal;
    }
    void copyValueInto(BVValue* copy) const override { static_cast<BVGeometryValue*>(copy)->m_value = m_value; }

private:
    Struct m_value {};
};
