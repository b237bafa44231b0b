/*
 * Tests delegate protocols that are declared as C++ interfaces but sent by selector through a
 * class's method table. Listener and counter classes register members through ClassBuilder, and
 * objc::send takes the selector from the interface member and reaches what the receiver's class
 * registered for it. The listeners add the steps they receive to a running sum, so the totals show
 * which implementation ran and how often. Method tables belong to the class and not to an
 * instance, so a test that exchanges methods has to exchange them back. Other tests cover
 * malformed selectors, members refused at compile time, exact argument types, and the strong and
 * weak protocol handles.
 */
#include "ClassBuilder.h"
#include "ProtocolRef.h"
#include "ProtocolSend.h"

#include <gtest/gtest.h>

namespace {

class PTDial;

// The required method is pure virtual, while the optional ones have bodies so that an adopter may
// leave them out. The Methods list ties each member to its selector, which lets a send name the
// member alone.
struct PTDialDelegate {
    OBJC_PROTOCOL(PTDialDelegate)
    virtual ~PTDialDelegate() = default;
    virtual void dialDidTurn(PTDial* dial, long steps) = 0;
    virtual bool dialShouldBegin(PTDial*) { return true; }
    virtual long dialLimit(PTDial*) { return 0; }
    using Methods = objc::ProtocolMethods<
        objc::Required<&PTDialDelegate::dialDidTurn, "dial:didTurn:">,
        objc::Optional<&PTDialDelegate::dialShouldBegin, "dialShouldBegin:">,
        objc::Optional<&PTDialDelegate::dialLimit, "dialLimit:">>;
};

class PTDial : public NSObject {
    OBJC_CLASS(PTDial, NSObject)
};

// Overrides one optional method and names it; the other stays unanswered.
class PTListener : public NSObject, public PTDialDelegate {
    OBJC_CLASS(PTListener, NSObject)
public:
    void dialDidTurn(PTDial*, long steps) override { turned += steps; }
    bool dialShouldBegin(PTDial*) override { return false; }
    long turned { 0 };
    // The required method is registered without being named, but an optional one has to be listed
    // here. dialLimit is not listed, so the class does not respond to dialLimit: even though C++
    // inherits a body for it.
    static void describe(objc::ClassBuilder<PTListener>& b) { objc::adoptProtocol<PTDialDelegate, &PTDialDelegate::dialShouldBegin>(b); }
};

// No C++ interface: answers the selector through its own member.
class PTLooseListener : public NSObject {
    OBJC_CLASS(PTLooseListener, NSObject)
public:
    void turn(PTDial*, long steps) { turned += steps; }
    long turned { 0 };
    // Uses the protocol's selector without adopting the protocol, so sends arrive here while a
    // ProtocolRef refuses the object.
    static void describe(objc::ClassBuilder<PTLooseListener>& b) { b.method<&PTLooseListener::turn>("dial:didTurn:"); }
};

class PTCounter : public NSObject {
    OBJC_CLASS(PTCounter, NSObject)
public:
    void add(long amount) { total += amount; }
    long total { 0 };
    static void describe(objc::ClassBuilder<PTCounter>& b) { b.method<&PTCounter::add>("add:"); }
};

// Adds a member the base's builder must not register.
class PTDerivedCounter : public PTCounter {
public:
    void addTwice(long amount) { total += 2 * amount; }
};

// Whether ClassBuilder<T> accepts the member; a template so that a refused
// member is a false answer, not a compile error here.
template<typename T, auto Member>
constexpr bool builderAccepts = requires(objc::ClassBuilder<T>& builder) {
    // Both expressions must be well formed for a true answer. add takes an argument and still
    // passes as a getter, so the constraint tested here is about the member's class, not its
    // signature.
    builder.template method<Member>("member:");
    builder.template getter<Member>("member:");
};

// Takes the receiver and selector first, as a method table entry is called. The factor of 100 sets
// its result apart: 2 steps add 200 here and 2 in PTListener::dialDidTurn. The cast requires that
// it is only installed on PTListener.
void replacementTurn(NSObject* self, SEL, NSObject*, long steps)
{
    static_cast<PTListener*>(self)->turned += 100 * steps;
}

}

