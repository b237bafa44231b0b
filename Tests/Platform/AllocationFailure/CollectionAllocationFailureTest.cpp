// Sets and dictionaries when memory runs out: an insertion that fails at any
// of its allocations leaves the collection as it was, its index naming only
// entries it holds. A program of its own, as it replaces operator new.
#include "NSDictionary.h"
#include "NSSet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

// gcc takes the free in these replacements for a mismatch with new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

// Allocations let through before the one that fails; negative: none fails.
thread_local long t_allocationsBeforeFailure = -1;
thread_local bool t_failed = false;

}

void* operator new(std::size_t size)
{
    if (t_allocationsBeforeFailure == 0) {
        t_allocationsBeforeFailure = -1;
        t_failed = true;
        throw std::bad_alloc();
    }
    if (t_allocationsBeforeFailure > 0)
        --t_allocationsBeforeFailure;
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

// The collection after `insert` failed at its k-th allocation, for every k
// until it no longer fails; each time `check` looks at it. Sizes at and
// around where the entries fill their room.
void failEachAllocation(const std::function<Ref<NSObject>(int)>& make, const std::function<void(NSObject*)>& insert,
    const std::function<void(NSObject*, int)>& check)
{
    for (int size : { 0, 1, 2, 3, 4, 5, 8, 16, 17, 32 }) {
        for (long k = 0;; ++k) {
            SCOPED_TRACE("size " + std::to_string(size) + ", failing allocation " + std::to_string(k));
            Ref<NSObject> collection = make(size);
            t_failed = false;
            t_allocationsBeforeFailure = k;
            try {
                insert(collection.get());
            } catch (const std::bad_alloc&) {
            }
            t_allocationsBeforeFailure = -1;
            if (!t_failed)
                break;
            check(collection.get(), size);
        }
    }
}

std::vector<Ref<NSString>> texts(int count)
{
    std::vector<Ref<NSString>> made;
    for (int i = 0; i < count; ++i)
        made.push_back(NSString::create("m" + std::to_string(i)));
    return made;
}

}

TEST(CollectionAllocationFailure, ASetIsAsItWasAfterAFailedAddition)
{
    auto members = texts(32);
    auto failed = "failed"_ns, later = "later"_ns;
    failEachAllocation(
        [&](int size) {
            auto set = NSMutableSet::set();
            for (int i = 0; i < size; ++i)
                set->addObject(members[i]);
            return Ref<NSObject>(set);
        },
        [&](NSObject* set) { static_cast<NSMutableSet*>(set)->addObject(failed); },
        [&](NSObject* object, int size) {
            auto* set = static_cast<NSMutableSet*>(object);
            EXPECT_EQ(set->count(), static_cast<NSUInteger>(size));
            EXPECT_FALSE(set->member(failed.get()));
            set->addObject(later);
            EXPECT_EQ(set->member(later.get()), later.get());
            EXPECT_FALSE(set->member(failed.get()));
            for (int i = 0; i < size; ++i)
                EXPECT_EQ(set->member(members[i].get()), members[i].get()) << i;
            EXPECT_EQ(set->count(), static_cast<NSUInteger>(size + 1));
        });
}

TEST(CollectionAllocationFailure, ADictionaryIsAsItWasAfterAFailedAddition)
{
    auto keys = texts(32);
    auto failed = "failed"_ns, later = "later"_ns;
    failEachAllocation(
        [&](int size) {
            auto dictionary = NSMutableDictionary::dictionary();
            for (int i = 0; i < size; ++i)
                dictionary->setObject(keys[i], keys[i]);
            return Ref<NSObject>(dictionary);
        },
        [&](NSObject* dictionary) { static_cast<NSMutableDictionary*>(dictionary)->setObject(failed, failed); },
        [&](NSObject* object, int size) {
            auto* dictionary = static_cast<NSMutableDictionary*>(object);
            EXPECT_EQ(dictionary->count(), static_cast<NSUInteger>(size));
            EXPECT_FALSE(dictionary->objectForKey(failed.get()));
            dictionary->setObject(later, later);
            EXPECT_EQ(dictionary->objectForKey(later.get()), later.get());
            EXPECT_FALSE(dictionary->objectForKey(failed.get()));
            for (int i = 0; i < size; ++i)
                EXPECT_EQ(dictionary->objectForKey(keys[i].get()), keys[i].get()) << i;
            EXPECT_EQ(dictionary->count(), static_cast<NSUInteger>(size + 1));
        });
}
