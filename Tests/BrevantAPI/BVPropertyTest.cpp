/*
 * Checks how a property gets its Objective-C type encoding, and that name and encoding survive
 * copying and archiving. Given a class, the encoding is looked up by name; given a string, it is
 * kept as written.
 */
#include "BVProperty.h"
#include "BVValueTestSupport.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "UIView.h"

#include <gtest/gtest.h>

TEST(BVProperty, TypeFromAClass)
{
    struct Case {
        const char* name;
        const char* type;
    };
    // A declared property gives its own encoding and a plain method its return type, "v" being
    // void. A name the class does not know gives an empty type and no failure.
    for (const Case& c : {
             Case { "text", "@\"NSString\"" },
             Case { "flag", "c" },
             Case { "enabled", "B" },
             Case { "isEnabled", "B" }, // no property of that name: the getter's return type
             Case { "tag", "q" },
             Case { "frame", "{CGRect={CGPoint=dd}{CGSize=dd}}" },
             Case { "color", "@\"UIColor\"" },
             Case { "anything", "@" },
             Case { "removeFromSuperview", "v" },
             Case { "noSuchName", "" },
             Case { "", "" },
         })
        EXPECT_EQ(BVProperty::propertyWithName(c.name, BVValueTestSubject::staticClass())->type(), c.type) << c.name;
    EXPECT_EQ(BVProperty::propertyWithName("isHidden", UIView::staticClass())->type(), "B");
    // The cast selects the overload that takes a class, as there is another that takes the type as
    // a string. Without a class there is nothing to look in, so the type is empty.
    EXPECT_EQ(BVProperty::propertyWithName("text", static_cast<const Class*>(nullptr))->type(), "");
}

TEST(BVProperty, CopyAndArchiveKeepNameAndType)
{
    // The quoted field names belong to the encoding and must come through unchanged; shortening it
    // to {CGPoint=ff} would fail the checks below.
    auto property = BVProperty::propertyWithName("center", std::string_view("{CGPoint=\"x\"f\"y\"f}"));
    auto copied = property->copy();
    EXPECT_NE(copied.get(), property.get());
    EXPECT_EQ(copied->name(), "center");
    EXPECT_EQ(copied->type(), "{CGPoint=\"x\"f\"y\"f}");

    Ref<NSError> error;
    auto data = NSKeyedArchiver::archivedDataWithRootObject(property.get(), &error);
    ASSERT_TRUE(data);
    auto read = objc_cast<BVProperty>(NSKeyedUnarchiver::unarchivedObjectOfClasses({ BVProperty::staticClass() }, data.get(), &error));
    ASSERT_TRUE(read) << (error ? error->description() : "");
    EXPECT_EQ(read->name(), "center");
    EXPECT_EQ(read->type(), "{CGPoint=\"x\"f\"y\"f}");
}