OBJC_IMPLEMENT_CLASS(PTDial)
OBJC_IMPLEMENT_CLASS(PTListener)
OBJC_IMPLEMENT_CLASS(PTLooseListener)
OBJC_IMPLEMENT_CLASS(PTCounter)
OBJC_IMPLEMENT_PROTOCOL("PTDialDelegate")

TEST(ProtocolTable, AdoptionRegistersTheTableAndSendingTakesSelectorFromTheMember)
{
    auto dial = make<PTDial>();
    auto listener = make<PTListener>();
    EXPECT_TRUE(listener->respondsToSelector("dial:didTurn:"_sel));
    EXPECT_TRUE(listener->respondsToSelector("dialShouldBegin:"_sel));
    EXPECT_FALSE(listener->respondsToSelector("dialLimit:"_sel));
    // The selector comes from the protocol's own list, so it is known even though this listener
    // does not register the method.
    EXPECT_EQ(objc::selectorOf<&PTDialDelegate::dialLimit>(), "dialLimit:"_sel);
    EXPECT_TRUE(objc::respondsTo<&PTDialDelegate::dialShouldBegin>(listener));

    // An int converts to the declared long.
    objc::send<&PTDialDelegate::dialDidTurn>(listener, dial.get(), 3);
    EXPECT_EQ(listener->turned, 3);
    EXPECT_FALSE(objc::send<&PTDialDelegate::dialShouldBegin>(listener, dial.get()));
    // Optional and not implemented: the zero value or the fallback, nothing called.
    EXPECT_EQ(objc::send<&PTDialDelegate::dialLimit>(listener, dial.get()), 0);
    EXPECT_EQ(objc::sendOr<&PTDialDelegate::dialLimit>(7, listener, dial.get()), 7);
    // Nil receivers, weak ones included, hear nothing.
    WeakPtr<NSObject> gone;
    {
        auto temporary = make<PTListener>();
        gone = temporary.get();
    }
    // PTListener would answer false, so getting the fallback true shows that the emptied weak
    // pointer led to no call.
    EXPECT_TRUE(objc::sendOr<&PTDialDelegate::dialShouldBegin>(true, gone, dial.get()));
    objc::send<&PTDialDelegate::dialDidTurn>(static_cast<NSObject*>(nullptr), dial.get(), 1);

    // A receiver that only answers the selector is reached as well.
    auto loose = make<PTLooseListener>();
    objc::send<&PTDialDelegate::dialDidTurn>(loose, dial.get(), 4);
    EXPECT_EQ(loose->turned, 4);
}

TEST(ProtocolTable, SendsGoThroughTheMethodTableSoExchangesTakeEffect)
{
    Class* cls = PTListener::staticClass();
    // The encoding has to match the function: void result, receiver, selector, object, long.
    ASSERT_TRUE(class_addMethod(cls, "pt_turn:steps:"_sel, objc::imp(&replacementTurn), "v@:@q"));
    ASSERT_TRUE(objc::exchangeInstanceMethods(cls, "dial:didTurn:"_sel, "pt_turn:steps:"_sel, nullptr));
    auto listener = make<PTListener>();
    objc::send<&PTDialDelegate::dialDidTurn>(listener, make<PTDial>().get(), 2);
    EXPECT_EQ(listener->turned, 200);
    // Exchanging the same pair again restores the table, which other tests of PTListener rely on.
    // The next send then adds a plain 2 to the 200.
    ASSERT_TRUE(objc::exchangeInstanceMethods(cls, "dial:didTurn:"_sel, "pt_turn:steps:"_sel, nullptr));
    objc::send<&PTDialDelegate::dialDidTurn>(listener, make<PTDial>().get(), 2);
    EXPECT_EQ(listener->turned, 202);
}

