/*
 * Checks how BVValueFactory turns objects and properties into BVValue wrappers. Classes are
 * registered in groups under numeric priorities, and a lookup goes from the lowest number upwards,
 * and through a group in list order, until a class claims the object. For a property the value is
 * first read from its owner, and a class can claim it by the declared type or by what was read.
 * The later tests hold two other routes, BVValueKind and PropertyReader, to the answers of the
 * class operations.
 */
#include "BVBooleanValue.h"
#include "BVColorValue.h"
#include "BVDateValue.h"
#include "BVEdgeInsetsValue.h"
#include "BVFontValue.h"
#include "BVNumberValue.h"
#include "BVPointValue.h"
#include "BVProperty.h"
#include "BVRectValue.h"
#include "BVSizeValue.h"
#include "BVStringValue.h"
#include "BVValueTestSupport.h"
#include "ClassBuilder.h"
#include "NSDate.h"
#include "NSException.h"
#include "NSNull.h"
#include "UIFont.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Claims every object, and counts how often it is asked.
class BVValueTestGreedyValue : public BVStringValue {
    OBJC_CLASS(BVValueTestGreedyValue, BVStringValue)
public:
    BVValueTestGreedyValue() = default;
    // Static, so the count carries over from one factory or test to the next; a test that relies
    // on it has to set it to zero first.
    static inline int asked = 0;
    static bool tryWrapObjectImpl(Class* cls, NSObject* object, Ref<BVValue>* out)
    {
        ++asked;
        // A null out means that the caller wants just the claim. No value is made then, but the
        // question has already been counted.
        if (out)
            *out = makeValue(cls, object);
        return true;
    }
    static void describe(objc::ClassBuilder<BVValueTestGreedyValue>& b)
    {
        // A static function cannot override its base version in C++. Registering it under the
        // selector is what makes a message to this class reach it instead of the inherited
        // operation.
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
        // Counted before the exception is raised, so a failed read shows up in the total as well.
        ++reads;
        NSException::raise("TestException", "unreadable");
    }
    // Mutable because the getters that count are const.
    mutable int reads { 0 };
    static void describe(objc::ClassBuilder<BVValueTestCountingSubject>& b)
    {
        b.property<&BVValueTestCountingSubject::transform>("transform");
        b.property<&BVValueTestCountingSubject::failing>("failing");
    }
};

// Takes the declared type from the object's own class, then uses the two-argument form of
// valueOfProperty, which returns the value or an empty reference. The three-argument form returns
// a bool and hands the value out through a pointer.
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
    // The exception from the getter does not reach the caller; it ends as an empty answer.
    EXPECT_FALSE(valueOf("failing", subject.get()));
    EXPECT_EQ(subject->reads, 2) << "a failed read is not tried again for the next class";
    EXPECT_FALSE(valueOf("transform", subject.get()));
    EXPECT_EQ(subject->reads, 3) << "each question reads afresh";
}

TEST(BVValueFactory, SharedAndEmptyUntilRegistered)
{
    EXPECT_EQ(BVValueFactory::factory(), BVValueFactory::factory());
    // A separate instance starts without groups, whatever has been registered in the shared
    // factory by then.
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
    // The texts are the stringValue forms. Colour components carry six rounded decimals, so
    // 0.1234567 becomes 0.123457 and 0.9999996 becomes 1.000000. A signed char of 1 held in an
    // NSNumber remains a number, although a property declared with type "c" is claimed as a
    // boolean further down.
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
        // isMemberOfClass asks for exactly this class, so a value of a subclass would fail here.
        EXPECT_TRUE(value->isMemberOfClass(c.cls)) << c.text;
        EXPECT_EQ(value->stringValue(), c.text);
    }
    // No object, NSNull, a struct that has no value class and an ordinary object all come back
    // empty. The transform shows that an NSValue is matched by the struct it holds, not by being
    // an NSValue.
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

    // 1000 is taken, so this group moves to 999. The next one finds both 1000 and 999 taken and
    // settles at 998. Nothing already registered is replaced or merged, which the check of group
    // 1000 below confirms.
    factory->addValueTypes({ BVValueTestGreedyValue::staticClass() }, 1000);
    factory->addValueTypes({ BVBooleanValue::staticClass() }, 1000);
    EXPECT_EQ(factory->sortedValueTypeGroupPriorityKeys(), (std::vector<long> { 998, 999, 1000 }));
    auto groups = factory->valueTypeGroups();
    // The pointer is used while the local groups is still in scope, which matters if it points
    // into that object.
    const auto* group = groups.groupAtPriority(1000);
    ASSERT_TRUE(group);
    EXPECT_EQ(*group, (std::vector<Class*> { BVStringValue::staticClass(), BVNumberValue::staticClass() }));

    // 998 (boolean) is asked first; then the greedy class at 999 takes the rest.
    BVValueTestGreedyValue::asked = 0;
    EXPECT_EQ(factory->valueForObject(NSNumber::numberWithBool(true).get())->isa(), BVBooleanValue::staticClass());
    EXPECT_EQ(BVValueTestGreedyValue::asked, 0);
    // The boolean class at 998 turns the string down, the greedy class at 999 takes it, and the
    // string class at 1000, which gave the answer before, is no longer reached.
    EXPECT_EQ(factory->valueForObject("x"_ns.get())->isa(), BVValueTestGreedyValue::staticClass());
    EXPECT_EQ(BVValueTestGreedyValue::asked, 1);
}

