/*
 * Tests the Objective-C style runtime through a small family of shape classes: lookup by name,
 * protocol conformance, type encodings, checked messages, method exchange, key-value coding, weak
 * and associated references, and string formatting. RTShape registers its members in describe, and
 * its subclasses inherit them, so most tests compare what a class has itself with what it gets
 * from its superclass. Classes and their method tables are shared by all tests in the process, so
 * a change is either undone in the same test or made on a class kept for it. The last test walks
 * every registered class and checks that lookups agree with the method lists.
 */
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSError.h"

#include <gtest/gtest.h>

#include <set>

struct TPoint {
    double x, y;
    bool operator==(const TPoint&) const = default;
};
struct TSize {
    double width, height;
    bool operator==(const TSize&) const = default;
};
struct TRect {
    TPoint origin;
    TSize size;
    bool operator==(const TRect&) const = default;
};
// The encoding uses the quoted names, not the C++ ones, and lists the fields in the order given. A
// rectangle nests the other two: {CGRect={CGPoint=dd}{CGSize=dd}}.
OBJC_STRUCT_NAMED(TPoint, "CGPoint", &TPoint::x, &TPoint::y)
OBJC_STRUCT_NAMED(TSize, "CGSize", &TSize::width, &TSize::height)
OBJC_STRUCT_NAMED(TRect, "CGRect", &TRect::origin, &TRect::size)
using CGRect = TRect;
static TRect CGRectMake(double x, double y, double w, double h) { return { { x, y }, { w, h } }; }
static TPoint CGPointMake(double x, double y) { return { x, y }; }

