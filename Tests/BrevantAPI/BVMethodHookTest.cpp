/*
 * Hooks methods at run time and checks, from the order of recorded calls and from returned
 * numbers, what runs and how often. Each test method and hook appends a line to the shared
 * s_calls, which a test clears after installing its hooks and before sending messages. Nothing
 * here takes a hook off its class again, so each test works on classes of its own. The cases are a
 * subclass and superclass that are both hooked, a method that sends to itself, and a delegate
 * class that lacks the hooked methods.
 */
#include "BVMethodHook.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "MessageSendSuper.h"
#include "NSLog.h"
#include "NSRange.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::vector<std::string> s_calls;

void note(std::string line)
{
    s_calls.push_back(std::move(line));
}

// A superclass and a subclass whose methods each send to super: one method
// per form of hook (run before the original, call the original itself).
class BVHookTestBase : public NSObject {
    OBJC_CLASS(BVHookTestBase, NSObject)
public:
    BVHookTestBase() = default;
    void tell(NSObject*) { note("base tell"); }
    long count(NSObject*, long by) { note("base count"); return by + 1; }
    bool ask(NSObject*, NSRange range, NSObject*) { note("base ask"); return range.length > 0; }
    static void describe(objc::ClassBuilder<BVHookTestBase>& b)
    {
        b.method<&BVHookTestBase::tell>("hookTestTell:");
        b.method<&BVHookTestBase::count>("hookTestCount:by:");
        b.method<&BVHookTestBase::ask>("hookTestAsk:range:text:");
    }
};
OBJC_IMPLEMENT_CLASS(BVHookTestBase)

class BVHookTestSub : public BVHookTestBase {
    OBJC_CLASS(BVHookTestSub, BVHookTestBase)
public:
    BVHookTestSub() = default;
    // The C++ names differ from those of the base, so nothing is overridden at the C++ level; the
    // selectors shared in both describe functions make these methods replace the base ones in
    // message dispatch. msgSendSuper is given the base class, so lookup starts there and not at
    // the receiver's own class.
    void subTell(NSObject* sender)
    {
        note("sub tell");
        msgSendSuper(this, BVHookTestBase::staticClass(), "hookTestTell:"_sel, sender);
    }
    long subCount(NSObject* sender, long by)
    {
        note("sub count");
        // Multiplying after the super send makes a doubled hook visible: with by = 1 the base
        // gives 2 and this gives 20, while a second run of the hook below would first turn the 2
        // into 1002.
        return msgSendSuper<long>(this, BVHookTestBase::staticClass(), "hookTestCount:by:"_sel, sender, by) * 10;
    }
    bool subAsk(NSObject* sender, NSRange range, NSObject* text)
    {
        note("sub ask");
        // Negates the base's answer, so the two receivers give different results for the same
        // range.
        return !msgSendSuper<bool>(this, BVHookTestBase::staticClass(), "hookTestAsk:range:text:"_sel, sender, range, text);
    }
    static void describe(objc::ClassBuilder<BVHookTestSub>& b)
    {
        b.method<&BVHookTestSub::subTell>("hookTestTell:");
        b.method<&BVHookTestSub::subCount>("hookTestCount:by:");
        b.method<&BVHookTestSub::subAsk>("hookTestAsk:range:text:");
    }
};
OBJC_IMPLEMENT_CLASS(BVHookTestSub)

void beforeTell(NSObject*, NSObject*)
{
    note("hook tell");
}

// The Call parameter hands the original to the hook, which decides when to run it and may change
// the result. The added 1000 marks each pass through the hook in the returned number.
long aroundCount(const BVMethodHook::Call<long, NSObject*, long>& call, NSObject* sender, long by)
{
    note("hook count");
    return call.original(sender, by) + 1000;
}

// A hook without a Call parameter returns nothing and runs ahead of the original, whose result
// reaches the caller unchanged. The receiver comes first, then the method's own arguments.
void beforeAsk(NSObject*, NSObject*, NSRange, NSObject*)
{
    note("hook ask");
}

using BVMethodHook::Hook;
using BVMethodHook::Named;
using TellHook = Hook<Named<"hookTestTell:">, void(NSObject*), &beforeTell>;
using CountHook = Hook<Named<"hookTestCount:by:">, long(NSObject*, long), &aroundCount>;
using AskHook = Hook<Named<"hookTestAsk:range:text:">, bool(NSObject*, NSRange, NSString*), &beforeAsk, true>;