TEST(BVValueFactory, AClassThatIsNoValueClassAnswersNothing)
{
    auto factory = make<BVValueFactory>();
    // NSString stands first and is no value class. The lookup ends there with no answer instead of
    // moving on to BVStringValue, which would have taken the string, so one wrong entry hides the
    // classes behind it.
    factory->addValueTypes({ NSString::staticClass(), BVStringValue::staticClass() }, 0);
    EXPECT_FALSE(factory->valueForObject("x"_ns.get()));
    auto subject = make<BVValueTestSubject>();
    EXPECT_FALSE(factory->valueOfProperty(BVProperty::propertyWithName("text", subject->isa()).get(), subject.get()));
}

TEST(BVValueFactory, PropertiesByTheirTypes)
{
    auto subject = make<BVValueTestSubject>();
    // A flag of 2 instead of 1 shows that a nonzero number reads as YES and that the raw number
    // does not come through in the text.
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
    // The colour is not set, yet it gets a BVColorValue with the text "(nil)": the declared type
    // is enough for the claim.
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
    // The same three names are asked again after the change, so a value remembered from the first
    // round would show up as a wrong YES.
    subject->setFlag(0);
    subject->setEnabled(false);
    EXPECT_EQ(valueOf("flag", subject.get())->stringValue(), "NO");
    EXPECT_EQ(valueOf("isEnabled", subject.get())->stringValue(), "NO");
    EXPECT_EQ(valueOf("enabled", subject.get())->stringValue(), "NO");
    // An object-typed property is claimed by the kind of what it holds.
    EXPECT_FALSE(valueOf("anything", subject.get()));
    // While the property holds nothing, there is neither a telling type nor an object to judge by.
    // After that the value class follows the contents: a boolean gives "YES" and a long of 3 gives
    // "3".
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
    // The JSON form keeps a real boolean, whereas the text form is "YES".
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
    // Starts with a known value, so the check further down can show that refused and failed
    // questions leave the caller's reference as it was.
    Ref<BVValue> out = BVValue::valueWithString("untouched"_ns.get());
    // Passes the type as a string instead of having it looked up on the class. With
    // "@\"NSString\"" a string value could be claimed by type alone, so a false answer comes from
    // the name or from the read.
    auto ask = [&](const char* name, const char* type) {
        return builtInValueFactory()->valueOfProperty(BVProperty::propertyWithName(name, std::string_view(type)).get(), subject.get(), &out);
    };
    EXPECT_FALSE(ask("typingAttributes", "@\"NSString\""));
    // The counter shows that the getter was not even called, which the false answer alone would
    // not tell.
    EXPECT_EQ(subject->typingAttributesReads(), 0);
    EXPECT_FALSE(ask("explode", "@\"NSString\""));
    // A method that is not a getter is never called by name.
    EXPECT_FALSE(ask("removeFromSuperview", "v"));
    EXPECT_EQ(subject->removals(), 0);
    EXPECT_FALSE(ask("noSuchGetter", "@\"NSString\""));
    // A dotted name is not followed as a path from text to its length.
    EXPECT_FALSE(ask("text.length", "q"));
    EXPECT_EQ(out->stringValue(), "untouched");
    // A missing property and, on the next line, a missing object are both answered with false.
    EXPECT_FALSE(builtInValueFactory()->valueOfProperty(nullptr, subject.get(), &out));
    EXPECT_FALSE(builtInValueFactory()->valueOfProperty(BVProperty::propertyWithName("text", std::string_view("")).get(), nullptr, &out));
    // The two-argument form gives an empty reference when the read fails.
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
    // The read yields nothing, so the declared type alone picks the class. Struct values then turn
    // into zeros and the boolean into NO and false, while the values that wrap an object give the
    // text "(nil)" and a JSON null. The point type spells out its field names and the rect type
    // leaves them out; both forms are recognised.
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
        // Readability is settled from the class, without reading a value, so "explode" counts as
        // readable although its getter fails.
        EXPECT_EQ(BVValueFactory::isReadableProperty(property.get(), subject->isa()), c.readable) << c.name;
        // valueOfReadableProperty is called just for names that passed isReadableProperty. Keep
        // that order when adding cases.
        if (!c.readable)
            continue;
        Ref<BVValue> direct;
        Ref<BVValue> readable;
        bool claimed = builtInValueFactory()->valueOfProperty(property.get(), subject.get(), &direct);
        EXPECT_EQ(builtInValueFactory()->valueOfReadableProperty(property.get(), subject.get(), &readable), claimed) << c.name;
        // For "explode" both calls answer false and both references stay empty, so there is no
        // JSON to compare.
        if (claimed) {
            EXPECT_EQ(readable->jsonValue(), direct->jsonValue()) << c.name;
        }
    }
    // A null property or a null class is simply not readable.
    EXPECT_FALSE(BVValueFactory::isReadableProperty(nullptr, subject->isa()));
    EXPECT_FALSE(BVValueFactory::isReadableProperty(BVProperty::propertyWithName("tag", subject->isa()).get(), nullptr));
}