namespace {

struct Greeting {
    OBJC_PROTOCOL(RTGreeting)
    virtual ~Greeting() = default;
    virtual std::string greet() = 0;
};

// Registers members in several ways on purpose: as properties, as a bare getter, as plain methods
// and as ivars. Key-value coding reaches all of these except the plain methods.
class RTShape : public NSObject {
    OBJC_CLASS(RTShape, NSObject)
public:
    CGRect frame() const { return m_frame; }
    void setFrame(CGRect frame) { m_frame = frame; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    // A signed char rather than a bool, so its encoding is c and not B, and its boxed value reads
    // as the number 121, the code of 'y'.
    signed char flag() const { return 'y'; }
    std::string name() const { return "shape"; }
    void removeFromSuperview() { ++removals; }
    // area and perimeter share a signature, so they can be exchanged, and return different
    // constants, so an exchange shows in the result.
    long area() const { return 10; }
    long perimeter() const { return 20; }

    // Counts calls, so that a test can prove a key lookup did not run the method.
    int removals { 0 };
    static void describe(objc::ClassBuilder<RTShape>& b)
    {
        b.property<&RTShape::frame, &RTShape::setFrame>("frame");
        // The getter's selector becomes isHidden, and no method named hidden is registered. The
        // property key stays "hidden", for reading and for writing.
        b.property<&RTShape::isHidden, &RTShape::setHidden>("hidden", { .getter = "isHidden" });
        b.property<&RTShape::tag, &RTShape::setTag>("tag");
        // With no setter given, the property is marked read-only (R) in its attributes.
        b.property<&RTShape::flag>("flag");
        // A getter answers to its key without creating a writable property; its std::string result
        // is encoded as an object.
        b.getter<&RTShape::name>("name");
        b.method<&RTShape::removeFromSuperview>("removeFromSuperview");
        b.method<&RTShape::area>("area");
        b.method<&RTShape::perimeter>("perimeter");
        // Ivars are reached under exactly the name given here, underscore included, even though
        // the C++ members are private.
        b.ivar<&RTShape::m_secret>("_secret");
        b.ivar<&RTShape::m_owner>("_owner");
        b.ivar<&RTShape::m_frame>("_frame");
    }

private:
    CGRect m_frame {};
    bool m_hidden { false };
    long m_tag { 0 };
    int m_secret { 42 };
    Ref<NSObject> m_owner;
};

// Adopts the protocol itself; the classes below it only inherit the conformance, which the
// conformance test depends on.
class RTCircle : public RTShape, public Greeting {
    OBJC_CLASS(RTCircle, RTShape)
public:
    std::string greet() override { return "round"; }
    static void describe(objc::ClassBuilder<RTCircle>& b) { b.adopts<Greeting>(); }
};

// Registers nothing of its own, so whatever it answers must come from a superclass.
class RTSmallCircle : public RTCircle {
    OBJC_CLASS(RTSmallCircle, RTCircle)
};

// Methods added at run time stay for the life of the process: the test that
// adds them has this class to itself.
class RTAmendedCircle : public RTCircle {
    OBJC_CLASS(RTAmendedCircle, RTCircle)
};

// Has the same shape as RTShape::area, encoded q@:, and returns a value that no shape method
// returns.
long replacementArea(NSObject*, SEL) { return 99; }
void noop(NSObject*, SEL, NSObject*) { }

}

OBJC_IMPLEMENT_CLASS(RTShape)
OBJC_IMPLEMENT_CLASS(RTCircle)
OBJC_IMPLEMENT_CLASS(RTSmallCircle)
OBJC_IMPLEMENT_CLASS(RTAmendedCircle)
OBJC_IMPLEMENT_PROTOCOL("RTGreeting")
OBJC_IMPLEMENT_PROTOCOL("RTPart1")
OBJC_IMPLEMENT_PROTOCOL("RTPart2")
OBJC_IMPLEMENT_PROTOCOL("RTPart3", "RTPart1")
OBJC_IMPLEMENT_PROTOCOL("RTPart4")
OBJC_IMPLEMENT_PROTOCOL("RTPart5")
OBJC_IMPLEMENT_PROTOCOL("RTPart6")
OBJC_IMPLEMENT_PROTOCOL("RTWhole", "RTPart1", "RTPart2", "RTPart3", "RTPart4", "RTPart5", "RTPart6")

TEST(Runtime, ClassesAreFoundByNameAndKnowTheirChain)
{
    Class* circle = NSClassFromString("RTCircle");
    ASSERT_EQ(circle, RTCircle::staticClass());
    EXPECT_EQ(circle->superclass(), RTShape::staticClass());
    EXPECT_EQ(NSStringFromClass(circle), "RTCircle");
    EXPECT_EQ(NSClassFromString("RTNoSuchClass"), nullptr);
    // The registered name may differ from the C++ class name.
    EXPECT_EQ(NSClassFromString("__NSCFBoolean"), NSBooleanNumber::staticClass());

    auto list = objc_copyClassList();
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](Class* a, Class* b) { return a->name() < b->name(); }));

    auto small = make<RTSmallCircle>();
    EXPECT_TRUE(small->isKindOfClass(RTShape::staticClass()));
    EXPECT_FALSE(small->isMemberOfClass(RTCircle::staticClass()));
    EXPECT_TRUE(small->isMemberOfClass(RTSmallCircle::staticClass()));
    EXPECT_TRUE(RTSmallCircle::staticClass()->isSubclassOfClass(RTShape::staticClass()));
    EXPECT_FALSE(RTShape::staticClass()->isSubclassOfClass(RTCircle::staticClass()));
    EXPECT_EQ(objc_cast<RTCircle>(small.get()), small.get());
    // The cast checks the object's real class: a plain RTShape is not an RTCircle, so the result
    // is null.
    EXPECT_EQ(objc_cast<RTCircle>(make<RTShape>().get()), nullptr);

    // Creates the object from the class object alone, without naming the C++ type at the call.
    Ref<NSObject> created = RTCircle::staticClass()->createInstance();
    EXPECT_TRUE(created && created->isMemberOfClass(RTCircle::staticClass()));
}

TEST(Runtime, ConformanceOfTheClassAloneVersusInherited)
{
    Protocol* greeting = objc_getProtocol("RTGreeting");
    ASSERT_NE(greeting, nullptr);
    EXPECT_TRUE(class_conformsToProtocol(RTCircle::staticClass(), greeting));
    // Asking the class looks only at what it adopts itself, so the inherited protocol does not
    // count. Asking an instance, as below, includes the superclasses.
    EXPECT_FALSE(class_conformsToProtocol(RTSmallCircle::staticClass(), greeting));
    EXPECT_FALSE(class_conformsToProtocol(RTShape::staticClass(), greeting));

    auto small = make<RTSmallCircle>();
    EXPECT_TRUE(small->conformsToProtocol(greeting));
    ASSERT_NE(conformsTo<Greeting>(small.get()), nullptr);
    // The result is a usable interface pointer, so greet runs as a normal virtual call.
    EXPECT_EQ(conformsTo<Greeting>(small.get())->greet(), "round");
    EXPECT_EQ(conformsTo<Greeting>(make<RTShape>().get()), nullptr);
    EXPECT_EQ(objc_getProtocol("RTNoSuchProtocol"), nullptr);
}

