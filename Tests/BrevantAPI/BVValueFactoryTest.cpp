#include "BVBooleanValue.h"
#include "BVColorValue.h"
#include "BVDateValue.h"
#include "BVFontValue.h"
#include "BVNumberValue.h"
#include "BVPointValue.h"
#include "BVProperty.h"
#include "BVRectValue.h"
#include "BVStringValue.h"
#include "BVValueTestSupport.h"
#include "ClassBuilder.h"
#include "NSDate.h"
#include "NSException.h"
#include "NSNull.h"
#include "UIFont.h"

#include <gtest/gtest.h>

namespace {

// Claims every object, and counts how often it is asked.
class BVValueTestGreedyValue : public BVStringValue {
    OBJC_CLASS(BVValueTestGreedyValue, BVStringValue)
public:
    BVValueTestGreedyValue() = default;
    static inline int asked = 0;
    static bool tryWrapObjectImpl(Class* cls, NSObject* object, Ref<BVValue>* out)
    {
        ++asked;
        if (out)
            *out = makeValue(cls, object);
        return true;
    }
    static void describe(objc::ClassBuilder<BVValueTestGreedyValue>& b)
    {
        b.classMethod<&BVValueTestGreedyValue::tryWrapObjectImpl>("tryWrapObject:outWrappedObject:");
    }
};

// A getter that counts its calls, and a property failing each time it is read.
class BVValueTestCountingSubject : public NSObject {
    OBJC_CLASS(BVValueTestCountingSubject, NSObject)
public:
    CGAffineTransform transform() const
    {
        ++reads;
        return CGAffineTransformIdentity;
    }
    Ref<NSString> failing() const
    {
        ++reads;
        NSException::raise("TestException", "unreadable");
    }
    mutable int reads { 0 };
    static void describe(objc::ClassBuilder<BVValueTestCountingSubject>& b)
    {
        b.property<&BVValueTestCountingSubject::transform>("transform");
        b.property<&BVValueTestCountingSubject::failing>("failing");
    }
};

Ref<BVValue> valueOf(const char* name, NSObject* object, BVValueFactory* factory = builtInValueFactory())
{
    return factory->valueOfProperty(BVProperty::propertyWithName(name, object->isa()).get(), object);
}

}

OBJC_IMPLEMENT_CLASS(BVValueTestGreedyValue)
OBJC_IMPLEMENT_CLASS(BVValueTestCountingSubject)

TEST(BVValueFactory, OneQuestionReadsThePropertyOnce)
{
    // No class takes a transform, so every class is asked about the one read.
    auto subject = make<BVValueTestCountingSubject>();
    EXPECT_FALSE(valueOf("transform", subject.get()));
    EXPECT_EQ(subject->reads, 1);
    EXPECT_FALSE(valueOf("failing", subject.get()));
    EXPECT_EQ(subject->reads, 2) << "a failed read is not tried again for the next class";
    EXPECT_FALSE(valueOf("transform", subject.get()));
    EXPECT_EQ(subject->reads, 3) << "each question reads afresh";
}

TEST(BVValueFactory, SharedAndEmptyUntilRegistered)
{
    EXPECT_EQ(BVValueFactory::factory(), BVValueFactory::factory());
    auto empty = make<BVValueFactory>();
    EXPECT_FALSE(empty->valueForObject("x"_ns.get()));
    auto subject = make<BVValueTestSubject>();
    Ref<BVValue> out;
    EXPECT_FALSE(empty->valueOfProperty(BVProperty::propertyWithName("tag", subject->isa()).get(), subject.get(), &out));
    EXPECT_TRUE(empty->sortedValueTypeGroupPriorityKeys().empty());
}

