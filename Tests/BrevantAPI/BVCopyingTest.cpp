/*
 * Copies one filled object from each model family through NSCopying and checks that the copy is a
 * separate object of the same class with equal contents. Equality is judged by comparing keyed
 * archives, which needs no equality method on the classes.
 */
#include "BVProperty.h"
#include "BVQuery.h"
#include "BVTouch.h"
#include "BVTouchesEventInfo.h"
#include "BVValue.h"
#include "NSCopying.h"
#include "NSKeyedArchiver.h"
#include "NSString.h"
#include "Runtime.h"

#include <gtest/gtest.h>

TEST(BVCopying, ModelClassesAdoptTheCopyingProtocol)
{
    auto touch = BVTouch::touch();
    // Fields are given values other than their defaults, so a copy that forgets one yields a
    // different archive.
    touch->setUiTouchId(NSString::create("0x1").get());
    touch->setPhase(3);
    auto info = make<BVTouchesEventInfo>();
    info->setTouchSet(make<NSSet>(std::vector<Ref<NSObject>> { touch }));
    auto query = make<BVQuery>();
    query->setIndex(2);
    const Ref<NSObject> originals[] = {
        query,
        BVProperty::propertyWithName("text", "@\"NSString\""),
        BVValue::valueWithString(NSString::create("hello").get()),
        info,
        touch,
    };
    for (const Ref<NSObject>& original : originals) {
        SCOPED_TRACE(original->isa()->name());
        Class* cls = original->isa();
        // Climbs to the class directly below NSObject, so the protocol has to be adopted at the
        // root of the family and not just by the subclass at hand.
        while (cls->superclass() && cls->superclass() != NSObject::staticClass())
            cls = cls->superclass();
        EXPECT_TRUE(class_conformsToProtocol(cls, NSCopying::protocol())) << cls->name();
        EXPECT_TRUE(original->conformsToProtocol(NSCopying::protocol()));
        NSCopying* copying = conformsTo<NSCopying>(original.get());
        ASSERT_TRUE(copying);
        Ref<NSObject> copy = copying->copyWithZone(nullptr);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.get(), original.get());
        EXPECT_EQ(copy->isa(), original->isa());
        Ref<NSData> copied = NSKeyedArchiver::archivedDataWithRootObject(copy.get());
        ASSERT_TRUE(copied);
        // A field that is not archived stays unseen by this check.
        EXPECT_TRUE(copied->isEqualToData(NSKeyedArchiver::archivedDataWithRootObject(original.get()).get())) << "equal contents";
    }
}