TEST(Runtime, ProtocolsIncorporateAnyNumberOfProtocols)
{
    Protocol* whole = objc_getProtocol("RTWhole");
    ASSERT_NE(whole, nullptr);
    // Only the protocols listed directly are counted. RTPart1 is also incorporated by RTPart3, yet
    // it does not appear a second time.
    ASSERT_EQ(whole->incorporated().size(), 6u);
    for (int i = 1; i <= 6; ++i) {
        Protocol* part = objc_getProtocol("RTPart" + std::to_string(i));
        ASSERT_NE(part, nullptr) << i;
        EXPECT_EQ(whole->incorporated()[static_cast<size_t>(i - 1)], part) << "in declaration order";
        EXPECT_TRUE(whole->conformsTo(part)) << i;
        EXPECT_FALSE(part->conformsTo(whole)) << i;
    }
    EXPECT_TRUE(objc_getProtocol("RTPart3")->conformsTo(objc_getProtocol("RTPart1")));
    EXPECT_FALSE(whole->conformsTo(objc_getProtocol("RTGreeting")));
}

TEST(Runtime, PropertiesKeepGetterNamesAndDerivedEncodings)
{
    const objc::Property* hidden = RTShape::staticClass()->property("hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_STREQ(sel_getName(hidden->getter), "isHidden");
    EXPECT_STREQ(sel_getName(hidden->setter), "setHidden:");
    EXPECT_EQ(hidden->type, "B");
    // The parts are the type (TB), nonatomic (N), the custom getter (G) and the backing name (V).
    // That name follows from the property name, since describe registers no ivar called _hidden.
    EXPECT_EQ(hidden->attributes, "TB,N,GisHidden,V_hidden");

    // Looked up on the subclass, the property is found in RTShape.
    const objc::Property* frame = RTCircle::staticClass()->property("frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->type, "{CGRect={CGPoint=dd}{CGSize=dd}}");
    EXPECT_EQ(RTShape::staticClass()->property("flag")->attributes, "Tc,R,N,V_flag");

    const objc::Method* setter = class_getInstanceMethod(RTShape::staticClass(), "setFrame:"_sel);
    ASSERT_NE(setter, nullptr);
    EXPECT_EQ(setter->types(), "v@:{CGRect={CGPoint=dd}{CGSize=dd}}");
    EXPECT_EQ(setter->returnType(), "v");
    // The argument list includes the receiver and the selector, so the first declared parameter is
    // at index 2.
    EXPECT_EQ(setter->argumentTypes(), (std::vector<std::string> { "@", ":", "{CGRect={CGPoint=dd}{CGSize=dd}}" }));
    EXPECT_EQ(class_getInstanceMethod(RTShape::staticClass(), "name"_sel)->returnType(), "@");
    EXPECT_EQ(class_getInstanceMethod(RTShape::staticClass(), "tag"_sel)->types(), "q@:");
}

TEST(Runtime, MessagesAreCheckedAgainstTheStoredEncoding)
{
    auto shape = make<RTShape>();
    msgSend(shape, "setFrame:"_sel, CGRectMake(1, 2, 3, 4));
    EXPECT_EQ(msgSend<CGRect>(shape, "frame"_sel), CGRectMake(1, 2, 3, 4));
    EXPECT_EQ(msgSend<std::string>(shape, "name"_sel), "shape");
    EXPECT_TRUE(shape->respondsToSelector("isHidden"_sel));
    // "hidden" is a property key and not a selector, because the getter was renamed.
    EXPECT_FALSE(shape->respondsToSelector("hidden"_sel));
    EXPECT_TRUE(RTCircle::staticClass()->instancesRespondToSelector("area"_sel));

    // A wrong argument or result type is refused before anything is called.
    EXPECT_THROW(msgSend(shape, "setFrame:"_sel, CGPointMake(1, 2)), NSException);
    EXPECT_THROW(msgSend(shape, "setTag:"_sel, 5), NSException); // int, not long
    EXPECT_THROW(msgSend<double>(shape, "tag"_sel), NSException);
    // The frame is still the one set at the start, so the refused point did not reach the setter.
    EXPECT_EQ(shape->frame(), CGRectMake(1, 2, 3, 4));
    msgSend(shape, "setTag:"_sel, 5L);
    EXPECT_EQ(shape->tag(), 5);

    try {
        msgSend(shape, "noSuchMethod"_sel);
        FAIL();
    } catch (const NSException& e) {
        EXPECT_EQ(e.name(), NSInvalidArgumentException);
        EXPECT_EQ(e.reason(), "-[RTShape noSuchMethod]: unrecognized selector sent to instance");
    }
    // A null receiver gives the zero value of the result type instead of throwing.
    EXPECT_EQ(msgSend<long>(static_cast<NSObject*>(nullptr), "tag"_sel), 0);
}

TEST(Runtime, ExchangingAnInheritedMethodLeavesTheSuperclassUntouched)
{
    auto shape = make<RTShape>();
    auto circle = make<RTCircle>();
    auto small = make<RTSmallCircle>();
    Ref<NSError> error;
    // RTCircle inherits both methods from RTShape. The exchange takes effect at RTCircle, so
    // RTSmallCircle below it sees area as 20, while RTShape above it keeps 10.
    ASSERT_TRUE(objc::exchangeInstanceMethods(RTCircle::staticClass(), "area"_sel, "perimeter"_sel, &error));
    EXPECT_EQ(msgSend<long>(circle, "area"_sel), 20);
    EXPECT_EQ(msgSend<long>(circle, "perimeter"_sel), 10);
    EXPECT_EQ(msgSend<long>(small, "area"_sel), 20);
    EXPECT_EQ(msgSend<long>(shape, "area"_sel), 10);
    EXPECT_EQ(msgSend<long>(shape, "perimeter"_sel), 20);

    // The second exchange puts the results back to 10 and 20. Other tests expect RTCircle's area
    // to be 10.
    ASSERT_TRUE(objc::exchangeInstanceMethods(RTCircle::staticClass(), "area"_sel, "perimeter"_sel, &error));
    EXPECT_EQ(msgSend<long>(circle, "area"_sel), 10);
    EXPECT_EQ(msgSend<long>(circle, "perimeter"_sel), 20);
}

TEST(Runtime, ExchangeFailuresAreErrors)
{
    Ref<NSError> error;
    EXPECT_FALSE(objc::exchangeInstanceMethods(RTShape::staticClass(), "area"_sel, "noSuchMethod"_sel, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription(), "alternate method noSuchMethod not found for class RTShape");
    // Cleared so that the next check proves the second failure set its own error.
    error = nullptr;
    // Both methods exist, but one returns a long and the other a rectangle, so callers of either
    // selector would get the wrong type.
    EXPECT_FALSE(objc::exchangeInstanceMethods(RTShape::staticClass(), "area"_sel, "frame"_sel, &error));
    ASSERT_TRUE(error);
    auto shape = make<RTShape>();
    EXPECT_EQ(msgSend<long>(shape, "area"_sel), 10);
}

TEST(Runtime, AddedMethodsNeedMatchingTypes)
{
    Class* cls = RTAmendedCircle::staticClass();
    // The encoding claims a point and a char, while noop takes one object, so nothing is
    // registered.
    EXPECT_FALSE(class_addMethod(cls, "rtNoop:"_sel, objc::imp(&noop), "v@:{CGPoint=dd}c"));
    EXPECT_FALSE(cls->instancesRespondToSelector("rtNoop:"_sel));
    // The digits are the frame size and argument offsets. They do not count in the comparison, so
    // this reads as v@:@ and matches noop.
    EXPECT_TRUE(class_addMethod(cls, "rtNoop:"_sel, objc::imp(&noop), "v24@0:8@16"));
    // Refused because the class now has this method itself; adding never replaces. An inherited
    // method is no obstacle, as the addition of area below shows.
    EXPECT_FALSE(class_addMethod(cls, "rtNoop:"_sel, objc::imp(&noop), "v@:@"));
    EXPECT_TRUE(cls->instancesRespondToSelector("rtNoop:"_sel));
    EXPECT_FALSE(RTCircle::staticClass()->instancesRespondToSelector("rtNoop:"_sel));

    // Overriding an inherited method in a subclass only.
    EXPECT_TRUE(class_addMethod(cls, "area"_sel, objc::imp(&replacementArea), "q@:"));
    EXPECT_EQ(msgSend<long>(make<RTAmendedCircle>(), "area"_sel), 99);
    EXPECT_EQ(msgSend<long>(make<RTCircle>(), "area"_sel), 10);
}

TEST(Runtime, KeyValueCodingBoxesKeepTheirTypes)
{
    auto shape = make<RTShape>();
    shape->setFrame(CGRectMake(1, 2, 3, 4));
    shape->setTag(7);

    auto frame = objc_cast<NSValue>(shape->valueForKey("frame"));
    ASSERT_TRUE(frame);
    // A struct is boxed as a plain NSValue, and only scalars become NSNumber.
    EXPECT_FALSE(frame->isKindOf<NSNumber>());
    EXPECT_STREQ(frame->objCType(), "{CGRect={CGPoint=dd}{CGSize=dd}}");
    EXPECT_EQ(frame->value<CGRect>(), CGRectMake(1, 2, 3, 4));

    struct Row {
        const char* key;
        const char* type;
        const char* className;
        const char* text;
    };
    // Each box keeps the encoding of the C++ type it came from. The bool gets its own class and
    // prints as 0, and the signed char stays c and prints as 121, not as a letter.
    const Row rows[] = {
        { "hidden", "B", "__NSCFBoolean", "0" },
        { "tag", "q", "NSNumber", "7" },
        { "flag", "c", "NSNumber", "121" },
        { "_secret", "i", "NSNumber", "42" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        auto number = objc_cast<NSNumber>(shape->valueForKey(row.key));
        ASSERT_TRUE(number);
        EXPECT_STREQ(number->objCType(), row.type);
        EXPECT_EQ(number->isa()->name(), row.className);
        EXPECT_EQ(number->stringValue(), row.text);
    }
    EXPECT_EQ(objc_cast<NSString>(shape->valueForKey("name"))->UTF8String(), "shape");
    Ref<NSObject> frameIvar = shape->valueForKey("_frame");
    ASSERT_TRUE(objc_cast<NSValue>(frameIvar.get()));
    EXPECT_EQ(objc_cast<NSValue>(frameIvar.get())->value<CGRect>(), CGRectMake(1, 2, 3, 4));
    // The key is known but the reference is empty, so the answer is null. Only an unknown key
    // throws.
    EXPECT_EQ(shape->valueForKey("_owner"), nullptr);

    shape->setValue(NSNumber::numberWith(true), "hidden");
    EXPECT_TRUE(shape->isHidden());
    shape->setValue(NSValue::valueWith(CGRectMake(5, 6, 7, 8)), "frame");
    EXPECT_EQ(shape->frame(), CGRectMake(5, 6, 7, 8));
    // The boxed type has to match the property's type: a point is not accepted for a rectangle.
    EXPECT_THROW(shape->setValue(NSValue::valueWith(CGPointMake(1, 1)), "frame"), NSException);
    // A long has no null value, so null is refused rather than stored as zero.
    EXPECT_THROW(shape->setValue(nullptr, "tag"), NSException);
    auto owner = make<RTCircle>();
    shape->setValue(owner.get(), "_owner");
    EXPECT_EQ(shape->valueForKey("_owner"), owner.get());
}

TEST(Runtime, UnknownKeysThrowAndNeverCallMethods)
{
    auto shape = make<RTShape>();
    // The first two names are registered as plain methods, which are not keys. The last one is a
    // path, and valueForKey takes it as a single key without splitting it at the dot.
    for (const char* key : { "removeFromSuperview", "area", "noSuchKey", "", "frame.origin" }) {
        SCOPED_TRACE(key);
        try {
            shape->valueForKey(key);
            FAIL();
        } catch (const NSException& e) {
            EXPECT_EQ(e.name(), "NSUndefinedKeyException");
        }
    }
    // Shows that the exception came without calling removeFromSuperview first.
    EXPECT_EQ(shape->removals, 0);
    EXPECT_THROW(shape->setValue(NSNumber::numberWith(1L), "noSuchKey"), NSException);
}

TEST(Runtime, KeyPathsWalkObjectsAndDictionaries)
{
    auto inner = NSMutableDictionary::dictionary();
    inner->setObject("value"_ns, "key");
    auto outer = NSMutableDictionary::dictionary();
    outer->setObject(inner, "inner");
    // The path is split at the dot: outer yields the inner dictionary, and that yields the string.
    EXPECT_EQ(objc_cast<NSString>(outer->valueForKeyPath("inner.key"))->UTF8String(), "value");
    // A dictionary answers null for a missing key, and the rest of the path then gives null too
    // instead of throwing.
    EXPECT_EQ(outer->valueForKeyPath("missing.key"), nullptr);
}

TEST(Runtime, WeakPointersAndAssociatedObjects)
{
    WeakPtr<RTShape> weak;
    // The address of this variable identifies the association, not its value, so set and get must
    // use the same variable.
    static const char key = 0;
    {
        auto shape = make<RTShape>();
        weak = shape;
        EXPECT_EQ(weak.lock(), shape);
        auto holder = make<RTShape>();
        objc_setAssociatedObject(holder.get(), &key, shape.get(), OBJC_ASSOCIATION_RETAIN_NONATOMIC);
        // Drops the local reference and leaves the retaining association as the only owner. When
        // holder goes at the end of the block, the shape goes with it and the weak pointer
        // empties.
        shape = nullptr;
        EXPECT_TRUE(weak.lock());
        EXPECT_EQ(objc_getAssociatedObject(holder.get(), &key), weak.lock());
    }
    EXPECT_FALSE(weak.lock());
    EXPECT_TRUE(weak.isNull());
}

TEST(Runtime, FormatHandlesObjectsAndMismatchedArguments)
{
    auto shape = make<RTShape>();
    EXPECT_EQ(objc::format("Missing required parameter: %@.", std::string("query")), "Missing required parameter: query.");
    // Arguments carry their own types, so %i prints the long 2 correctly.
    EXPECT_EQ(objc::format("%d-%i-%ld-%lu-%.2f", 1, 2L, 3L, 4UL, 0.5), "1-2-3-4-0.50");
    EXPECT_EQ(objc::format("%@ %@", "text"_ns, nullptr), "text (null)");
    // A string given to %d prints 0, and %s with no argument left prints (null).
    EXPECT_EQ(objc::format("%d %s", std::string("x")), "0 (null)");
    // %s accepts a number and prints it as text, while %d does not parse a string and prints 0.
    EXPECT_EQ(objc::format("%s %d", 1.5, "y"), "1.5 0");
    EXPECT_EQ(objc::format("100%%"), "100%");
    int local = 0;
    // A typed pointer must print the same address as a void pointer.
    EXPECT_EQ(objc::format("%p", static_cast<const void*>(&local)), objc::format("%p", &local));
    EXPECT_NE(objc::format("%p", static_cast<const void*>(&local)), "(null)");
}

// Every class's lookups find each method of its own and of its superclasses,
// the nearest definition winning, and nothing else.
TEST(Runtime, LookupsFindEveryMethodOfTheChain)
{
    // Registering a name as a selector does not define a method, so each lookup of it must fail.
    SEL unknown = sel_registerName("rtNeverDefinedAnywhere:");
    for (Class* cls : objc_copyClassList()) {
        // Holds the selectors already met in a class closer to cls. The walk goes upwards, so the
        // first insertion of a selector marks the definition that must win.
        std::set<SEL> nearer;
        for (const Class* owner = cls; owner; owner = owner->superclass()) {
            for (const objc::Method& method : owner->methods()) {
                const objc::Method* found = cls->instanceMethod(method.sel);
                ASSERT_TRUE(found) << cls->name() << " " << method.sel->name;
                // Further definitions up the chain are overridden, so they only need to be found,
                // not to match. If a subclass has its own area, RTShape's area is met later and
                // its implementation is not compared.
                if (nearer.insert(method.sel).second) {
                    EXPECT_EQ(found->impl.imp, method.impl.imp) << cls->name() << " " << method.sel->name;
                }
            }
            // For class methods only presence is checked, not which definition wins.
            for (const objc::Method& method : owner->classMethods())
                ASSERT_TRUE(cls->classMethod(method.sel)) << cls->name() << " +" << method.sel->name;
        }
        EXPECT_FALSE(cls->instanceMethod(unknown)) << cls->name();
        EXPECT_FALSE(cls->classMethod(unknown)) << cls->name();
    }
}