TEST(BVValueFactory, ValueForObjectPicksTheFirstClassInBuiltInOrder)
{
    struct Case {
        Ref<NSObject> object;
        Class* cls;
        const char* text;
    };
    for (const Case& c : {
             Case { "hello"_ns, BVStringValue::staticClass(), "hello" },
             Case { NSNumber::numberWithBool(true), BVBooleanValue::staticClass(), "YES" },
             Case { NSNumber::numberWithBool(false), BVBooleanValue::staticClass(), "NO" },
             Case { NSNumber::numberWith(1L), BVNumberValue::staticClass(), "1" },
             Case { NSNumber::numberWith(static_cast<signed char>(1)), BVNumberValue::staticClass(), "1" },
             Case { NSNumber::numberWithDouble(2.5), BVNumberValue::staticClass(), "2.5" },
             Case { UIColor::redColor(), BVColorValue::staticClass(), "{1.000000, 0.000000, 0.000000, 1.000000}" },
             Case { UIColor::colorWithRed(1 / 3.0, 0.1234567, 0.9999996, 0.5), BVColorValue::staticClass(), "{0.333333, 0.123457, 1.000000, 0.500000}" },
             Case { NSValue::valueWith(CGPointMake(1, 2)), BVPointValue::staticClass(), "{1, 2}" },
             Case { NSValue::valueWith(CGRectMake(1, 2, 3, 4)), BVRectValue::staticClass(), "{{1, 2}, {3, 4}}" },
         }) {
        auto value = builtInValueFactory()->valueForObject(c.object.get());
        ASSERT_TRUE(value) << c.text;
        EXPECT_TRUE(value->isMemberOfClass(c.cls)) << c.text;
        EXPECT_EQ(value->stringValue(), c.text);
    }
    EXPECT_FALSE(builtInValueFactory()->valueForObject(nullptr));
    EXPECT_FALSE(builtInValueFactory()->valueForObject(NSNull::null()));
    EXPECT_FALSE(builtInValueFactory()->valueForObject(NSValue::valueWith(CGAffineTransformIdentity).get()));
    EXPECT_FALSE(builtInValueFactory()->valueForObject(make<BVValueTestSubject>().get()));
}

TEST(BVValueFactory, TakenPriorityMovesDownAndIsConsultedFirst)
{
    auto factory = make<BVValueFactory>();
    factory->addValueTypes({ BVStringValue::staticClass(), BVNumberValue::staticClass() }, 1000);
    EXPECT_EQ(factory->valueForObject("x"_ns.get())->isa(), BVStringValue::staticClass());

    factory->addValueTypes({ BVValueTestGreedyValue::staticClass() }, 1000);
    factory->addValueTypes({ BVBooleanValue::staticClass() }, 1000);
    EXPECT_EQ(factory->sortedValueTypeGroupPriorityKeys(), (std::vector<long> { 998, 999, 1000 }));
    auto groups = factory->valueTypeGroups();
    const auto* group = groups.groupAtPriority(1000);
    ASSERT_TRUE(group);
    EXPECT_EQ(*group, (std::vector<Class*> { BVStringValue::staticClass(), BVNumberValue::staticClass() }));

    // 998 (boolean) is asked first; then the greedy class at 999 takes the rest.
    BVValueTestGreedyValue::asked = 0;
    EXPECT_EQ(factory->valueForObject(NSNumber::numberWithBool(true).get())->isa(), BVBooleanValue::staticClass());
    EXPECT_EQ(BVValueTestGreedyValue::asked, 0);
    EXPECT_EQ(factory->valueForObject("x"_ns.get())->isa(), BVValueTestGreedyValue::staticClass());
    EXPECT_EQ(BVValueTestGreedyValue::asked, 1);
}

TEST(BVValueFactory, AClassThatIsNoValueClassAnswersNothing)
{
    auto factory = make<BVValueFactory>();
    factory->addValueTypes({ NSString::staticClass(), BVStringValue::staticClass() }, 0);
    EXPECT_FALSE(factory->valueForObject("x"_ns.get()));
    auto subject = make<BVValueTestSubject>();
    EXPECT_FALSE(factory->valueOfProperty(BVProperty::propertyWithName("text", subject->isa()).get(), subject.get()));
}