TEST(ProtocolTable, MisdeclaredSelectorsAreRefused)
{
    // A scratch class: describing it the way load does.
    Class scratch("PTScratch", nullptr, nullptr);
    objc::ClassBuilder<PTCounter> builder(scratch);
    try {
        builder.method<&PTCounter::add>("add");
        FAIL() << "a selector without a colon was accepted for a one-argument member";
    } catch (const NSException& error) {
        EXPECT_EQ(error.name(), NSInvalidArgumentException);
        EXPECT_NE(error.reason().find("PTScratch add"), std::string::npos) << error.reason();
    }
    // Two colons promise two arguments, but add takes one.
    EXPECT_THROW(builder.method<&PTCounter::add>("add:with:"), NSException);
    EXPECT_NO_THROW(builder.method<&PTCounter::add>("add:"));
    // Adding at run time reports a bad selector by returning false, where the builder throws. The
    // selector has no colon, while the encoding lists two arguments after the receiver and
    // selector.
    EXPECT_FALSE(class_addMethod(PTCounter::staticClass(), "pt_noColon"_sel, objc::imp(&replacementTurn), "v@:@q"));
}

TEST(ProtocolTable, MembersOfDerivedClassesAreRefusedAtCompileTime)
{
    static_assert(builderAccepts<PTCounter, &PTCounter::add>);
    static_assert(builderAccepts<PTDerivedCounter, &PTCounter::add>, "a base's member serves a derived class");
    static_assert(!builderAccepts<PTCounter, &PTDerivedCounter::addTwice>, "a derived class's member is refused");
    static_assert(!builderAccepts<PTCounter, &PTListener::dialShouldBegin>, "an unrelated class's member is refused");
    SUCCEED();
}

TEST(ProtocolTable, IntSentToALongMethodIsRefusedUnlessConvertedThroughTheTypedForm)
{
    auto counter = make<PTCounter>();
    try {
        // Without a full signature the argument types are taken from the call, so the literal 3
        // counts as int and does not match the registered long.
        msgSend<void>(counter.get(), "add:"_sel, 3);
        FAIL() << "an int was passed to a long parameter";
    } catch (const NSException& error) {
        EXPECT_NE(error.reason().find("expected void (id, SEL, long), called with void (id, SEL, int)"), std::string::npos) << error.reason();
    }
    EXPECT_EQ(counter->total, 0);
    // Spelling out void(long) converts the int before the check, and 4L is a long already. Both
    // calls arrive: 3 + 4 = 7.
    msgSend<void(long)>(counter.get(), "add:"_sel, 3);
    msgSend<void>(counter.get(), "add:"_sel, 4L);
    EXPECT_EQ(counter->total, 7);
}

TEST(ProtocolTable, HandlesAreCheckedOnceWhenSet)
{
    auto listener = make<PTListener>();
    objc::ProtocolRef<PTDialDelegate> strong(listener);
    ASSERT_TRUE(strong);
    EXPECT_EQ(strong.object(), listener.get());
    EXPECT_TRUE(strong == listener.get());
    // This is an ordinary virtual call through the interface, with no selector involved. The dial
    // may be null because the listener ignores it.
    strong->dialDidTurn(nullptr, 5);
    EXPECT_EQ(listener->turned, 5);
    objc::send<&PTDialDelegate::dialDidTurn>(strong, nullptr, 1);
    EXPECT_EQ(listener->turned, 6);

    // An object that only answers selectors is not an adopter.
    objc::ProtocolRef<PTDialDelegate> refused(make<PTLooseListener>());
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.object(), nullptr);

    objc::WeakProtocolRef<PTDialDelegate> weak;
    {
        auto temporary = make<PTListener>();
        weak = temporary.get();
        // Each lock lasts only for its own statement, so temporary is the last owner when the
        // block ends and the weak handle then empties.
        ASSERT_TRUE(weak.lock());
        weak.lock()->dialDidTurn(nullptr, 2);
        EXPECT_EQ(temporary->turned, 2);
    }
    EXPECT_FALSE(weak.lock());
    EXPECT_TRUE(weak.isNull());
}