namespace {

// The JSON text of a value as a reply carries it.
std::string wireText(BVValue* value)
{
    BVJSONWriter writer;
    writer.value(value->jsonValue());
    // Copied into a string of its own, because the writer ends with this function.
    return std::string(writer.text());
}

}

// A kind answers and writes what its class operation and the value it makes
// answer, for a property taken by its tag and for one taken by what it read.
TEST(BVValueFactory, KindsAnswerAsTheirClassOperations)
{
    struct Tagged {
        Class* cls;
        const char* tag;
    };
    // Pairs each class with one declared type that it must claim. With two types per class and 22
    // reads, the loops below go through 10 * 2 * 22 = 440 combinations.
    const Tagged classes[] = {
        { BVStringValue::staticClass(), "@\"NSString\"" },
        { BVBooleanValue::staticClass(), "c" },
        { BVNumberValue::staticClass(), "@\"NSNumber\"" },
        { BVColorValue::staticClass(), "@\"UIColor\"" },
        { BVPointValue::staticClass(), "{CGPoint=\"x\"f\"y\"f}" },
        { BVRectValue::staticClass(), "{CGRect={CGPoint=ff}{CGSize=ff}}" },
        { BVSizeValue::staticClass(), "{CGSize=\"width\"f\"height\"f}" },
        { BVDateValue::staticClass(), "@\"NSDate\"" },
        { BVFontValue::staticClass(), "@\"UIFont\"" },
        { BVEdgeInsetsValue::staticClass(), "{UIEdgeInsets=\"top\"f\"left\"f\"bottom\"f\"right\"f}" },
    };
    struct FloatRect {
        float x, y, width, height;
    };
    // Four floats that fit the type string handed to valueWithBytes below, so the reads include a
    // rect described as floats whatever width CGFloat has.
    FloatRect floatRect { 1.5f, 2, 3, 4 };
    // Starts with null for an empty read. Several others are hard to write as JSON: the largest
    // unsigned long does not fit a signed one, NaN and infinity have no JSON number, one string
    // needs escaping and one holds a byte that is not valid UTF-8.
    const Ref<NSObject> reads[] = {
        nullptr,
        NSNumber::numberWithBool(true),
        NSNumber::numberWithBool(false),
        NSNumber::numberWith(7L),
        NSNumber::numberWith(-3),
        NSNumber::numberWith(std::numeric_limits<unsigned long>::max()),
        NSNumber::numberWithDouble(2.5),
        NSNumber::numberWithFloat(0.1f),
        NSNumber::numberWithDouble(std::numeric_limits<double>::quiet_NaN()),
        NSNumber::numberWithDouble(std::numeric_limits<double>::infinity()),
        "text \"quoted\"\n"_ns,
        NSString::create(std::string("bad \xff byte")),
        NSString::create(""),
        UIColor::colorWithRed(0.25, 0.5, 1, 0.75),
        UIColor::colorWithWhite(0.5, 1),
        NSValue::valueWith(CGRectMake(1.5, 2, 3, 4)),
        NSValue::valueWithBytes(&floatRect, sizeof floatRect, "{CGRect={CGPoint=ff}{CGSize=ff}}"),
        NSValue::valueWith(CGPointMake(-1, 2.25)),
        NSValue::valueWith(CGSizeMake(10, 20)),
        NSValue::valueWith(UIEdgeInsetsMake(1, 2, 3, 4)),
        NSDate::dateWithTimeIntervalSince1970(0),
        UIFont::systemFontOfSize(12),
    };
    auto subject = make<BVValueTestSubject>();
    for (const Tagged& tagged : classes) {
        const BVValueKind* kind = BVValue::kindOf(tagged.cls);
        ASSERT_TRUE(kind) << tagged.cls->name();
        EXPECT_EQ(kind->valueClass(), tagged.cls);
        // The second type, "@", names no class, so a value can then be taken only by what was
        // read.
        for (const char* type : { tagged.tag, "@" }) {
            auto property = BVProperty::propertyWithName("anything", std::string_view(type));
            bool claimed = kind->claimsType(type);
            // Comparing pointers is enough here, since type is either tagged.tag itself or the
            // literal "@".
            EXPECT_EQ(claimed, type == tagged.tag) << tagged.cls->name() << " " << type;
            for (size_t i = 0; i < std::size(reads); ++i) {
                SCOPED_TRACE(testing::Message() << tagged.cls->name() << " " << type << " read " << i);
                subject->setAnything(reads[i].get());
                Ref<BVValue> sent;
                bool taken = BVValue::tryWrapValueOfProperty(tagged.cls, property.get(), subject.get(), &sent);
                // A value is taken if the type was claimed or the object read is of the kind.
                // Under its own tag a class therefore takes all the reads, even null and objects
                // of other kinds; under "@" it takes just its own.
                ASSERT_EQ(claimed || kind->isOfKind(reads[i].get()), taken);
                if (!taken)
                    continue;
                ASSERT_TRUE(sent);
                // The claim is passed along because it can bring in null or an object of another
                // kind, and a value still has to come out.
                Ref<BVValue> made = kind->makeValue(reads[i].get(), claimed);
                ASSERT_TRUE(made);
                EXPECT_EQ(made->isa(), sent->isa());
                EXPECT_EQ(made->stringValue(), sent->stringValue());
                // A kind may have no writeJSON. Where there is one, its direct output must equal
                // the text written by way of a value.
                if (kind->writeJSON) {
                    BVJSONWriter writer;
                    kind->writeJSON(writer, reads[i].get(), claimed);
                    EXPECT_EQ(writer.text(), wireText(sent.get()));
                }
            }
        }
    }
}

