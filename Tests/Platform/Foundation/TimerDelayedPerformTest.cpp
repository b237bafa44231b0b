/*
 * Tests delayed and immediate selector performs against a target that logs the calls it receives.
 * A perform with a delay leaves a request with the run loop, `runFor` drives that loop on a manual
 * clock, and the target's log then shows what fired and in which order. Retain counts show how
 * long a request holds its target and argument. Performs without a delay run at once and show how
 * the method's signature decides what is passed and returned.
 */
#include "RunLoopTestSupport.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "NSDelayedPerform.h"
#include "NSException.h"
#include "NSString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Has one method for each shape a perform must tell apart: an object argument, no argument, a
// scalar result, an object result, and a double argument, which a perform cannot supply.
class PerformTarget : public NSObject {
    OBJC_CLASS(PerformTarget, NSObject)
public:
    PerformTarget() = default;

    void unsubscribe(NSObject* control) { calls.push_back("unsubscribe:" + (control ? control->description() : std::string("nil"))); }
    void refresh() { calls.push_back("refresh"); }
    bool answer(NSObject*) { return true; }
    Ref<NSObject> echo(NSObject* value) { return Ref<NSObject>(value); }
    void measure(double) { }

    // The strings are the selector names the tests perform, and the member pointers carry the
    // signatures.
    static void describe(objc::ClassBuilder<PerformTarget>& builder)
    {
        builder.method<&PerformTarget::unsubscribe>("unsubscribe:");
        builder.method<&PerformTarget::refresh>("refresh");
        builder.method<&PerformTarget::answer>("answer:");
        builder.method<&PerformTarget::echo>("echo:");
        builder.method<&PerformTarget::measure>("measure:");
    }

    std::vector<std::string> calls;
};

OBJC_IMPLEMENT_CLASS(PerformTarget)

namespace {

class DelayedPerform : public RunLoopTestBase {
protected:
    // The clock must be declared before the scope that installs it: members are destroyed in
    // reverse, so the scope ends while its clock still exists.
    ManualClock m_clock;
    Clock::Scope m_scope { m_clock };
    Ref<PerformTarget> m_target = make<PerformTarget>();

    void runFor(double seconds) { loop()->runMode(NSDefaultRunLoopMode, seconds); }
};

TEST_F(DelayedPerform, FiresAfterTheDelayInDateOrder)
{
    performSelector(m_target.get(), "unsubscribe:"_sel, NSString::create("b").get(), 0.2);
    performSelector(m_target.get(), "refresh"_sel, nullptr, 0.1);
    // Stops between the two dates, after 0.1 and before 0.2. The second run ends at 0.25 and picks
    // up the request that was made first but is due last.
    runFor(0.15);
    EXPECT_EQ(m_target->calls, std::vector<std::string> { "refresh" });
    runFor(0.1);
    EXPECT_EQ(m_target->calls, (std::vector<std::string> { "refresh", "unsubscribe:b" }));
}

TEST_F(DelayedPerform, TargetAndArgumentAreRetainedUntilFiredOrCancelled)
{
    auto argument = NSString::create("a");
    performSelector(m_target.get(), "unsubscribe:"_sel, argument.get(), 0.1);
    // One reference is the test's own, the other belongs to the pending request.
    EXPECT_EQ(m_target->retainCount(), 2);
    EXPECT_EQ(argument->retainCount(), 2);
    runFor(0.2);
    EXPECT_EQ(m_target->retainCount(), 1);
    EXPECT_EQ(argument->retainCount(), 1);

    performSelector(m_target.get(), "unsubscribe:"_sel, argument.get(), 0.1);
    cancelPreviousPerformRequestsWithTarget(m_target.get());
    EXPECT_EQ(m_target->retainCount(), 1);
    EXPECT_EQ(argument->retainCount(), 1);
}

TEST_F(DelayedPerform, CancelMatchesTargetSelectorAndAnEqualArgument)
{
    // Each row tries to cancel the same pending request, `unsubscribe:` with "switch". `cancels`
    // tells whether the row's selector and argument match it.
    struct Case {
        const char* name;
        const char* selector;
        const char* argument;
        bool cancels;
    };
    const Case cases[] = {
        { "an equal argument in another object", "unsubscribe:", "switch", true },
        { "another argument", "unsubscribe:", "slider", false },
        { "another selector", "refresh", "switch", false },
        { "nil against an argument", "unsubscribe:", nullptr, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_target->calls.clear();
        performSelector(m_target.get(), "unsubscribe:"_sel, NSString::create("switch").get(), 0.1);
        // Always a separate string object, so the first row can match only by equality and not by
        // identity.
        Ref<NSString> argument = test.argument ? NSString::create(test.argument) : nullptr;
        cancelPreviousPerformRequestsWithTarget(m_target.get(), sel_registerName(test.selector), argument.get());
        // Runs past the 0.1 delay, so an empty log means that the request was cancelled.
        runFor(0.2);
        EXPECT_EQ(m_target->calls.empty(), test.cancels);
    }
    m_target->calls.clear();
    performSelector(m_target.get(), "refresh"_sel, nullptr, 0.1);
    cancelPreviousPerformRequestsWithTarget(m_target.get(), "refresh"_sel, nullptr);
    auto other = make<PerformTarget>();
    performSelector(other.get(), "refresh"_sel, nullptr, 0.1);
    // Without a selector the cancel covers every request of that target, whatever its argument.
    cancelPreviousPerformRequestsWithTarget(m_target.get());
    runFor(0.2);
    EXPECT_TRUE(m_target->calls.empty()) << "nil matches nil";
    EXPECT_EQ(other->calls, std::vector<std::string> { "refresh" }) << "another target is left alone";
}

TEST_F(DelayedPerform, ImmediatePerformTakesTheMethodsShape)
{
    EXPECT_EQ(performSelector(m_target.get(), "answer:"_sel, nullptr), nullptr) << "a scalar result is not an object";
    auto value = NSString::create("v");
    EXPECT_EQ(performSelector(m_target.get(), "echo:"_sel, value.get()), value);
    // `refresh` takes no argument, so the object passed is dropped and the call still goes
    // through.
    performSelector(m_target.get(), "refresh"_sel, value.get());
    EXPECT_EQ(m_target->calls, std::vector<std::string> { "refresh" });
    // A null target gives a null result, while a selector the target lacks, or an argument type
    // that no object can fill, throws.
    EXPECT_EQ(performSelector(nullptr, "refresh"_sel, nullptr), nullptr);
    EXPECT_THROW(performSelector(m_target.get(), "measure:"_sel, value.get()), NSException);
    EXPECT_THROW(performSelector(m_target.get(), "noSuchMethod"_sel, nullptr), NSException);
}

}
