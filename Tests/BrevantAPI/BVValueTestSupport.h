#pragma once

#include "BVValue.h"
#include "BVValueFactory.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "NSValue.h"
#include "UIColor.h"

#include <gtest/gtest.h>

// A factory holding the ten built-in value classes at 1000 in their built-in
// order, apart from the shared one.
BVValueFactory* builtInValueFactory();

// What a property clause compares: the text of the value the factory makes.
inline std::string textOf(NSObject* object)
{
    auto value = builtInValueFactory()->valueForObject(object);
    return value ? value->stringValue() : "<no value>";
}

// Archives the value and reads it back as its own class.
inline Ref<BVValue> archivedAndRead(BVValue* value)
{
    Ref<NSError> error;
    auto data = NSKeyedArchiver::archivedDataWithRootObject(value, &error);
    EXPECT_TRUE(data) << (error ? error->description() : "");
    if (!data)
        return nullptr;
    auto read = NSKeyedUnarchiver::unarchivedObjectOfClasses({ value->isa(), UIColor::staticClass() }, data.get(), &error);
    EXPECT_TRUE(read) << (error ? error->description() : "");
    return objc_cast<BVValue>(read);
}

inline Ref<BVValue> parsed(Class* cls, std::string_view text)
{
    Ref<BVValue> out;
    Ref<NSError> error;
    EXPECT_TRUE(BVValue::tryParseString(cls, text, &out, &error)) << text;
    EXPECT_FALSE(error);
    return out;
}

// The description of the parse error, or "" when the text parsed.
inline std::string parseFailure(Class* cls, std::string_view text)
{
    Ref<BVValue> out;
    Ref<NSError> error;
    if (BVValue::tryParseString(cls, text, &out, &error))
        return "";
    EXPECT_FALSE(out) << "the value place is written only on success";
    if (!error)
        return "<no error>";
    EXPECT_EQ(error->domain(), "com.quorbel.brevant.ErrorDomain");
    EXPECT_EQ(error->code(), 0);
    return error->localizedDescription();
}

// A runtime class with one property of each kind the values read.
class BVValueTestSubject : public NSObject {
    OBJC_CLASS(BVValueTestSubject, NSObject)
public:
    BVValueTestSubject() = default;

    signed char flag() const { return m_flag; }
    void setFlag(signed char flag) { m_flag = flag; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    NSString* text() const { return m_text.get(); }
    void setText(NSString* text) { m_text = text; }
    UIColor* color() const { return m_color.get(); }
    void setColor(UIColor* color) { m_color = color; }
    CGRect frame() const { return m_frame; }
    void setFrame(CGRect frame) { m_frame = frame; }
    // Declared as any object.
    NSObject* anything() const { return m_anything.get(); }
    void setAnything(NSObject* anything) { m_anything = anything; }

    Ref<NSObject> nothing() const { return nullptr; }
    Ref<NSObject> typingAttributes() const;
    Ref<NSObject> explode() const;
    void removeFromSuperview() { ++m_removals; }

    int typingAttributesReads() const { return m_typingAttributesReads; }
    int removals() const { return m_removals; }

    static void describe(objc::ClassBuilder<BVValueTestSubject>& builder);

private:
    signed char m_flag { 0 };
    bool m_enabled { false };
    long m_tag { 0 };
    Ref<NSString> m_text;
    Ref<UIColor> m_color;
    CGRect m_frame {};
    Ref<NSObject> m_anything;
    mutable int m_typingAttributesReads { 0 };
    int m_removals { 0 };
};