TEST(BVValueFactory, PropertiesByTheirTypes)
{
    auto subject = make<BVValueTestSubject>();
    subject->setFlag(2);
    subject->setEnabled(true);
    subject->setTag(5);
    subject->setText("label"_ns.get());
    subject->setFrame(CGRectMake(1, 2, 30, 40));
    struct Case {
        const char* name;
        Class* cls;
        const char* text;
    };
    for (const Case& c : {
             Case { "flag", BVBooleanValue::staticClass(), "YES" },
             Case { "isEnabled", BVBooleanValue::staticClass(), "YES" },
             Case { "tag", BVNumberValue::staticClass(), "5" },
             Case { "text", BVStringValue::staticClass(), "label" },
             Case { "color", BVColorValue::staticClass(), "(nil)" },
             Case { "frame", BVRectValue::staticClass(), "{{1, 2}, {30, 40}}" },
         }) {
        auto value = valueOf(c.name, subject.get());
        ASSERT_TRUE(value) << c.name;
        EXPECT_EQ(value->isa(), c.cls) << c.name;
        EXPECT_EQ(value->stringValue(), c.text) << c.name;
    }
    // A declared property is read through its own getter.
    ASSERT_TRUE(valueOf("enabled", subject.get()));
    EXPECT_EQ(valueOf("enabled", subject.get())->stringValue(), "YES");
    subject->setFlag(0);
    subject->setEnabled(false);
    EXPECT_EQ(valueOf("flag", subject.get())->stringValue(), "NO");
    EXPECT_EQ(valueOf("isEnabled", subject.get())->stringValue(), "NO");
    EXPECT_EQ(valueOf("enabled", subject.get())->stringValue(), "NO");
    // An object-typed property is claimed by the kind of what it holds.
    EXPECT_FALSE(valueOf("anything", subject.get()));
    subject->setAnything(NSNumber::numberWithBool(true).get());
    EXPECT_EQ(valueOf("anything", subject.get())->stringValue(), "YES");
    subject->setAnything(NSNumber::numberWith(3L).get());
    EXPECT_EQ(valueOf("anything", subject.get())->stringValue(), "3");
}

TEST(BVValueFactory, PropertyClausesAndTheElementTreeReadOneBooleanText)
{
    // A recorded JSON boolean and a live boolean property give the same text.
    auto subject = make<BVValueTestSubject>();
    subject->setEnabled(true);
    ASSERT_TRUE(valueOf("isEnabled", subject.get()));
    EXPECT_EQ(valueOf("isEnabled", subject.get())->stringValue(), textOf(NSNumber::numberWithBool(true).get()));
    EXPECT_EQ(valueOf("isEnabled", subject.get())->jsonValue(), nlohmann::json(true));
    // "5" and 5 both match a tag of 5.
    subject->setTag(5);
    ASSERT_TRUE(valueOf("tag", subject.get()));
    EXPECT_EQ(valueOf("tag", subject.get())->stringValue(), textOf("5"_ns.get()));
    EXPECT_EQ(valueOf("tag", subject.get())->stringValue(), textOf(NSNumber::numberWith(5L).get()));
}

TEST(BVValueFactory, PropertiesThatAreNeverReadOrFail)
{
    auto subject = make<BVValueTestSubject>();
    Ref<BVValue> out = BVValue::valueWithString("untouched"_ns.get());
    auto ask = [&](const char* name, const char* type) {
        return builtInValueFactory()->valueOfProperty(BVProperty::propertyWithName(name, std::string_view(type)).get(), subject.get(), &out);
    };
    EXPECT_FALSE(ask("typingAttributes", "@\"NSString\""));
    EXPECT_EQ(subject->typingAttributesReads(), 0);
    EXPECT_FALSE(ask("explode", "@\"NSString\""));
    // A method that is not a getter is never called by name.
    EXPECT_FALSE(ask("removeFromSuperview", "v"));
    EXPECT_EQ(subject->removals(), 0);
    EXPECT_FALSE(ask("noSuchGetter", "@\"NSString\""));
    EXPECT_FALSE(ask("text.length", "q"));
    EXPECT_EQ(out->stringValue(), "untouched");
    EXPECT_FALSE(builtInValueFactory()->valueOfProperty(nullptr, subject.get(), &out));
    EXPECT_FALSE(builtInValueFactory()->valueOfProperty(BVProperty::propertyWithName("text", std::string_view("")).get(), nullptr, &out));
    EXPECT_FALSE(builtInValueFactory()->valueOfProperty(BVProperty::propertyWithName("explode", std::string_view("")).get(), subject.get()));
    // Asked without a place, the answer is still given.
    EXPECT_TRUE(builtInValueFactory()->valueOfProperty(BVProperty::propertyWithName("tag", subject->isa()).get(), subject.get(), nullptr));
}