TEST(BVValueFactory, OnlyTheBuiltInClassesThemselvesHaveKinds)
{
    // The subclass inherits the property operation but may make other values.
    EXPECT_FALSE(BVValue::kindOf(BVValueTestGreedyValue::staticClass()));
    // The base class, a class outside the value family and null have no kind either.
    EXPECT_FALSE(BVValue::kindOf(BVValue::staticClass()));
    EXPECT_FALSE(BVValue::kindOf(NSString::staticClass()));
    EXPECT_FALSE(BVValue::kindOf(nullptr));
}

// A planned read gives what the messages give; a class without a kind ahead
// of the built-in ones sends the plan back to the messages.
TEST(BVValueFactory, PlannedReadsAnswerAsTheMessages)
{
    auto subject = make<BVValueTestSubject>();
    subject->setFlag(2);
    subject->setTag(-4);
    subject->setText("label"_ns.get());
    subject->setColor(UIColor::colorWithWhite(0.5, 1).get());
    subject->setFrame(CGRectMake(1, 2, 30, 40));
    subject->setAnything(NSNumber::numberWithDouble(1.25).get());
    auto greedy = make<BVValueFactory>();
    greedy->addValueTypes({ BVValueTestGreedyValue::staticClass() }, 0);
    greedy->addValueTypes({ BVStringValue::staticClass(), BVNumberValue::staticClass() }, 1);
    auto empty = make<BVValueFactory>();
    for (BVValueFactory* factory : { builtInValueFactory(), greedy.get(), empty.get() }) {
        // Made after the factory's groups are complete, and used with this one factory.
        BVValueFactory::PropertyReader reader(*factory);
        for (const char* name : { "flag", "isEnabled", "enabled", "tag", "text", "color", "frame", "anything", "nothing", "explode" }) {
            SCOPED_TRACE(name);
            auto property = BVProperty::propertyWithName(name, subject->isa());
            // The plan below is made from the property and the class, before an object comes in,
            // so readability is checked first on the same terms.
            ASSERT_TRUE(BVValueFactory::isReadableProperty(property.get(), subject->isa()));
            auto plan = reader.planFor(property.get(), subject->isa());
            // The empty factory has no class to ask, so its plan needs no messages and simply
            // writes nothing.
            EXPECT_EQ(plan.sendsMessages, factory == greedy.get());
            Ref<BVValue> sent;
            bool taken = factory->valueOfReadableProperty(property.get(), subject.get(), &sent);
            // The object is opened first because writeProperty adds a key with its value. When
            // nothing is taken, as for "explode", the key must be left out too, giving "{}". A
            // flag of 2 with the built-in factory gives {"flag":true}.
            BVJSONWriter writer;
            writer.beginObject();
            ASSERT_EQ(reader.writeProperty(plan, subject.get(), writer, BVJSONWriter::keyText(name)), taken);
            writer.endObject();
            EXPECT_EQ(writer.text(), taken ? "{\"" + std::string(name) + "\":" + wireText(sent.get()) + "}" : "{}");
        }
    }
}
