/*
 * Checks the order in which a reference-counted object goes away: dealloc runs at count zero with
 * members intact, weak handles still know the object by identity but no longer lock, and the
 * destructor comes last. LTLeaving writes what it sees on the way to a log owned by the test. Its
 * log, slot and weak pointers must be set before the last release, because dealloc follows them
 * unchecked.
 */
#include "ClassBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A slot that holds its occupant weakly and lets go of it by identity, as a
// notification centre or a delegate slot does.
struct WeakSlot {
    WeakPtr<NSObject> occupant;
    // Compares identity without locking, so it still works for an object whose count is already
    // zero. Another occupant is left in place.
    bool removeIfOccupant(const NSObject* object)
    {
        if (!occupant.refersTo(object))
            return false;
        occupant = nullptr;
        return true;
    }
};

class LTBase : public NSObject {
    OBJC_CLASS(LTBase, NSObject)
public:
    std::vector<std::string>* log { nullptr };

protected:
    void dealloc() override
    {
        log->push_back("base");
        NSObject::dealloc();
    }
};

class LTLeaving : public LTBase {
    OBJC_CLASS(LTLeaving, LTBase)
public:
    WeakSlot* slot { nullptr };
    const WeakPtr<LTLeaving>* weak { nullptr };
    std::string member { "still here" };
    std::function<void(LTLeaving*)> onDealloc;
    // Writes through the raw log pointer, so the log must outlive the object; the tests declare it
    // first.
    ~LTLeaving() override { log->push_back("destructor"); }

protected:
    void dealloc() override
    {
        // Reading member here shows that the destructor has not run yet.
        log->push_back("leaving: count " + std::to_string(retainCount()) + ", " + member);
        log->push_back(std::string("removed: ") + (slot->removeIfOccupant(this) ? "yes" : "no"));
        log->push_back(std::string("weak refers: ") + (weak->refersTo(this) ? "yes" : "no"));
        log->push_back(std::string("weak locks: ") + (weak->lock() ? "yes" : "no"));
        // The hook runs while the object is deallocating, before the base class has its turn.
        if (onDealloc)
            onDealloc(this);
        LTBase::dealloc();
    }
};

}

OBJC_IMPLEMENT_CLASS(LTBase)
OBJC_IMPLEMENT_CLASS(LTLeaving)

TEST(Lifetime, DeallocRunsBeforeWeakHandlesClearSoIdentityStillCompares)
{
    std::vector<std::string> log;
    WeakSlot slot;
    WeakPtr<LTLeaving> weak;
    {
        auto object = make<LTLeaving>();
        object->log = &log;
        object->slot = &slot;
        object->weak = &weak;
        slot.occupant = object.get();
        weak = object;
    }
    const std::vector<std::string> expected = {
        "leaving: count 0, still here",
        "removed: yes",
        "weak refers: yes",
        "weak locks: no",
        "base",
        "destructor",
    };
    // The slot was emptied by dealloc itself, but nothing in the test resets weak, so its being
    // null below comes from the object's end.
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(slot.occupant.lock());
    EXPECT_TRUE(weak.isNull());
}

TEST(Lifetime, ObjectsNotReleasedThroughTheirCountGetNoDealloc)
{
    std::vector<std::string> log;
    WeakSlot slot;
    WeakPtr<LTLeaving> weak;
    {
        // A stack object is destroyed by leaving its scope, not by a release, so neither "leaving"
        // nor "base" is logged.
        LTLeaving onStack;
        onStack.log = &log;
        onStack.slot = &slot;
        onStack.weak = &weak;
    }
    EXPECT_EQ(log, std::vector<std::string> { "destructor" });
}

TEST(LifetimeDeathTest, DebugBuildsRefuseToRetainADeallocatingObject)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the check is compiled into debug builds only";
#else
    // This style runs the statement in a freshly started copy of the test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::vector<std::string> log;
            WeakSlot slot;
            WeakPtr<LTLeaving> weak;
            auto object = make<LTLeaving>();
            object->log = &log;
            object->slot = &slot;
            object->weak = &weak;
            object->onDealloc = [](LTLeaving* self) { Ref<LTLeaving> resurrected(self); };
            object = nullptr;
        },
        "retain of a deallocating object: <LTLeaving");
#endif
}

TEST(Lifetime, KeepAliveHoldsAnObjectAcrossTheReleaseOfItsLastReference)
{
    std::vector<std::string> log;
    WeakSlot slot;
    WeakPtr<LTLeaving> weak;
    Ref<LTLeaving> owner = make<LTLeaving>();
    owner->log = &log;
    owner->slot = &slot;
    owner->weak = &weak;
    weak = owner;
    LTLeaving* raw = owner.get();
    {
        // Adds a second reference: the count goes from 1 to 2, back to 1 when owner lets go, and
        // to 0 at the end of the block.
        KeepAlive keepAlive(raw);
        owner = nullptr;
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(raw->member, "still here");
        EXPECT_EQ(raw->retainCount(), 1);
    }
    // Calling back() on an empty log would be undefined, so the test stops here instead.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "destructor");
    EXPECT_TRUE(weak.isNull());
    // A null pointer is accepted, both here and when the holder is destroyed.
    KeepAlive nothing(nullptr);
}