TEST(BVValueFactory, TagClaimsEvenAnEmptyRead)
{
    auto subject = make<BVValueTestSubject>();
    struct Case {
        const char* type;
        Class* cls;
        const char* text;
        nlohmann::json json;
    };
    for (const Case& c : {
             Case { "{CGPoint=\"x\"f\"y\"f}", BVPointValue::staticClass(), "{0, 0}", "{0, 0}" },
             Case { "{CGRect={CGPoint=ff}{CGSize=ff}}", BVRectValue::staticClass(), "{{0, 0}, {0, 0}}", "{{0, 0}, {0, 0}}" },
             Case { "@\"UIColor\"", BVColorValue::staticClass(), "(nil)", nullptr },
             Case { "@\"NSString\"", BVStringValue::staticClass(), "(nil)", nullptr },
             Case { "@\"NSDate\"", BVDateValue::staticClass(), "(nil)", nullptr },
             Case { "@\"UIFont\"", BVFontValue::staticClass(), "(nil)", nullptr },
             Case { "c", BVBooleanValue::staticClass(), "NO", false },
         }) {
        auto value = builtInValueFactory()->valueOfProperty(BVProperty::propertyWithName("nothing", std::string_view(c.type)).get(), subject.get());
        ASSERT_TRUE(value) << c.type;
        EXPECT_EQ(value->isa(), c.cls) << c.type;
        EXPECT_EQ(value->stringValue(), c.text) << c.type;
        EXPECT_EQ(value->jsonValue(), c.json) << c.type;
    }
    // Without a matching tag an empty read is claimed by no class.
    EXPECT_FALSE(builtInValueFactory()->valueOfProperty(BVProperty::propertyWithName("nothing", std::string_view("@")).get(), subject.get()));
}

TEST(BVValueFactory, ReadabilityAnsweredForTheClassAgreesWithTheObject)
{
    auto subject = make<BVValueTestSubject>();
    struct Case {
        const char* name;
        bool readable;
    };
    for (const Case& c : {
             Case { "tag", true },
             Case { "enabled", true }, // through its declared getter isEnabled
             Case { "isEnabled", true },
             Case { "explode", true }, // readable; the read itself fails
             Case { "typingAttributes", false },
             Case { "noSuchGetter", false },
             Case { "text.length", false },
         }) {
        auto property = BVProperty::propertyWithName(c.name, subject->isa());
        EXPECT_EQ(BVValueFactory::isReadableProperty(property.get(), subject->isa()), c.readable) << c.name;
        if (!c.readable)
            continue;
        Ref<BVValue> direct;
        Ref<BVValue> readable;
        bool claimed = builtInValueFactory()->valueOfProperty(property.get(), subject.get(), &direct);
        EXPECT_EQ(builtInValueFactory()->valueOfReadableProperty(property.get(), subject.get(), &readable), claimed) << c.name;
        if (claimed) {
            EXPECT_EQ(readable->jsonValue(), direct->jsonValue()) << c.name;
        }
    }
    EXPECT_FALSE(BVValueFactory::isReadableProperty(nullptr, subject->isa()));
    EXPECT_FALSE(BVValueFactory::isReadableProperty(BVProperty::propertyWithName("tag", subject->isa()).get(), nullptr));
}