// The subclass is hooked first, its superclass later; each sends to super.
TEST(BVMethodHookTest, ASuperSendFromAHookedSubclassRunsEachImplementationAndTheHookOnce)
{
    for (Class* cls : { BVHookTestSub::staticClass(), BVHookTestBase::staticClass() }) {
        Ref<NSError> error;
        EXPECT_TRUE(BVMethodHook::install<TellHook>(cls, &error));
        EXPECT_TRUE(BVMethodHook::install<CountHook>(cls, &error));
        EXPECT_TRUE(BVMethodHook::install<AskHook>(cls, &error));
    }
    // Hooking again changes nothing: the entry already leads to the hook.
    EXPECT_TRUE(BVMethodHook::install<TellHook>(BVHookTestSub::staticClass(), nullptr));

    auto sub = make<BVHookTestSub>();
    auto base = make<BVHookTestBase>();
    auto sender = make<NSObject>();
    auto text = NSString::create("x");
    // The calls expected from the subclass receiver and then from the base receiver are joined
    // into one list. A case that sends only to the subclass leaves baseCalls empty.
    struct Case {
        const char* name;
        std::function<void()> send;
        std::vector<std::string> subCalls;
        std::vector<std::string> baseCalls;
    } cases[] = {
        { "tell", [&] { msgSend(sub.get(), "hookTestTell:"_sel, sender.get()); }, { "hook tell", "sub tell", "base tell" }, {} },
        { "count",
            [&] {
                // The base gives 1 + 1 = 2, the subclass 2 * 10 = 20, the hook 20 + 1000 = 1020.
                // Had the hook run on the super send too, the result would be 1002 * 10 + 1000 =
                // 11020.
                EXPECT_EQ(msgSend<long>(sub.get(), "hookTestCount:by:"_sel, sender.get(), 1L), 1020);
                // Sent directly to a base object, the message does pass the hook of the base
                // class: 2 + 1000 = 1002.
                EXPECT_EQ(msgSend<long>(base.get(), "hookTestCount:by:"_sel, sender.get(), 1L), 1002);
            },
            { "hook count", "sub count", "base count" }, { "hook count", "base count" } },
        { "ask",
            [&] {
                EXPECT_FALSE(msgSend<bool>(sub.get(), "hookTestAsk:range:text:"_sel, sender.get(), NSMakeRange(0, 1), text.get()));
                EXPECT_TRUE(msgSend<bool>(base.get(), "hookTestAsk:range:text:"_sel, sender.get(), NSMakeRange(0, 1), text.get()));
            },
            { "hook ask", "sub ask", "base ask" }, { "hook ask", "base ask" } },
    };
    for (const Case& c : cases) {
        s_calls.clear();
        c.send();
        std::vector<std::string> expected = c.subCalls;
        expected.insert(expected.end(), c.baseCalls.begin(), c.baseCalls.end());
        EXPECT_EQ(s_calls, expected) << c.name;
    }
}

// Asks itself again through the runtime, with nothing hooked above it.
class BVHookTestEcho : public NSObject {
    OBJC_CLASS(BVHookTestEcho, NSObject)
public:
    BVHookTestEcho() = default;
    // The depth bounds the recursion: 1 sends once more with 0, and 0 stops. The send goes through
    // the runtime and is no direct C++ call, so it meets the hook again.
    void echo(NSObject* sender, long depth)
    {
        note("echo " + std::to_string(depth));
        if (depth > 0)
            msgSend(this, "hookTestEcho:depth:"_sel, sender, depth - 1);
    }
    static void describe(objc::ClassBuilder<BVHookTestEcho>& b) { b.method<&BVHookTestEcho::echo>("hookTestEcho:depth:"); }
};
OBJC_IMPLEMENT_CLASS(BVHookTestEcho)

void beforeEcho(NSObject*, NSObject*, long depth)
{
    note("hook " + std::to_string(depth));
}

TEST(BVMethodHookTest, AMethodThatSendsItselfAgainIsANewCall)
{
    // The extra parentheses keep the commas between the template arguments from splitting the
    // macro's argument.
    ASSERT_TRUE((BVMethodHook::install<Hook<Named<"hookTestEcho:depth:">, void(NSObject*, long), &beforeEcho>>(BVHookTestEcho::staticClass(), nullptr)));
    s_calls.clear();
    // The cast and the L suffix give the arguments the method's own parameter types, NSObject* and
    // long.
    msgSend(make<BVHookTestEcho>().get(), "hookTestEcho:depth:"_sel, static_cast<NSObject*>(nullptr), 1L);
    EXPECT_EQ(s_calls, (std::vector<std::string> { "hook 1", "echo 1", "hook 0", "echo 0" }));
}

// Declares none of the hooked methods, so a hook installed here has no original to run.
class BVHookTestBareDelegate : public NSObject {
    OBJC_CLASS(BVHookTestBareDelegate, NSObject)
public:
    BVHookTestBareDelegate() = default;
};
OBJC_IMPLEMENT_CLASS(BVHookTestBareDelegate)

TEST(BVMethodHookTest, ADelegateClassLackingAMethodGetsTheFallbackAndTheMarker)
{
    // Pairs each hook with the line logged when the class lacks its method. The lines are expected
    // in the order of this array.
    static const BVMethodHook::DelegateMethod methods[] = {
        { BVMethodHook::method<AskHook>(), "missing ask" },
        { BVMethodHook::method<CountHook>(), "missing count" },
    };
    Class* cls = BVHookTestBareDelegate::staticClass();
    ScopedLogCapture logs;
    BVMethodHook::installOnDelegateClass(cls, "bvHookTestMarker:", methods);
    EXPECT_EQ(logs.lines(), (std::vector<std::string> { "missing ask", "missing count" }));
    auto delegate = make<BVHookTestBareDelegate>();
    EXPECT_TRUE(delegate->respondsToSelector("bvHookTestMarker:"_sel));
    s_calls.clear();
    // The last template argument of AskHook, true, is what the fallback answers. The range is
    // empty, so a method that tests its length, as BVHookTestBase::ask does, would have answered
    // false.
    EXPECT_TRUE(msgSend<bool>(delegate.get(), "hookTestAsk:range:text:"_sel, static_cast<NSObject*>(nullptr), NSMakeRange(0, 0),
        static_cast<NSObject*>(nullptr)))
        << "the fallback's own answer";
    // CountHook names no fallback value, so call.original yields 0 whatever by is, and the hook
    // adds its 1000.
    EXPECT_EQ(msgSend<long>(delegate.get(), "hookTestCount:by:"_sel, static_cast<NSObject*>(nullptr), 5L), 1000) << "an empty fallback answers zero";
    EXPECT_EQ(s_calls, (std::vector<std::string> { "hook ask", "hook count" }));
}

}
